/*
 * Checks app::rdnum, which reads a decimal number from the front of a text and reports where it
 * stopped. Tables of texts go through one checker that compares value, sign and characters taken;
 * a last test compares random decimals with strtod. The tables pin down the forms on which rdnum
 * and strtod part, such as D exponents and hexadecimal.
 */
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "app/number.h"

namespace {

const double inf = std::numeric_limits<double>::infinity();

struct Row {
  const char *text;
  double value;
  int length;  // characters taken, leading whitespace included; 0 for no number
};

template <std::size_t N>
void check(const Row (&rows)[N]) {
  for (const Row &r : rows) {
    SCOPED_TRACE(r.text);
    const char *end = nullptr;
    const double got = app::rdnum(r.text, &end);
    EXPECT_EQ(got, r.value);
    // EXPECT_EQ holds 0.0 and -0.0 equal, so only this line tells the "-0" row from a plain zero.
    EXPECT_EQ(std::signbit(got), std::signbit(r.value));
    // A length of 0 puts the end at the very start of the text, even for "   ", where blanks were
    // skipped.
    EXPECT_EQ(end - r.text, r.length);
  }
}

// 86 digits: the value of the first 80, the end past all of them.
const std::string long_number = "1" + std::string(85, '0');

TEST(Rdnum, Mantissa) {
  const Row rows[] = {
      {"12.5", 12.5, 4},
      {"12.5 ; lead screw", 12.5, 4},
      {"12.5\tremark", 12.5, 4},
      {"12.5 13", 12.5, 4},
      {".5", 0.5, 2},
      {"5.", 5.0, 2},
      {"-3", -3.0, 2},
      {"+7", 7.0, 2},
      {"-.5", -0.5, 3},
      {"007.250", 7.25, 7},
      {" \t\v\f\r\n8", 8.0, 7},
      {"1,5", 1.0, 1},
      {"-0", -0.0, 2},
      {long_number.c_str(), 1e79, 86},
  };
  check(rows);
}

TEST(Rdnum, Exponent) {
  // An exponent letter counts only with digits behind it: "5e+" gives 5 and takes 1 character,
  // leaving "e+" unread.
  const Row rows[] = {
      {"1.5D1", 15.0, 5}, {"1.5d1", 15.0, 5}, {"1.5E1", 15.0, 5}, {"1.5e+1", 15.0, 6},
      {"25D-1", 2.5, 5},  {".5e1", 5.0, 4},   {"5e", 5.0, 1},     {"5e+", 5.0, 1},
      {"5D-x", 5.0, 1},   {"5ee1", 5.0, 1},   {"5E 1", 5.0, 1},   {"2e3.5", 2000.0, 3},
  };
  check(rows);
}

TEST(Rdnum, NoNumber) {
  // The \xa0 row is split in two literals because a hexadecimal escape would otherwise take in the
  // 5 as well.
  const Row rows[] = {
      {"", 0.0, 0},
      {"   ", 0.0, 0},
      {"abc", 0.0, 0},
      {".", 0.0, 0},
      {"-", 0.0, 0},
      {"+.", 0.0, 0},
      {"--5", 0.0, 0},
      {"+-5", 0.0, 0},
      {"e5", 0.0, 0},
      {"D1", 0.0, 0},
      {"TPI", 0.0, 0},
      {"inf", 0.0, 0},
      {"-infinity", 0.0, 0},
      {"nan", 0.0, 0},
      {"\xa0"
       "5",
       0.0, 0},
  };
  check(rows);
}

TEST(Rdnum, NoHexadecimalForm) {
  // strtod would read "0x1A" as 26; here the number ends after the 0.
  const Row rows[] = {{"0x1A", 0.0, 1}, {"0X10", 0.0, 1}, {"1p3", 1.0, 1}};
  check(rows);
}

TEST(Rdnum, BeyondTheDoubleRange) {
  const Row rows[] = {
      {"1e999", inf, 5},
      {"-1e999", -inf, 6},
      {"1d400", inf, 5},
      {"1e-999", 0.0, 6},
      {"-1e-999", -0.0, 7},
      {"4.9e-324", std::numeric_limits<double>::denorm_min(), 8},
      {"1.7976931348623157e308", std::numeric_limits<double>::max(), 22},
      {"1e99999999999999999999", inf, 22},
  };
  check(rows);
}

TEST(Rdnum, EndMayBeLeftOut) {
  EXPECT_EQ(app::rdnum("2.5"), 2.5);
}

}  // namespace

// Every decimal converts as strtod converts it, whichever way rdnum takes:
// short ones in one exact double operation, the others through strtod.
TEST(Rdnum, AsStrtodOnRandomDecimals) {
  // A fixed seed and a plain remainder, not a library distribution, give the same texts with every
  // standard library.
  std::mt19937_64 rng(20261222);
  const auto upto = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n + 1)); };
  for (int k = 0; k < 200000; ++k) {
    std::string text = upto(3) == 0 ? "-" : "";
    const int whole = upto(20), decimals = upto(3) == 0 ? 0 : upto(20);
    for (int d = 0; d < whole; ++d) text += static_cast<char>('0' + upto(9));
    if (decimals > 0 || whole == 0) text += '.';
    // With no digits on either side, one is still added after the point, so the text is never a
    // bare ".".
    for (int d = 0; d < decimals || (whole == 0 && d == 0); ++d) {
      text += static_cast<char>('0' + upto(9));
    }
    if (upto(2) == 0) text += "e" + std::to_string(upto(80) - 40);
    const double want = std::strtod(text.c_str(), nullptr);
    const double got = app::rdnum(text.c_str());
    // Comparing bytes also tells -0.0 from 0.0.
    ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << text;
  }
}
