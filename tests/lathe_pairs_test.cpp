// The lathe's pair ranking: exact errors, their ties settled by gear
// changes and then by the coarse thread's length, worked out here with
// exact fractions; and the screened search against every pair of random
// tables.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <queue>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"
#include "golden.h"
#include "lathe/lathe.h"
#include "lathe_read.h"

namespace {

__extension__ typedef unsigned __int128 u128;

constexpr auto read = &testing_support::readlathe;

// The gears at A, B, C, D, 0 where a simple train has none.
std::vector<unsigned> positions(const lathe::Train &t) {
  if (t.gears == 4) return {t.teeth[0], t.teeth[1], t.teeth[2], t.teeth[3]};
  return {t.teeth[0], 0, 0, t.teeth[1]};
}

std::vector<std::pair<std::size_t, std::size_t>> order(const std::vector<lathe::Ranked> &r) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  for (const lathe::Ranked &p : r) out.emplace_back(p.coarse, p.fine);
  return out;
}

// 0.01 mm a turn on the metric example: several pairs cut 2540 tpi
// exactly. Each pair's error is |N - 2540 M| / M for the effective pitch
// N / M = c f / (f - c); ties go to the fewest gears changed between the
// two trains, then to the smaller f / (f - c), the coarse thread's length
// for the motion, then to the list's order.
TEST(LathePairs, TiesGoToFewerChangesThenTheShorterCoarseThread) {
  const lathe::Lathe l =
      read(testing_support::read_file(testing_support::source_file("examples/metric-lathe.toml")));
  const std::vector<lathe::Thread> list = lathe::threads(l);
  lathe::Ask ask{0.0, 14, 0.375, 0.25, 0.25};
  ASSERT_TRUE(lathe::readpitch("0.01 mm", ask.epitch));
  ASSERT_EQ(ask.epitch, 2540.0);

  struct Pair {
    u128 err, errden;  // the error err / errden
    int changes;
    u128 len, lenden;  // f / (f - c)
    std::size_t i, j;
  };
  std::vector<Pair> all;
  for (std::size_t i = 0; i < list.size(); ++i) {
    for (std::size_t j = i + 1; j < list.size(); ++j) {
      const u128 nc = list[i].tpi.num, dc = list[i].tpi.den;
      const u128 nf = list[j].tpi.num, df = list[j].tpi.den;
      const u128 n = nc * nf, m = dc * nf - df * nc;
      const u128 want = 2540 * m;
      const std::vector<unsigned> a = positions(list[i].train), b = positions(list[j].train);
      int changes = 0;
      for (std::size_t k = 0; k < 4; ++k) changes += a[k] != b[k] ? 1 : 0;
      all.push_back(Pair{n > want ? n - want : want - n, m, changes, nf * dc, m, i, j});
    }
  }
  std::sort(all.begin(), all.end(), [](const Pair &a, const Pair &b) {
    const u128 ea = a.err * b.errden, eb = b.err * a.errden;
    if (ea != eb) return ea < eb;
    if (a.changes != b.changes) return a.changes < b.changes;
    const u128 la = a.len * b.lenden, lb = b.len * a.lenden;
    if (la != lb) return la < lb;
    return std::tie(a.i, a.j) < std::tie(b.i, b.j);
  });
  // Exact ties at the top, and the changes deciding some of them.
  ASSERT_EQ(all[0].err, 0u);
  ASSERT_EQ(all[3].err, 0u);
  ASSERT_LT(all[0].changes, all[1].changes);

  std::vector<std::pair<std::size_t, std::size_t>> want;
  for (std::size_t k = 0; k < ask.count; ++k) want.emplace_back(all[k].i, all[k].j);
  EXPECT_EQ(order(lathe::rankpairs(list, ask)), want);
  EXPECT_EQ(order(lathe::rankall(list, ask)), want);
  const std::vector<lathe::Ranked> ranked = lathe::rankpairs(list, ask);
  for (std::size_t k = 0; k < ranked.size(); ++k) {
    EXPECT_EQ(ranked[k].changes, all[k].changes) << k;
  }
  EXPECT_EQ(lathe::effectivetext(list[all[0].i].tpi, list[all[0].j].tpi), "2540/1");

  // Without a motion the coarse thread's length does not count.
  ask.motion = 0.0;
  std::sort(all.begin(), all.end(), [](const Pair &a, const Pair &b) {
    const u128 ea = a.err * b.errden, eb = b.err * a.errden;
    if (ea != eb) return ea < eb;
    if (a.changes != b.changes) return a.changes < b.changes;
    return std::tie(a.i, a.j) < std::tie(b.i, b.j);
  });
  want.clear();
  for (std::size_t k = 0; k < ask.count; ++k) want.emplace_back(all[k].i, all[k].j);
  EXPECT_EQ(order(lathe::rankpairs(list, ask)), want);
  EXPECT_EQ(order(lathe::rankall(list, ask)), want);
  EXPECT_EQ(order(lathe::Search(list).ranked(ask, 2)), want);
}

// A random ascending table of `size` distinct threads p / q, q up to 128,
// from 2 to 400 tpi, with random trains from a few gears so that changes
// vary: small denominators give many exactly equal errors.
std::vector<lathe::Thread> table(std::size_t size, std::mt19937_64 &rng) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> values;
  std::uniform_int_distribution<std::uint64_t> den(1, 128);
  while (values.size() < size * 2) {
    const std::uint64_t q = den(rng);
    const std::uint64_t p = std::uniform_int_distribution<std::uint64_t>(2 * q, 400 * q)(rng);
    const std::uint64_t g = std::gcd(p, q);
    values.emplace_back(p / g, q / g);
  }
  std::sort(values.begin(), values.end(), [](const auto &a, const auto &b) {
    return u128{a.first} * b.second < u128{b.first} * a.second;
  });
  values.erase(std::unique(values.begin(), values.end()), values.end());
  std::shuffle(values.begin(), values.end(), rng);
  values.resize(std::min(size, values.size()));
  std::sort(values.begin(), values.end(), [](const auto &a, const auto &b) {
    return u128{a.first} * b.second < u128{b.first} * a.second;
  });
  std::vector<lathe::Thread> list;
  std::uniform_int_distribution<int> gear(0, 3);
  const std::uint16_t teeth[] = {20, 40, 60, 127};
  for (const auto &v : values) {
    lathe::Thread t{};
    t.tpi = lathe::Rational{v.first, v.second};
    t.value = lathe::todouble(t.tpi);
    t.mm = 25.4 / t.value;
    const bool compound = gear(rng) < 2;
    t.train.gears = compound ? 4 : 2;
    for (std::uint16_t &g : t.train.teeth) g = teeth[gear(rng)];
    t.train.chart = -1;
    t.trains = 1;
    list.push_back(t);
  }
  return list;
}

// The screened search ranks what ranking every pair ranks. The pairs that
// may rank are found here pair by pair in plain double arithmetic: the
// tables keep (f + c) / (f - c) below 2^24, so each double pitch lies
// within a relative 2^-26 of the exact one, far inside the margin taken.
TEST(LathePairs, ScreenedSearchRanksWhatEveryPairRanks) {
  std::mt19937_64 rng(20261225);
  constexpr std::size_t most = 20;
  for (const std::size_t size : {std::size_t{4096}, std::size_t{11000}, std::size_t{30000}}) {
    const std::vector<lathe::Thread> list = table(size, rng);
    const std::size_t n = list.size();
    std::vector<double> rec(n);
    for (std::size_t k = 0; k < n; ++k) rec[k] = 1.0 / list[k].value;
    const lathe::Search search(list);
    // A whole pitch, one that some pair cuts, and one below every pair's.
    const std::size_t i = rng() % (n - 1);
    const std::size_t j = i + 1 + rng() % std::min<std::size_t>(n - i - 1, 50);
    const double pitches[] = {100.0, 1.0 / (rec[i] - rec[j]), 1.5};
    for (const double epitch : pitches) {
      // One pass: a pair is kept while its error may be within the margin
      // of the `most` smallest so far, which only ever fall.
      std::priority_queue<double> worst;  // the `most` smallest double errors
      std::vector<std::pair<std::size_t, std::size_t>> kept;
      for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
          const double p = 1.0 / (rec[i] - rec[j]);
          const double e = std::abs(p - epitch);
          if (worst.size() < most) {
            worst.push(e);
          } else if (e < worst.top()) {
            worst.pop();
            worst.push(e);
          }
          if (e <= worst.top() + (p + epitch) * 0x1p-20) kept.emplace_back(i, j);
        }
      }
      std::vector<std::pair<std::size_t, std::size_t>> candidates;
      for (const auto &c : kept) {
        const double p = 1.0 / (rec[c.first] - rec[c.second]);
        if (std::abs(p - epitch) <= worst.top() + (p + epitch) * 0x1p-20) candidates.push_back(c);
      }
      for (std::size_t count = 1; count <= most; ++count) {
        const lathe::Ask ask{epitch, count, 0.375, 0.25, 0.25};
        const auto want = order(lathe::rankexact(list, ask, candidates));
        EXPECT_EQ(order(search.ranked(ask)), want)
            << n << " threads, " << epitch << " tpi, " << count << " pairs";
      }
    }
  }
}

// Below its threshold the search ranks pair by pair, and at any threshold
// the same pairs, ties and a pitch of 0 errors included.
TEST(LathePairs, ScreenAndEveryPairAgreeOnSmallTables) {
  std::mt19937_64 rng(7);
  for (int round = 0; round < 8; ++round) {
    const std::vector<lathe::Thread> list = table(60 + rng() % 200, rng);
    const lathe::Search search(list);
    for (const double epitch : {100.0, 2540.0, 3.0, 1e300, 1e-300, -5.0}) {
      const lathe::Ask ask{epitch, 1 + rng() % 30, 0.5, 0.25, 0.0};
      EXPECT_EQ(order(search.ranked(ask, 2)), order(lathe::rankall(list, ask))) << epitch;
    }
  }
}

// Where the index's buckets meet: threads p / q with q up to 8, so that
// many reciprocals are powers of two or lie on the edges of the index's
// binades, ties abound, and some rows' t = 1/c - 1/E lies exactly on a
// reciprocal, on a binade's edge or just below the least reciprocal.
// Each count's ranking is the first pairs of the longest one's.
TEST(LathePairs, ScreenRanksAtTheEdgesOfItsIndex) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> values;
  for (std::uint64_t q = 1; q <= 8; ++q) {
    for (std::uint64_t p = 2 * q; p <= 40 * q; ++p) {
      if (std::gcd(p, q) == 1) values.emplace_back(p, q);
    }
  }
  std::sort(values.begin(), values.end(), [](const auto &a, const auto &b) {
    return u128{a.first} * b.second < u128{b.first} * a.second;
  });
  std::vector<lathe::Thread> list;
  for (const auto &v : values) {
    lathe::Thread t{};
    t.tpi = lathe::Rational{v.first, v.second};
    t.value = lathe::todouble(t.tpi);
    t.mm = 25.4 / t.value;
    t.train.gears = 2;
    t.train.teeth[0] = static_cast<std::uint16_t>(20 + v.second);
    t.train.teeth[1] = static_cast<std::uint16_t>(20 + v.first % 7);
    t.train.chart = -1;
    t.trains = 1;
    list.push_back(t);
  }
  const std::size_t n = list.size();
  const lathe::Search search(list);
  const double last = 1.0 / list[n - 1].value;
  const double pitches[] = {8.0,
                            4.0,
                            2.5,
                            16.0,
                            1.0 / (1.0 / list[n / 2].value - last),
                            1.0 / (0.25 - last),
                            1.0 / (0.125 - last) * (1.0 + 1e-9)};
  constexpr std::size_t most = 20;
  for (const double epitch : pitches) {
    const auto all = order(lathe::rankall(list, lathe::Ask{epitch, most, 0.375, 0.25, 0.25}));
    for (std::size_t count = 1; count <= most; ++count) {
      const auto want = std::vector<std::pair<std::size_t, std::size_t>>(
          all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(count, all.size())));
      EXPECT_EQ(order(search.ranked(lathe::Ask{epitch, count, 0.375, 0.25, 0.25}, 2)), want)
          << n << " threads, " << epitch << " tpi, " << count << " pairs";
    }
  }
}

}  // namespace
