/*
 * Checks the text that vpr prints and vtext writes for typed values, mostly against an exact
 * expected string. A value goes through shown, which hands its address and a conversion text to
 * vpr and catches standard output. Each table case runs twice: once through vpr, and once through
 * vtext, whose buffer is compared with vpr's output. Later tests call ndec and digrp directly, to
 * pin the decimal count and the comma placement by themselves.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

#include "capture.h"
#include "detail.h"
#include "tio/tio.h"

using testing_support::capture_stdout;

namespace {

// T fixes how many bytes lie behind the address, so it must match the class that conv names.
// Integer callers spell T out, as in shown<std::int16_t>, because a bare 42 would be passed as an
// int.
template <class T>
std::string shown(T value, const char *conv, const char *label = "") {
  return capture_stdout([&] { tio::vpr(label, &value, conv); });
}

// The value is passed by the address of a double, so conv must classify as class 9: an "l" or "L",
// one of "eEfFgG", and no "c", "s" or "h" even in the trailing words. An "s" there would make
// fclass choose the string class, and an "h" beside the "l" ends at class 8 (8 - 2 + 2), a float.
struct DoubleCase {
  double value;
  const char *conv;
  const char *text;
};

// Names a case in test reports instead of dumping its bytes.
void PrintTo(const DoubleCase &c, std::ostream *os) {
  *os << c.value << " with \"" << c.conv << '"';
}

class VprDouble : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(VprDouble, PrintsExactly) {
  const DoubleCase c = GetParam();
  EXPECT_EQ(shown(c.value, c.conv), c.text) << c.value << " with \"" << c.conv << '"';
}

// vtext gives the same value text into a buffer, without the line end
// that vpr adds for a conversion text with one.
TEST_P(VprDouble, VtextGivesTheSameText) {
  const DoubleCase c = GetParam();
  char buf[512];
  int n = 0;
  const std::string said =
      capture_stdout([&] { n = tio::vtext(buf, sizeof buf, &c.value, c.conv); });
  EXPECT_EQ(said, "");
  std::string want = shown(c.value, c.conv);
  // The line end is taken off when it is the last character of vpr's text and the buffer has none:
  // "100\n" from "lf\n" is then compared as "100". A line end that vtext did write stays in the
  // comparison.
  if (std::strchr(c.conv, '\n') != nullptr && want.find('\n') + 1 == want.size() &&
      std::string(buf).find('\n') == std::string::npos) {
    want.pop_back();
  }
  EXPECT_EQ(std::string(buf), want);
  // The return value is the length of the whole text, which equals the buffer's content here
  // because every case fits in 512 bytes.
  EXPECT_EQ(n, static_cast<int>(want.size()));
}

INSTANTIATE_TEST_SUITE_P(
    FewestDecimals, VprDouble,
    ::testing::Values(DoubleCase{0.375, "lf", "0.375"}, DoubleCase{100, "lf", "100"},
                      DoubleCase{1.0 / 3, "lf", "0.333333333"}, DoubleCase{0.1 + 0.2, "lf", "0.3"},
                      DoubleCase{5e-10, "lf", "0"}, DoubleCase{1e-9, "lf", "0.000000001"},
                      DoubleCase{100, "lf\n", "100\n"}, DoubleCase{100, "lf tpi", "100 tpi"},
                      DoubleCase{0.25, "%6.2lf", "  0.25"}, DoubleCase{0.3, "%.2lf", "0.30"}));

// A whole printf format keeps its flags, its "%%" and its text around the value.
INSTANTIATE_TEST_SUITE_P(WholeFormats, VprDouble,
                         ::testing::Values(DoubleCase{3.14159, "%+.2lf", "+3.14"},
                                           DoubleCase{1.5, "%lf 100%% off", "1.500000 100% off"},
                                           DoubleCase{1.5, "%%d%lf|", "%d1.500000|"},
                                           DoubleCase{1.5, "a%%b %lf|", "a%b 1.500000|"},
                                           DoubleCase{1.5, "%.*lf mm", "1.500000 mm"},
                                           // The line end closes the print, not a blank.
                                           DoubleCase{1.5, "\nlf", "1.5\n"}));

// The exponent is a multiple of three and the mantissa runs from 1 to below 1000. For 0.0001 the
// logarithm gives 1 and exponent -4; rewrite then multiplies by ten until the exponent divides by
// three, through 10 and -5 to 100 and -6.
INSTANTIATE_TEST_SUITE_P(
    EngineeringNotation, VprDouble,
    ::testing::Values(
        DoubleCase{0.000012345, "le", "12.345 E-6"}, DoubleCase{-0.000012345, "le", "-12.345 E-6"},
        DoubleCase{1234567.5, "le", "1.2345675 E6"}, DoubleCase{123456, "lE", "123.456 E3"},
        DoubleCase{-2500000000, "le", "-2.5 E9"}, DoubleCase{0.0000000000047, "le", "4.7 E-12"},
        DoubleCase{12000, "le", "12 E3"}, DoubleCase{0.0001, "le", "100 E-6"},
        DoubleCase{0.25, "le", "250 E-3"}, DoubleCase{1, "le", "1 E0"},
        DoubleCase{10000000000, "lg", "10 E9"}, DoubleCase{1234.5, "le mm", "1.2345 E3 mm"},
        DoubleCase{999.5, "le", "999.5 E0"}, DoubleCase{0.001, "le", "1 E-3"},
        DoubleCase{-0.000999, "le", "-999 E-6"}, DoubleCase{1234.5, "le\n", "1.2345 E3\n"},
        // An "e" anywhere in the first formatting counts, the trailing text's too.
        DoubleCase{1234.5, "lf feet", "1.2345 E3 feet"},
        // A whole printf format is formatted as it stands, then rewritten.
        DoubleCase{1234.5, "%.2le", "1.2345 E3"},
        // The decimals come from the mantissa, however long the trailing text.
        DoubleCase{1234.5, "le and a trailing text far beyond nine letter",
                   "1.2345 E3 and a trailing text far beyond nine letter"}));

// digrp steps left from the decimal point in threes and adds a comma where a digit stands before
// the gap. In "-9876543.25" the commas go in at positions 5 and 2; "999" has no digit further left
// and stays as it is.
INSTANTIATE_TEST_SUITE_P(DigitGrouping, VprDouble,
                         ::testing::Values(DoubleCase{1234567.5, "lf", "1,234,567.5"},
                                           DoubleCase{-9876543.25, "lf", "-9,876,543.25"},
                                           DoubleCase{1234.56789, "lf", "1,234.56789"},
                                           DoubleCase{1000, "lf", "1,000"},
                                           DoubleCase{999, "lf", "999"},
                                           DoubleCase{0.5, "lf", "0.5"},
                                           DoubleCase{999.25, "lf", "999.25"},
                                           DoubleCase{1234567.5, "lg", "1,234,567.5"},
                                           DoubleCase{1234.5, "lf mm", "1,234.5 mm"},
                                           // The conversion's letter is the first of the
                                           // text's, not the unit's "f".
                                           DoubleCase{1234.5678, "lg ft\n", "1,234.5678 ft\n"}));

// Values that have no logarithm keep a form a reader can take in.
INSTANTIATE_TEST_SUITE_P(
    NoLogarithm, VprDouble,
    ::testing::Values(DoubleCase{0.0, "le", "0 E0"}, DoubleCase{-0.0, "le", "0 E0"},
                      DoubleCase{0.0, "le mm", "0 E0 mm"},
                      DoubleCase{std::numeric_limits<double>::infinity(), "le", "inf"},
                      DoubleCase{-std::numeric_limits<double>::infinity(), "le", "-inf"},
                      DoubleCase{std::numeric_limits<double>::quiet_NaN(), "le", "nan"},
                      DoubleCase{std::numeric_limits<double>::infinity(), "lf feet", "inf feet"}));

// Below 1e-308 the mantissa is formed like any other.
INSTANTIATE_TEST_SUITE_P(Subnormal, VprDouble,
                         ::testing::Values(DoubleCase{1e-310, "le", "100 E-312"},
                                           DoubleCase{-2.5e-320, "le", "-24.99972168 E-321"},
                                           DoubleCase{std::numeric_limits<double>::denorm_min(),
                                                      "le", "4.940656458 E-324"}));

TEST(Vpr, FloatsAreWorkedInSinglePrecision) {
  // The float nearest to a third needs eight decimals, one fewer than the double does.
  EXPECT_EQ(shown(1.0f / 3, "f"), "0.33333334");
  EXPECT_EQ(shown(12345.678f, "e"), "12.345677 E3");
  // The exponent comes from the double logarithm of the widened float: the
  // float one rounds up to 3 here and the mantissa to 999.9999.
  EXPECT_EQ(shown(999.99976f, "e"), "999.9997 E0");
}

// Grouping works on the finished text, so a comma widens a padded field: "%8d" gives nine
// characters for 1234, and the zeros of "%05d" are grouped like digits.
TEST(Vpr, IntegersAreGroupedFromClassFourUp) {
  EXPECT_EQ(shown<std::int16_t>(-1234, "d"), "-1,234");
  EXPECT_EQ(shown<std::int16_t>(-123, "d"), "-123");
  EXPECT_EQ(shown<std::int16_t>(1234, "%8d"), "    1,234");
  EXPECT_EQ(shown<std::int16_t>(42, "%05d"), "00,042");
  EXPECT_EQ(shown<std::int16_t>(42, "%-6d|"), "42    |");
  EXPECT_EQ(shown<std::uint16_t>(65535, "u"), "65,535");
  EXPECT_EQ(shown<std::int32_t>(12345678, "ld"), "12,345,678");
  EXPECT_EQ(shown<std::int32_t>(-123456, "ld"), "-123,456");
  EXPECT_EQ(shown<std::int32_t>(std::numeric_limits<std::int32_t>::min(), "ld"), "-2,147,483,648");
  // digrp starts from the last digit in the text, here the 2 of "m2", so the first comma falls
  // right after the number and the next one three places to its left.
  EXPECT_EQ(shown<std::uint32_t>(4294967295U, "lu"), "4,294,967,295");
  // A digit in the trailing text moves the grouping: the callers' concern.
  EXPECT_EQ(shown<std::int16_t>(1234, "d m2"), "1,234, m2");
  // Classes 0 to 3 are never grouped.
  EXPECT_EQ(shown<std::int16_t>(12345, "hd"), "12345");
  EXPECT_EQ(shown<std::uint16_t>(54321, "hu"), "54321");
  EXPECT_EQ(shown<std::int8_t>('y', "c"), "y");
  EXPECT_EQ(capture_stdout([] { tio::vpr("", "12345", "s"); }), "12345");
}

TEST(Vpr, ReadsExactlyTheClassWidth) {
  unsigned char bytes[8];
  // The filler shows a read that is too wide: taking more than two bytes for "d", or more than
  // four for "ld", would mix 0x7f bytes into the number.
  std::memset(bytes, 0x7f, sizeof bytes);
  const std::int16_t small = 1234;
  std::memcpy(bytes, &small, sizeof small);
  EXPECT_EQ(capture_stdout([&] { tio::vpr("", bytes, "d"); }), "1,234");
  const std::int32_t wide = -5;
  std::memcpy(bytes, &wide, sizeof wide);
  EXPECT_EQ(capture_stdout([&] { tio::vpr("", bytes, "ld"); }), "-5");
}

TEST(Vpr, LabelAndErrors) {
  EXPECT_EQ(shown(100.0, "lf", "pitch"), "pitch = 100");
  EXPECT_EQ(shown(100.0, "x", "pitch"), "cf ERROR\nvpr ERROR\n");
  // An "h" without a type letter gives -1 - 2 = -3, so the test for an invalid text has to accept
  // any negative class, not just -1.
  EXPECT_EQ(shown(100.0, "h"), "cf ERROR\nvpr ERROR\n");
}

TEST(Vpr, LongTextsPrintWhole) {
  const std::string s(200, 'z');
  EXPECT_EQ(capture_stdout([&] { tio::vpr("", s.c_str(), "s"); }), s);
  const std::string third = shown(1.0 / 3, "%.40lf");
  EXPECT_EQ(third.substr(0, 20), "0.333333333333333314");
  // The zero, the point and the 40 decimals asked for make 42.
  EXPECT_EQ(third.size(), 42U);
  // 1e300 has 301 integer digits and takes 100 commas.
  EXPECT_EQ(shown(1e300, "lf").size(), 401U);
}

// The format text never decides how the value is read.
TEST(Vpr, FormatTextCannotMisreadTheValue) {
  // The "s" of "items" makes this a string class, so the argument is text and the "d" is replaced
  // by "s".
  EXPECT_EQ(capture_stdout([] { tio::vpr("", "abc", "%d items"); }), "abc items");
  EXPECT_EQ(capture_stdout([] { tio::vpr("", "ab", "%s%s%n"); }), "ab%s%n");
  // The "%n" takes the value and is printed with the fallback letter; "lf" after it is plain text.
  EXPECT_EQ(shown(100.0, "%n lf"), "100.000000 lf");
  EXPECT_EQ(shown(2.5, "%Lf"), "2.500000");
  EXPECT_EQ(shown<std::int16_t>(1234, "%*d"), "1,234");
  EXPECT_EQ(shown<std::int16_t>(-1, "%x d"), "ffffffff d");
  // The precision is capped at 4096, and "1." adds two characters.
  EXPECT_EQ(shown(1.5, "%.99999999999lf").size(), 4098U);
  EXPECT_EQ(shown(1.5, "%lf %d"), "1.500000 %d");
  EXPECT_EQ(shown(1.5, "%lf 100%"), "1.500000 100%");
}

TEST(Vtext, CutToTheBufferAndSilentOnABadText) {
  const std::int32_t v = 1001;
  char buf[4] = {'x', 'x', 'x', 'x'};
  // The whole text "1,001" has five characters, while three and the closing NUL fit in the buffer.
  EXPECT_EQ(tio::vtext(buf, sizeof buf, &v, "ld"), 5);
  EXPECT_STREQ(buf, "1,0");
  EXPECT_EQ(tio::vtext(nullptr, 0, &v, "ld"), 5);
  int got = 0;
  EXPECT_EQ(capture_stdout([&] { got = tio::vtext(buf, sizeof buf, &v, "xyz"); }), "");
  EXPECT_EQ(got, -1);
}

TEST(Ndec, Limits) {
  const auto decimals = [](double v, const char *conv) { return tio::ndec(&v, conv); };
  EXPECT_EQ(decimals(1e-9, "lf"), 9);
  EXPECT_EQ(decimals(5e-10, "lf"), 0);
  EXPECT_EQ(decimals(0, "lf"), 0);
  // Nine decimals of the mantissa give 1.234567891e+06, which is off by 0.000234, so no count up
  // to nine is enough and the result is 10.
  EXPECT_EQ(decimals(1234567.891234, "le"), 10);
  EXPECT_EQ(decimals(1234.5678, "lg ft"), 8);  // "%.8lg": eight digits in all
  EXPECT_EQ(decimals(std::numeric_limits<double>::infinity(), "lf"), 10);
  EXPECT_EQ(decimals(std::numeric_limits<double>::quiet_NaN(), "lf"), 10);
  const float third = 1.0f / 3;
  EXPECT_EQ(tio::ndec(&third, "f"), 8);
}

TEST(Digrp, ExponentDigitsAreNotTheNumbers) {
  std::string text = "1000 E3";
  // Position 4 is the blank before "E3". Without it the count would start at the exponent's 3 and
  // give "1,000, E3".
  tio::detail::digrp(text, 4);
  EXPECT_EQ(text, "1,000 E3");
  text = "-123456";
  tio::detail::digrp(text, std::string::npos);
  EXPECT_EQ(text, "-123,456");
  text = "no digits";
  tio::detail::digrp(text, std::string::npos);
  EXPECT_EQ(text, "no digits");
  text = "";
  tio::detail::digrp(text, std::string::npos);
  EXPECT_EQ(text, "");
}

}  // namespace
