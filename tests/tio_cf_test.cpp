/*
 * Runs tio::cf over a table of conversion texts, checking both the class number it returns and
 * that it prints its error line just for negative results.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "capture.h"
#include "tio/tio.h"

using testing_support::capture_stdout;

namespace {

struct CfCase {
  const char *conv;
  int fc;
};

void PrintTo(const CfCase &c, std::ostream *os) {
  *os << '"' << c.conv << '"';
}

class CfTest : public ::testing::TestWithParam<CfCase> {};

TEST_P(CfTest, ClassifiesAndComplainsOnlyWhenNegative) {
  const CfCase c = GetParam();
  // No row expects 99, so a result that was never stored cannot pass.
  int got = 99;
  const std::string out = capture_stdout([&] { got = tio::cf(c.conv); });
  EXPECT_EQ(got, c.fc) << '"' << c.conv << '"';
  EXPECT_EQ(out, c.fc < 0 ? "cf ERROR\n" : "") << '"' << c.conv << '"';
}

// The modified rows fit h taking 2 off and l adding 2: d is 4, hd 2, ld 6; with no type, -1
// becomes -3 for h and 1 for l, and hl cancels out. Yet lf is 9, not 10, and lc stays 0.
INSTANTIATE_TEST_SUITE_P(
    Table, CfTest,
    ::testing::Values(
        // The usual texts of every class.
        CfCase{"c", 0}, CfCase{"s", 1}, CfCase{"hd", 2}, CfCase{"hi", 2}, CfCase{"hu", 3},
        CfCase{"d", 4}, CfCase{"i", 4}, CfCase{"u", 5}, CfCase{"ld", 6}, CfCase{"li", 6},
        CfCase{"lu", 7}, CfCase{"f", 8}, CfCase{"e", 8}, CfCase{"g", 8}, CfCase{"E", 8},
        CfCase{"G", 8}, CfCase{"F", 8}, CfCase{"lf", 9}, CfCase{"Lf", 9}, CfCase{"le", 9},
        CfCase{"lg", 9}, CfCase{"%.3lf", 9},
        // Every letter counts, literal words included; later tests outweigh earlier.
        CfCase{"lf tpi", 9}, CfCase{"d items", 1}, CfCase{"lc", 0}, CfCase{"ud", 5}, CfCase{"l", 1},
        CfCase{"hlf", 8}, CfCase{"hf", 6}, CfCase{"hlu", 5},
        // No type named.
        CfCase{"x", -1}, CfCase{"", -1}, CfCase{"D", -1}, CfCase{"hl", -1}, CfCase{"h", -3}));

}  // namespace
