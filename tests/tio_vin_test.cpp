#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

#include "capture.h"
#include "tio/tio.h"

using testing_support::capture_stdout;
using testing_support::feed_stdin;

namespace {

// Asks once with `answers` waiting on standard input; returns the screen text.
template <class T>
std::string ask(T &var, const char *conv, double def, const std::string &answers,
                const char *label = "Value", const char *units = "") {
  feed_stdin(answers);
  return capture_stdout([&] { tio::vin(label, &var, conv, def, units); });
}

struct DoubleAnswer {
  const char *answer;  // nullptr: end of input
  double stored;
};

void PrintTo(const DoubleAnswer &c, std::ostream *os) {
  *os << (c.answer != nullptr ? '"' + std::string(c.answer) + '"' : std::string("end of input"));
}

class VinDouble : public ::testing::TestWithParam<DoubleAnswer> {};

TEST_P(VinDouble, StoresTheNumberTypedOrTheDefault) {
  const DoubleAnswer c = GetParam();
  double v = -1;
  const std::string screen =
      ask(v, "lf", 100, c.answer != nullptr ? std::string(c.answer) + "\n" : "",
          "Desired effective pitch of differential thread", "tpi");
  EXPECT_EQ(screen, "Desired effective pitch of differential thread [100 tpi] ? ");
  EXPECT_EQ(v, c.stored) << (c.answer != nullptr ? c.answer : "end of input");
}

INSTANTIATE_TEST_SUITE_P(Answers, VinDouble,
                         ::testing::Values(DoubleAnswer{"", 100}, DoubleAnswer{"12.5", 12.5},
                                           DoubleAnswer{"abc", 100}, DoubleAnswer{" 7x", 7},
                                           DoubleAnswer{nullptr, 100}, DoubleAnswer{"1,234.5", 1},
                                           DoubleAnswer{"\t-0.25", -0.25},
                                           DoubleAnswer{"1e999", HUGE_VAL}, DoubleAnswer{"-", 100},
                                           DoubleAnswer{"2.5\r", 2.5}));

TEST(Vin, PromptShowsDefaultAndUnits) {
  double v = 0;
  EXPECT_EQ(ask(v, "lf", 0.375, "\n", "Thickness of coarse (fixed) nut", "in"),
            "Thickness of coarse (fixed) nut [0.375 in] ? ");
  EXPECT_EQ(ask(v, "lf", 100, "\n", "Desired effective pitch of differential thread", ""),
            "Desired effective pitch of differential thread [100] ? ");
  EXPECT_EQ(ask(v, "lf", 1234.5, "\n"), "Value [1,234.5] ? ");
  EXPECT_EQ(v, 1234.5);
  EXPECT_EQ(ask(v, "%.2lf", 0.3, "1.25\n"), "Value [0.30] ? ");
  EXPECT_EQ(v, 1.25);
}

TEST(Vin, IntegerDefaultsAreTruncatedToTheirLowBits) {
  std::int16_t i = 0;
  EXPECT_EQ(ask(i, "d", 2.9, "\n"), "Value [2] ? ");
  EXPECT_EQ(i, 2);
  EXPECT_EQ(ask(i, "d", -2.9, "\n"), "Value [-2] ? ");
  EXPECT_EQ(i, -2);
  std::uint16_t u = 0;
  EXPECT_EQ(ask(u, "u", -1, "\n"), "Value [65,535] ? ");
  EXPECT_EQ(u, 65535);
  // Beyond the 64-bit range the default saturates first; NaN counts as 0.
  std::int32_t l = 0;
  ask(l, "ld", 1e30, "\n");
  EXPECT_EQ(l, -1);
  ask(u, "u", std::numeric_limits<double>::quiet_NaN(), "\n");
  EXPECT_EQ(u, 0);
  // The 64-bit minimum, whose low bits are all 0.
  l = 7;
  EXPECT_EQ(ask(l, "ld", -1e19, "\n"), "Value [0] ? ");
  EXPECT_EQ(l, 0);
  EXPECT_EQ(ask(l, "ld", -9223372036854775808.0, "\n"), "Value [0] ? ");
  EXPECT_EQ(l, 0);
}

TEST(Vin, IntegerAnswersKeepTheirLowBits) {
  std::int16_t s = 0;
  ask(s, "hd", 0, "40000\n");
  EXPECT_EQ(s, -25536);
  std::uint16_t u = 0;
  ask(u, "u", 0, "-1\n");
  EXPECT_EQ(u, 65535);
  std::int32_t l = 0;
  ask(l, "ld", 0, "99999999999999999999\n");
  EXPECT_EQ(l, -1);
  std::uint32_t ul = 0;
  ask(ul, "lu", 0, "4294967296\n");
  EXPECT_EQ(ul, 0U);
  ask(s, "d", 5, "x12\n");
  EXPECT_EQ(s, 5);
}

TEST(Vin, WritesExactlyTheClassWidth) {
  unsigned char bytes[8];
  std::memset(bytes, 0x7f, sizeof bytes);
  feed_stdin("-2\n");
  capture_stdout([&] { tio::vin("Value", bytes, "d", 0, ""); });
  std::int16_t v = 0;
  std::memcpy(&v, bytes, sizeof v);
  EXPECT_EQ(v, -2);
  for (std::size_t k = sizeof v; k < sizeof bytes; ++k) EXPECT_EQ(bytes[k], 0x7f) << k;
}

TEST(Vin, Characters) {
  std::int8_t c = 0;
  EXPECT_EQ(ask(c, "c", 121, "\n"), "Value [y] ? ");
  EXPECT_EQ(c, 'y');
  ask(c, "c", 121, " q\n");
  EXPECT_EQ(c, ' ');
  ask(c, "c", 121, "q\n");
  EXPECT_EQ(c, 'q');
}

TEST(Vin, Floats) {
  float f = 0;
  EXPECT_EQ(ask(f, "f", 0.5, "0.1\n"), "Value [0.5] ? ");
  EXPECT_EQ(f, 0.1f);
  ask(f, "f", 0.1, "\n");
  EXPECT_EQ(f, 0.1f);
}

TEST(Vin, StringsShowTheirTextAndNoUnits) {
  char text[40] = "old";
  EXPECT_EQ(ask(text[0], "s", 0, "\n", "Name", "mm"), "Name [old] ? ");
  EXPECT_STREQ(text, "old");
  ask(text[0], "s", 0, "new\n", "Name", "mm");
  EXPECT_STREQ(text, "new");
  feed_stdin("");
  capture_stdout([&] { tio::vin("Name", text, "s", 0, ""); });
  EXPECT_STREQ(text, "new");
}

// A long answer is read whole, so nothing of it is left for the next question.
TEST(Vin, LongAnswersAreTakenWhole) {
  char text[40] = "old";
  double v = 0;
  feed_stdin(std::string(100, 'a') + "\n" + "7" + std::string(1 << 20, 'x') + "\n3\n");
  capture_stdout([&] {
    tio::vin("Name", text, "s", 0, "");
    tio::vin("Value", &v, "lf", 1, "");
  });
  EXPECT_EQ(std::string(text), std::string(39, 'a'));
  EXPECT_EQ(v, 7);
  capture_stdout([&] { tio::vin("Value", &v, "lf", 1, ""); });
  EXPECT_EQ(v, 3);
}

TEST(Vin, InvalidConversionReadsNothing) {
  double v = 42;
  feed_stdin("5\n");
  const std::string screen = capture_stdout([&] { tio::vin("Value", &v, "x", 1, "in"); });
  EXPECT_EQ(screen, "Value [cf ERROR\nVIN ERROR\n");
  EXPECT_EQ(v, 42);
  capture_stdout([&] { tio::vin("Value", &v, "lf", 1, ""); });
  EXPECT_EQ(v, 5);
}

}  // namespace
