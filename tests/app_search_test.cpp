#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "app/search.h"

namespace {

// The search in its plain form: every ordered pair (i, j), j != i, outer
// position ascending, then inner; reciprocals taken afresh each time.
app::Match everypair(const std::vector<double> &tab, double epitch) {
  const auto n = static_cast<std::int16_t>(tab.size());
  double besterr = 1e6;
  std::int16_t bi = -1, bj = -1;
  for (std::int16_t i = 0; i < n; ++i) {
    for (std::int16_t j = 0; j < n; ++j) {
      if (j == i) continue;
      double c = tab[i], f = tab[j];
      if (c > f) std::swap(c, f);
      const double d = static_cast<double>(1.0L / c - 1.0L / f);
      const double err = static_cast<double>(std::fabs(1.0L / d - epitch));
      if (err < besterr) {
        besterr = err;
        bi = i;
        bj = j;
      }
    }
  }
  return app::Match{bi, bj, besterr};
}

app::Match best(const std::vector<double> &tab, double epitch) {
  return app::bestpair(tab.data(), static_cast<std::int16_t>(tab.size()), epitch);
}

void expect_same(const app::Match &got, const app::Match &want) {
  EXPECT_EQ(got.i, want.i);
  EXPECT_EQ(got.j, want.j);
  EXPECT_EQ(got.err, want.err);
}

TEST(Bestpair, FirstOfEqualErrorsWins) {
  // 2 with 4 gives 4, 4 with 8 gives 8: both 2 off from 6.
  expect_same(best({2, 4, 8}, 6.0), {0, 1, 2.0});
  expect_same(best({2, 4, 8}, 4.0), {0, 1, 0.0});
  // A desired pitch of 0 is searched like any other: 10 with 12 gives 60.
  const app::Match zero = best({10, 11, 12}, 0.0);
  EXPECT_EQ(zero.i, 0);
  EXPECT_EQ(zero.j, 2);
  EXPECT_NEAR(zero.err, 60.0, 1e-12);
}

TEST(Bestpair, PositionsFollowTheTableNotThePitches) {
  // Unsorted: 8 with 4 is met first and gives 8, 2 off from 6.
  expect_same(best({8, 4, 2}, 6.0), {0, 1, 2.0});
}

TEST(Bestpair, NoPairFound) {
  expect_same(best({}, 100.0), {-1, -1, 1e6});
  expect_same(best({10}, 100.0), {-1, -1, 1e6});
  // 1/(1 - 1/1.0000001) is about 1e7: no error below 1e6.
  expect_same(best({1, 1.0000001}, 100.0), {-1, -1, 1e6});
  // Equal values have no finite effective pitch.
  expect_same(best({5, 5}, 100.0), {-1, -1, 1e6});
}

// Tables drawn from pitches whose pairs often share an effective pitch, and
// desired pitches halfway between, so that equal errors are common.
TEST(Bestpair, SameAsVisitingEveryOrderedPair) {
  const double pitches[] = {1,  1.5, 2,  3,  4,  5,  6,  8,  10, 11, 12, 12.5, 15,
                            16, 20,  24, 25, 30, 32, 40, 48, 60, 64, -8, -4};
  std::mt19937 gen(1234);
  std::uniform_int_distribution<int> pick(0, std::size(pitches) - 1);
  std::uniform_int_distribution<int> size(0, 40);
  std::uniform_int_distribution<int> desired(-20, 160);
  for (int round = 0; round < 2000; ++round) {
    std::vector<double> tab(static_cast<std::size_t>(size(gen)));
    for (double &v : tab) v = pitches[pick(gen)];
    const double epitch = desired(gen) / 2.0;
    SCOPED_TRACE(round);
    expect_same(best(tab, epitch), everypair(tab, epitch));
  }
}

}  // namespace
