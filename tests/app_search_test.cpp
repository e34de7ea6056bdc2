#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/pitch.h"
#include "app/search.h"
#include "app/table.h"
#include "pc/extended.h"

namespace {

using pc::Extended;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

using app::detail::pairerr;
using app::detail::pairpitch;

// The search in its plain form: every ordered pair (i, j), j != i, outer
// position ascending, then inner; reciprocals taken afresh each time.
app::Match everypair(const std::vector<double> &tab, double epitch) {
  const auto n = static_cast<std::int16_t>(tab.size());
  double besterr = 1e6;
  std::int16_t bi = -1, bj = -1;
  for (std::int16_t i = 0; i < n; ++i) {
    for (std::int16_t j = 0; j < n; ++j) {
      if (j == i) continue;
      const double err = pairerr(tab[i], tab[j], epitch);
      if (err < besterr) {
        besterr = err;
        bi = i;
        bj = j;
      }
    }
  }
  return app::Match{bi, bj, besterr};
}

using Search = app::Match (*)(const double *, std::int16_t, double);

app::Match firstranked(const double *tab, std::int16_t n, double epitch) {
  const std::vector<app::Match> ranked = app::bestpairs(tab, n, epitch, 1);
  return ranked.empty() ? app::Match{-1, -1, 1e6} : ranked[0];
}

struct Named {
  const char *name;
  Search search;
};

void PrintTo(const Named &named, std::ostream *out) {
  *out << named.name;
}

const Named searches[] = {
    {"bestpair", app::bestpair},
    {"bestpair_all", app::bestpair_all},
    {"bestpairs_first", firstranked},
};

void expect_same(const app::Match &got, const app::Match &want) {
  EXPECT_EQ(got.i, want.i);
  EXPECT_EQ(got.j, want.j);
  EXPECT_EQ(got.err, want.err);
}

// Every search, held to the same contract.
class EverySearch : public ::testing::TestWithParam<Named> {
 protected:
  app::Match best(const std::vector<double> &tab, double epitch) const {
    return GetParam().search(tab.data(), static_cast<std::int16_t>(tab.size()), epitch);
  }
};

INSTANTIATE_TEST_SUITE_P(Search, EverySearch, ::testing::ValuesIn(searches),
                         [](const ::testing::TestParamInfo<Named> &info) {
                           return std::string(info.param.name);
                         });

// A metric pitch in tpi, as the loader converts it.
double metric(double mm) {
  return (Extended(25.4) / mm).to_double();
}

struct Case {
  const char *what;
  std::vector<double> tab;
  double epitch;
  int i, j;  // the pair, -1 for none
};

const Case cases[] = {
    {"first of equal errors in different rows: 2 with 4 gives 4, 4 with 8 gives 8",
     {2, 4, 8},
     6.0,
     0,
     1},
    {"an error of 0", {2, 4, 8}, 4.0, 0, 1},
    {"a desired pitch of 0: 10 with 12 gives 60", {10, 11, 12}, 0.0, 0, 2},
    {"positions follow the table: 8 with 4 is met first", {8, 4, 2}, 6.0, 0, 1},
    {"equal errors in one row, either side of the desired pitch: -2 with 1 gives -2/3, "
     "-2 with 4 gives -4/3",
     {-2, 1, 4},
     -1.0,
     0,
     1},
    {"a row of equal errors: the differences round to 1, the first pair wins",
     {1, 1e300, 2e300, 3e300},
     0.5,
     0,
     1},
    {"opposite signs: -2 with 2 gives -1", {-2, 2}, -1.0, 0, 1},
    {"metric pairs of one pitch difference, 101.6 tpi either: 1 with 0.75 mm lies nearer 100",
     {metric(1.75), metric(1.5), metric(1), metric(0.75)},
     100.0,
     2,
     3},
    {"and 1.75 with 1.5 mm nearer 110",
     {metric(1.75), metric(1.5), metric(1), metric(0.75)},
     110.0,
     0,
     1},
    {"a table holding 0", {0, 2, 4}, 4.0, 1, 2},
    {"two zeros: their pair has no pitch at all, and the first pair with 0 wins",
     {0, 0, 1, 2},
     1e-9,
     0,
     2},
    {"a table holding NaN", {2, nan, 4}, 4.0, 0, 2},
    {"a table holding an infinity", {2, 4, inf}, 4.0, 0, 1},
    {"no table", {}, 100.0, -1, -1},
    {"one value", {10}, 100.0, -1, -1},
    {"no error below 1e6: 1 with 1.0000001 gives about 1e7", {1, 1.0000001}, 100.0, -1, -1},
    {"equal values have no finite pitch", {5, 5}, 100.0, -1, -1},
    {"an infinite desired pitch", {2, 4, 8}, inf, -1, -1},
    {"a desired pitch of -infinity", {2, 4, 8}, -inf, -1, -1},
    {"a NaN desired pitch", {2, 4, 8}, nan, -1, -1},
};

TEST_P(EverySearch, Cases) {
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const app::Match got = best(c.tab, c.epitch);
    EXPECT_EQ(got.i, c.i);
    EXPECT_EQ(got.j, c.j);
    EXPECT_EQ(got.err, everypair(c.tab, c.epitch).err);
  }
}

TEST_P(EverySearch, TakesAtMost400Values) {
  std::vector<double> tab(500);
  for (std::size_t k = 0; k < tab.size(); ++k) tab[k] = 4.0 + 0.5 * static_cast<double>(k);
  // The pitch of 240 with 240.5, at positions 472 and 473.
  const double epitch = 1.0 / (1.0 / 240.0 - 1.0 / 240.5);
  const app::Match all = best(tab, epitch);
  tab.resize(app::maxtab);
  expect_same(all, everypair(tab, epitch));
  EXPECT_LT(all.j, app::maxtab);
  expect_same(GetParam().search(tab.data(), -1, 100.0), {-1, -1, 1e6});
}

// The unbounded searches take the whole list, where the table's stop at
// 400: the same 500 pitches find the pair at 472 and 473, and a literal
// count means the table's search.
TEST(Unbounded, TakesEveryValue) {
  std::vector<double> tab(500);
  for (std::size_t k = 0; k < tab.size(); ++k) tab[k] = 4.0 + 0.5 * static_cast<double>(k);
  const double epitch = 1.0 / (1.0 / 240.0 - 1.0 / 240.5);
  app::Effort effort;
  const app::Match one = app::bestpair_unbounded(tab.data(), tab.size(), epitch, &effort);
  EXPECT_EQ(one.i, 472);
  EXPECT_EQ(one.j, 473);
  const std::vector<app::Match> ranked =
      app::bestpairs_unbounded(tab.data(), tab.size(), epitch, 2, &effort);
  ASSERT_FALSE(ranked.empty());
  EXPECT_EQ(ranked[0].i, 472);
  EXPECT_EQ(ranked[0].j, 473);
  EXPECT_LT(app::bestpair(tab.data(), 500, epitch).j, app::maxtab);
  EXPECT_LT(app::bestpairs(tab.data(), 500, epitch, 1).at(0).j, app::maxtab);
}

// Tables drawn from pitches whose pairs often share an effective pitch, and
// desired pitches halfway between, so that equal errors are common.
TEST_P(EverySearch, SameAsVisitingEveryOrderedPair) {
  const double pitches[] = {1,  1.5, 2,  3,  4,  5,  6,  8,  10, 11, 12, 12.5, 15,
                            16, 20,  24, 25, 30, 32, 40, 48, 60, 64, -8, -4};
  std::mt19937 gen(1234);
  std::uniform_int_distribution<int> pick(0, std::size(pitches) - 1);
  std::uniform_int_distribution<int> size(0, 40);
  std::uniform_int_distribution<int> desired(-20, 160);
  for (int round = 0; round < 500; ++round) {
    std::vector<double> tab(static_cast<std::size_t>(size(gen)));
    for (double &v : tab) v = pitches[pick(gen)];
    if (round % 2 == 1) std::sort(tab.begin(), tab.end());
    const double epitch = desired(gen) / 2.0;
    SCOPED_TRACE(round);
    expect_same(best(tab, epitch), everypair(tab, epitch));
  }
}

// Random tables, and desired pitches where the choice is close.
class Tables {
 public:
  explicit Tables(std::uint64_t seed) : gen_(seed) {}

  // A table of 0 to 400 values of one of the kinds below.
  std::vector<double> table() {
    const int kind = upto(10);
    const int n = upto(15) == 0 ? upto(app::maxtab) : upto(40);
    std::vector<double> tab(static_cast<std::size_t>(n));
    // A handful of values, repeated.
    std::vector<double> few(static_cast<std::size_t>(1 + upto(4)));
    for (double &v : few) v = kind == 9 ? wide() : shop();
    for (double &v : tab) {
      switch (kind) {
        case 0:
        case 1:
        case 2: v = shop(); break;
        case 3:
        case 4: v = upto(2) == 0 ? -shop() : shop(); break;
        case 5:
        case 6: v = wide(); break;
        case 7: v = upto(1) == 0 ? shop() : wide(); break;
        case 8:
        case 9: v = few[static_cast<std::size_t>(upto(static_cast<int>(few.size()) - 1))]; break;
        default: v = dyadic(); break;
      }
    }
    // Most as the loader leaves them; the others are searched pair by pair.
    const double odd[] = {0.0, -0.0, inf, -inf, nan};
    const int order = upto(9);
    if (order <= 6) std::sort(tab.begin(), tab.end());
    for (int k = order >= 8 && n > 0 ? 1 + upto(2) : 0; k > 0; --k) {
      tab[static_cast<std::size_t>(upto(n - 1))] = odd[upto(4)];
    }
    // Ascending all the same, where no odd value is a NaN.
    const auto isnan = [](double v) { return std::isnan(v); };
    if (order == 9 && std::none_of(tab.begin(), tab.end(), isnan)) {
      std::sort(tab.begin(), tab.end());
    }
    return tab;
  }

  // A desired pitch for `tab`: most near the effective pitch of a pair, or
  // halfway between two, where equal errors are likely.
  double desired(const std::vector<double> &tab) {
    const int n = static_cast<int>(tab.size());
    const int kind = n < 2 ? 5 : upto(7);
    const int i = n < 2 ? 0 : upto(n - 2);
    const int j = n < 2 ? 0 : i + 1 + upto(n - 2 - i);
    switch (kind) {
      case 0: return pairpitch(tab[i], tab[j]).to_double();
      case 1: {
        double e = app::effpitch(tab[i], tab[j]);
        for (int step = upto(3); step > 0; --step) e = std::nextafter(e, upto(1) == 0 ? -inf : inf);
        return e;
      }
      case 2:
      case 3: {
        // Two pairs of one row, next to each other, or any two.
        const int i2 = kind == 2 ? i : upto(n - 2);
        const int j2 = kind == 2 ? std::min(j + 1, n - 1) : i2 + 1 + upto(n - 2 - i2);
        return ((pairpitch(tab[i], tab[j]) + pairpitch(tab[i2], tab[j2])) / 2.0).to_double();
      }
      case 4: return std::ldexp(upto(1) == 0 ? 1.0 : -1.0, upto(40) - 20);
      case 5: return std::uniform_real_distribution<double>(-100.0, 3000.0)(gen_);
      case 6: return wide();
      default: {
        const double odd[] = {0.0, inf, -inf, nan};
        return odd[upto(3)];
      }
    }
  }

  // A value of any kind above.
  double value() {
    switch (upto(3)) {
      case 0: return shop();
      case 1: return -shop();
      case 2: return wide();
      default: return dyadic();
    }
  }

  int upto(int most) { return std::uniform_int_distribution<int>(0, most)(gen_); }

 private:
  // A shop's pitch: a tpi of a gearbox chart or a metric pitch converted as
  // the loader converts it, now and then shifted a little.
  double shop() {
    static const double tpi[] = {
        3,  3.5, 4,  4.5, 5,  5.5, 5.75, 6,   6.5, 7,   8,   9,   10,  11,  11.5, 12,  13,  14, 16,
        18, 19,  20, 22,  23, 24,  26,   27,  28,  32,  36,  40,  44,  46,  48,   52,  56,  60, 64,
        72, 80,  88, 92,  96, 100, 104,  112, 120, 127, 128, 144, 160, 176, 184,  192, 208, 224};
    static const double mm[] = {0.2, 0.25, 0.3,  0.35, 0.4,  0.45, 0.5, 0.6, 0.7, 0.75,
                                0.8, 1,    1.25, 1.5,  1.75, 2,    2.5, 3,   3.5, 4,
                                4.5, 5,    5.5,  6,    8,    0.9,  1.1, 1.4, 2.25};
    const double shift = upto(3) == 0 ? 0.01 * upto(5) : 0.0;
    if (upto(1) == 0) return tpi[upto(std::size(tpi) - 1)] + shift;
    return (Extended(25.4) / (mm[upto(std::size(mm) - 1)] + shift / 10)).to_double();
  }

  // A small multiple of a power of two, of either sign: the pitches of
  // such pairs are often exact, and so are the errors that tie.
  double dyadic() {
    const double v = std::ldexp(upto(1) == 0 ? 1.0 : 3.0, upto(8) - 3);
    return upto(2) == 0 ? -v : v;
  }

  // Any finite non-zero double, subnormals included, of either sign.
  double wide() {
    const double m = std::uniform_real_distribution<double>(1.0, 2.0)(gen_);
    const double v = std::ldexp(m, upto(2100) - 1075);
    if (v == 0.0 || !std::isfinite(v)) return 1.0;
    return upto(1) == 0 ? v : -v;
  }

  std::mt19937_64 gen_;
};

#ifndef SEARCH_PROPERTY_TABLES
#define SEARCH_PROPERTY_TABLES 400
#endif

// The errors of every pair of a table for one desired pitch, ranked, each
// as the searches work it out.
class Reference {
 public:
  explicit Reference(const std::vector<double> &tab) : tab_(tab) {}

  // Every pair with an error below 1e6, in order of error, equal errors in
  // visiting order.
  std::vector<app::Match> ranked(double epitch) const {
    std::vector<app::Match> all;
    for (std::size_t i = 0; i < tab_.size(); ++i) {
      for (std::size_t j = i + 1; j < tab_.size(); ++j) {
        const double err = pairerr(tab_[i], tab_[j], epitch);
        if (err < 1e6) {
          all.push_back({static_cast<std::int16_t>(i), static_cast<std::int16_t>(j), err});
        }
      }
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const app::Match &a, const app::Match &b) { return a.err < b.err; });
    return all;
  }

 private:
  const std::vector<double> &tab_;
};

TEST(Bestpair, SameAsTheExhaustiveSearch) {
  Tables tables(20240611);
  for (int round = 0; round < SEARCH_PROPERTY_TABLES; ++round) {
    const std::vector<double> tab = tables.table();
    const auto n = static_cast<std::int16_t>(tab.size());
    for (int k = 0; k < 6; ++k) {
      const double epitch = tables.desired(tab);
      SCOPED_TRACE(testing::Message()
                   << "round " << round << ", " << n << " values, desired pitch " << epitch);
      expect_same(app::bestpair(tab.data(), n, epitch), app::bestpair_all(tab.data(), n, epitch));
      if (HasFailure()) return;
    }
  }
}

TEST(Bestpairs, SameAsSortingEveryPair) {
  Tables tables(19870302);
  for (int round = 0; round < SEARCH_PROPERTY_TABLES / 2; ++round) {
    const std::vector<double> tab = tables.table();
    const auto n = static_cast<std::int16_t>(tab.size());
    const Reference reference(tab);
    for (int k = 0; k < 4; ++k) {
      const double epitch = tables.desired(tab);
      const std::vector<app::Match> all = reference.ranked(epitch);
      const std::size_t counts[] = {1, static_cast<std::size_t>(tables.upto(30)), all.size() + 1};
      for (const std::size_t count : counts) {
        SCOPED_TRACE(testing::Message()
                     << "round " << round << ", " << n << " values, desired pitch " << epitch
                     << ", " << count << " pairs");
        const std::vector<app::Match> got = app::bestpairs(tab.data(), n, epitch, count);
        ASSERT_EQ(got.size(), std::min(count, all.size()));
        for (std::size_t r = 0; r < got.size(); ++r) {
          SCOPED_TRACE(r);
          expect_same(got[r], all[r]);
        }
        if (HasFailure()) return;
      }
    }
  }
}

// Where the estimate that the search passes pairs over by has a margin
// above 0, the pair's error is at least the margin and its pitch lies on
// the side that the estimate says. The desired pitches lie where the margin
// is smallest: at the pair's pitch, a few units in the last place off, and
// just beyond the estimate's bound, for pairs of shop pitches, of any
// magnitude, and of close pitches, whose reciprocals cancel.
TEST(Estimate, KnowsTheSideAndALowerBound) {
  Tables tables(5551212);
  std::mt19937_64 gen(77);
  int told = 0;
  for (int round = 0; round < 20000; ++round) {
    double c = tables.value();
    double f = round % 3 == 0 ? c * (1.0 + std::ldexp(1.0, -tables.upto(40))) : tables.value();
    if (c > f) std::swap(c, f);
    const double rc = app::detail::estrec(c);
    const double rf = app::detail::estrec(f);
    const Extended p = pairpitch(c, f);
    const double near = 1.0 / (rc - rf);
    const double bound = -app::detail::estimate(rc, rf, near).margin;
    std::vector<double> desired;
    for (int ulps = -4; ulps <= 4; ++ulps) {
      double e = p.to_double();
      for (int k = 0; k < std::abs(ulps); ++k) e = std::nextafter(e, ulps < 0 ? -inf : inf);
      desired.push_back(e);
    }
    for (const double beyond : {1.0, 1.0 + 0x1p-20, 1.01, 2.0}) {
      desired.push_back(near + bound * beyond);
      desired.push_back(near - bound * beyond);
    }
    desired.push_back(std::uniform_real_distribution<double>(-100.0, 3000.0)(gen));
    for (const double epitch : desired) {
      const app::detail::Estimate e = app::detail::estimate(rc, rf, epitch);
      if (!(e.margin > 0.0)) continue;
      ++told;
      SCOPED_TRACE(testing::Message()
                   << std::hexfloat << c << " with " << f << ", desired pitch " << epitch);
      EXPECT_GE(pairerr(c, f, epitch), e.margin);
      EXPECT_EQ(p < Extended(epitch), e.below);
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(told, 20000);  // the cases above tell often enough to mean something
}

// A table as the loader leaves a shop's file: ascending, without 0.
std::vector<double> shoptable() {
  std::vector<double> tab;
  const double mm[] = {0.2,  0.25, 0.3,  0.35, 0.4, 0.45, 0.5, 0.6, 0.7, 0.75, 0.8, 1,
                       1.25, 1.5,  1.75, 2,    2.5, 3,    3.5, 4,   4.5, 5,    5.5, 6};
  for (int r = 0; tab.size() < app::maxtab; ++r) {
    for (int k = 4; k <= 224 && tab.size() < app::maxtab; k += 8) tab.push_back(k + 0.01 * r);
    for (const double p : mm) {
      if (tab.size() < app::maxtab) tab.push_back((Extended(25.4) / (p + 0.001 * r)).to_double());
    }
  }
  std::sort(tab.begin(), tab.end());
  return tab;
}

TEST(Bestpair, WorksOutFewPairsOfALoadedTable) {
  const std::vector<double> tab = shoptable();
  for (const double epitch : {100.0, 1000.0, 7.5, -3.0, 1e6}) {
    SCOPED_TRACE(epitch);
    app::Effort best;
    app::bestpair(tab.data(), app::maxtab, epitch, &best);
    EXPECT_LT(best.pairs, app::maxtab / 2);
    EXPECT_LT(best.estimates, 4 * app::maxtab);
    app::Effort ranked;
    app::bestpairs(tab.data(), app::maxtab, epitch, 10, &ranked);
    EXPECT_LT(ranked.pairs, 2 * app::maxtab + 100);
    // Yet every row is looked at, and the ten ranked are worked out.
    EXPECT_GE(best.pairs + best.estimates, app::maxtab - 1);
    EXPECT_GT(best.estimates, 0);
    EXPECT_GE(ranked.pairs, 10);
  }
  // A table out of order is searched pair by pair: each of its pairs is
  // worked out, none estimated.
  const double unsorted[] = {12.0, 10.0, 11.0, 40.0, 8.0};
  app::Effort all;
  app::bestpair(unsorted, 5, 100.0, &all);
  EXPECT_EQ(all.pairs, 10);
  EXPECT_EQ(all.estimates, 0);
  app::Effort allranked;
  app::bestpairs(unsorted, 5, 100.0, 3, &allranked);
  EXPECT_EQ(allranked.pairs, 10);
  EXPECT_EQ(allranked.estimates, 0);
}

}  // namespace
