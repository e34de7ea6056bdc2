// The threads of a lathe's gears: published rows, the thread list against
// a plain enumeration of every ordered choice of gears, the fit rules and
// the fixed driver, and the exact rounding of a thread's rational.
#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "lathe/lathe.h"

namespace {

lathe::Lathe read(const std::string &text) {
  lathe::Lathe l;
  lathe::Problem p;
  EXPECT_TRUE(lathe::readlathe(text, l, p)) << lathe::problemline("lathe.toml", p);
  return l;
}

// The thread of the lathe whose tpi is num / den, or none.
const lathe::Thread *find(const std::vector<lathe::Thread> &list, std::uint64_t num,
                          std::uint64_t den) {
  for (const lathe::Thread &t : list) {
    if (t.tpi.num == num && t.tpi.den == den) return &t;
  }
  return nullptr;
}

// Published worked examples: the train given must be among the trains of
// its thread, and the thread exact.
TEST(LatheThreads, PublishedRows) {
  struct Row {
    const char *lathe;
    std::uint64_t num, den;  // the thread in tpi
    const char *simplest;
  };
  const Row rows[] = {
      // A 80 B 60 C 40 D 50 on a 16 tpi screw cuts 15 tpi.
      {"leadscrew = \"16 tpi\"\ngears = [80, 60, 40, 50]\n", 15, 1, "A 80 B 60 C 40 D 50"},
      {"leadscrew = \"16 tpi\"\ngears = [40, 65, 65, 30]\nstages = 2\n", 12, 1, "A 40 D 30"},
      {"leadscrew = \"16 tpi\"\ngears = [20, 50, 40, 80]\n", 80, 1, "A 20 B 50 C 40 D 80"},
      {"leadscrew = \"16 tpi\"\ngears = [80, 50, 50, 55]\n", 11, 1, "A 80 D 55"},
      // 90/127 on a 6 tpi screw: exactly 3 mm, 25.4 / 3 tpi.
      {"leadscrew = \"6 tpi\"\ngears = [90, 127]\nstages = 1\n", 127, 15, "A 90 D 127"},
  };
  for (const Row &r : rows) {
    const lathe::Lathe l = read(r.lathe);
    const std::vector<lathe::Thread> list = lathe::threads(l);
    const lathe::Thread *t = find(list, r.num, r.den);
    ASSERT_NE(t, nullptr) << r.lathe;
    EXPECT_EQ(lathe::traintext(l, t->train), r.simplest) << r.lathe;
    EXPECT_EQ(t->value, static_cast<double>(r.num) / static_cast<double>(r.den)) << r.lathe;
  }
  // The metric thread is 3 mm to the last bit.
  const lathe::Lathe l = read(rows[4].lathe);
  EXPECT_EQ(find(lathe::threads(l), 127, 15)->mm, 3.0);
}

// Every train from a plain enumeration: every ordered choice of distinct
// positions of the set (the driver first when fixed), told apart by tooth
// counts, each giving the thread lead tpi * (B D) / (A C); with a gearbox,
// every chart position with every train, the lead being the chart's thread
// times the ratio of the chart's own train.
struct Expected {
  std::set<std::vector<int>> trains;  // each with its chart position last
  std::vector<int> simplest;          // by gears, teeth, positions in the set, then the chart's
  std::vector<std::size_t> at;
  int chart = -1;
};

// The thread of ratio 1 at each chart position, num / den, or the lead
// screw's alone.
std::vector<std::pair<std::uint64_t, std::uint64_t>> leads(const lathe::Lathe &l,
                                                           std::uint64_t lead) {
  if (!l.hasbox) return {{lead, 1}};
  const lathe::Train &in = l.box.input;
  std::uint64_t inum = in.teeth[0], iden = in.teeth[1];
  if (in.gears == 4) {
    inum *= in.teeth[2];
    iden *= in.teeth[3];
  }
  std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
  for (const lathe::Rational &t : l.box.tpi) out.push_back({t.num * inum, t.den * iden});
  return out;
}

std::map<std::pair<std::uint64_t, std::uint64_t>, Expected> enumerate(const lathe::Lathe &l,
                                                                      std::uint64_t lead) {
  std::map<std::pair<std::uint64_t, std::uint64_t>, Expected> out;
  const std::vector<std::uint16_t> &g = l.gears;
  const std::size_t n = g.size();
  // The set's order of a train: positions of its tooth counts' first gears.
  const auto firstof = [&](int teeth) {
    return static_cast<std::size_t>(std::find(g.begin(), g.end(), teeth) - g.begin());
  };
  const std::vector<std::pair<std::uint64_t, std::uint64_t>> base = leads(l, lead);
  const auto add = [&](const std::vector<int> &t) {
    for (std::size_t p = 0; p < base.size(); ++p) {
      std::uint64_t num = base[p].first, den = base[p].second;
      if (t.size() == 2) {
        num *= static_cast<std::uint64_t>(t[1]);
        den *= static_cast<std::uint64_t>(t[0]);
      } else {
        num *= static_cast<std::uint64_t>(t[1]) * static_cast<std::uint64_t>(t[3]);
        den *= static_cast<std::uint64_t>(t[0]) * static_cast<std::uint64_t>(t[2]);
      }
      const std::uint64_t d = std::gcd(num, den);
      // Beyond the terms a thread may have: none.
      const std::uint64_t maxterm = std::uint64_t{1} << 55;
      if (num / d > maxterm || den / d > maxterm) continue;
      const double v = static_cast<double>(num / d) / static_cast<double>(den / d);
      if (v < l.tpimin || (l.tpimax > 0.0 && v > l.tpimax)) continue;
      Expected &e = out[{num / d, den / d}];
      std::vector<int> placed = t;
      placed.push_back(static_cast<int>(p));
      e.trains.insert(placed);
      std::vector<std::size_t> at;
      int sum = 0;
      for (std::size_t k = 0; k < t.size(); ++k) {
        sum += t[k];
        at.push_back(k == 0 && l.driver > 0 ? 0 : firstof(t[k]));
      }
      int esum = 0;
      for (int x : e.simplest) esum += x;
      const int chart = l.hasbox ? static_cast<int>(p) : -1;
      if (e.simplest.empty() || std::make_tuple(t.size(), sum, at, chart) <
                                    std::make_tuple(e.simplest.size(), esum, e.at, e.chart)) {
        e.simplest = t;
        e.at = at;
        e.chart = chart;
      }
    }
  };
  const std::size_t firsts = l.driver > 0 ? 1 : n;
  for (std::size_t a = 0; a < firsts; ++a) {
    const int A = l.driver > 0 ? l.driver : g[a];
    for (std::size_t d = 0; d < n; ++d) {
      if (l.driver == 0 && d == a) continue;
      add({A, g[d]});
    }
    if (l.stages != 2) continue;
    for (std::size_t b = 0; b < n; ++b) {
      for (std::size_t c = 0; c < n; ++c) {
        for (std::size_t d = 0; d < n; ++d) {
          const std::set<std::size_t> used = {b, c, d};
          if (used.size() < 3 || (l.driver == 0 && used.count(a) != 0)) continue;
          const int B = g[b], C = g[c], D = g[d];
          if (l.clearance >= 0 && (B + l.clearance > C + D || C + l.clearance > A + B)) continue;
          if (A + B + C + D < l.mintotal) continue;
          add({A, B, C, D});
        }
      }
    }
  }
  return out;
}

// Whether a / b < c / d, exactly for any terms: their whole parts, then
// the fractions left, compared as their reciprocals the other way round.
bool below(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
  const std::uint64_t p = a / b, q = c / d;
  if (p != q) return p < q;
  a %= b;
  c %= d;
  if (a == 0 || c == 0) return a == 0 && c != 0;
  return below(d, c, b, a);
}

void expect_enumerated(const lathe::Lathe &l, std::uint64_t lead, const std::string &what) {
  const auto byterms = enumerate(l, lead);
  // Ascending in value.
  std::vector<std::pair<std::pair<std::uint64_t, std::uint64_t>, Expected>> want(byterms.begin(),
                                                                                 byterms.end());
  std::sort(want.begin(), want.end(), [](const auto &a, const auto &b) {
    return below(a.first.first, a.first.second, b.first.first, b.first.second);
  });
  const std::vector<lathe::Thread> got = lathe::threads(l);
  ASSERT_EQ(got.size(), want.size()) << what;
  auto w = want.begin();
  for (std::size_t k = 0; k < got.size(); ++k, ++w) {
    const lathe::Thread &t = got[k];
    ASSERT_EQ(std::make_pair(t.tpi.num, t.tpi.den), w->first) << what << " thread " << k;
    EXPECT_EQ(t.trains, w->second.trains.size()) << what;
    const std::vector<int> train(t.train.teeth, t.train.teeth + t.train.gears);
    EXPECT_EQ(train, w->second.simplest) << what;
    EXPECT_EQ(t.train.chart, w->second.chart) << what;
    if (k > 0) {
      EXPECT_TRUE(lathe::less(got[k - 1].tpi, t.tpi)) << what;
      EXPECT_TRUE(below(got[k - 1].tpi.num, got[k - 1].tpi.den, t.tpi.num, t.tpi.den)) << what;
    }
  }
}

TEST(LatheThreads, EqualPlainEnumerationOnRandomSets) {
  std::mt19937 rng(18);
  const auto upto = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  for (int round = 0; round < 150; ++round) {
    lathe::Lathe l;
    const int size = 1 + upto(7);
    // Few distinct counts, so that repeated gears and equal ratios are common.
    for (int k = 0; k < size; ++k) l.gears.push_back(static_cast<std::uint16_t>(20 + 5 * upto(6)));
    const std::uint64_t lead = static_cast<std::uint64_t>(1 + upto(16));
    l.leadscrew = lathe::Rational{lead, 1};
    l.stages = 1 + upto(2);
    if (upto(3) == 0) l.driver = 20 + 5 * upto(6);
    if (upto(3) == 0) l.clearance = upto(30);
    if (upto(3) == 0) l.mintotal = 120 + upto(80);
    // A range now and then, its ends often threads of the set.
    if (upto(3) == 0) l.tpimin = 0.5 * (1 + upto(16));
    if (upto(3) == 0) l.tpimax = l.tpimin + 0.5 * (1 + upto(32));
    // A gearbox now and then, its chart's threads often meeting each other.
    if (upto(3) == 0) {
      l.hasbox = true;
      const int positions = 1 + upto(4);
      for (int p = 0; p < positions; ++p) {
        l.box.tpi.push_back(lathe::Rational{static_cast<std::uint64_t>(4 + upto(12)), 1});
        l.box.labels.push_back(std::to_string(l.box.tpi.back().num));
      }
      if (upto(2) == 0) {
        l.box.input = lathe::Train{2, {static_cast<std::uint16_t>(20 + 5 * upto(6)), 40, 0, 0}, -1};
      } else {
        l.box.input = lathe::Train{4, {40, 30, 60, 50}, -1};
      }
    }
    expect_enumerated(l, lead, "round " + std::to_string(round));
  }
}

// The fit rules and the fixed driver on a few rows: what each leaves out.
TEST(LatheThreads, FitRulesAndDriver) {
  struct Row {
    const char *extra;
    std::uint64_t num, den;
    bool cut;  // whether the set still cuts that thread
  };
  const std::string base = "leadscrew = \"16 tpi\"\ngears = [80, 60, 40, 50]\n";
  const Row rows[] = {
      // 80 60 40 50: B 60 + 20 <= C 40 + D 50 and C 40 + 20 <= A 80 + B 60.
      {"clearance = 30\n", 15, 1, true},
      // The clearance of 51 leaves no compound train: 15 tpi needs one.
      {"clearance = 51\n", 15, 1, false},
      {"clearance = 51\n", 12, 1, true},  // 16 * 60/80, simple
      {"min_teeth = 230\n", 15, 1, true},
      {"min_teeth = 231\n", 15, 1, false},
      // With a fixed 40 the set's 40 is still there: 40-60-40-50 is a train.
      {"driver = 40\n", 15, 1, true},
      // Driver 20: 16 * 80 / 20 = 64 simple; 16 * 60 / 20 = 48.
      {"driver = 20\nstages = 1\n", 64, 1, true},
      {"driver = 20\nstages = 1\n", 12, 1, false},
  };
  for (const Row &r : rows) {
    const lathe::Lathe l = read(base + r.extra);
    EXPECT_EQ(find(lathe::threads(l), r.num, r.den) != nullptr, r.cut) << r.extra;
    expect_enumerated(l, 16, r.extra);
  }
}

// How many trains cut one thread: every ordering of the four gears without
// a fit rule, fewer as the clearance grows; a clearance of 0 is a rule.
TEST(LatheThreads, TrainsOfAThreadUnderTheFitRule) {
  struct Row {
    const char *extra;
    const char *line;  // of 30 tpi in the list
  };
  const Row rows[] = {
      {"", "   30.0000 tpi    0.8467 mm  A 20 B 30 C 80 D 100  (4 trains)\n"},
      {"clearance = 0\n", "   30.0000 tpi    0.8467 mm  A 20 B 100 C 80 D 30  (2 trains)\n"},
      {"clearance = 20\n", "   30.0000 tpi    0.8467 mm  A 80 B 30 C 20 D 100  (1 train)\n"},
  };
  for (const Row &r : rows) {
    const lathe::Lathe l =
        read(std::string("leadscrew = \"16 tpi\"\ngears = [20, 30, 80, 100]\n") + r.extra);
    const std::vector<lathe::Thread> list = lathe::threads(l);
    EXPECT_EQ(list.size(), 18u) << r.extra;
    const lathe::Thread *t = find(list, 30, 1);
    ASSERT_NE(t, nullptr) << r.extra;
    EXPECT_EQ(lathe::listtext(l, {*t}), std::string("1 thread\n") + r.line) << r.extra;
  }
}

// A gearbox: every chart position with every train, relative to the train
// the chart was made with; two positions that meet give one thread.
TEST(LatheThreads, GearboxPositions) {
  const lathe::Lathe box =
      read("gears = [40, 20]\nstages = 1\n[gearbox]\nthreads = [8, 16]\ninput = [40, 40]\n");
  std::vector<std::string> got;
  for (const lathe::Thread &t : lathe::threads(box)) {
    got.push_back(std::to_string(t.tpi.num) + "/" + std::to_string(t.tpi.den) + " " +
                  lathe::traintext(box, t.train) + " " + std::to_string(t.trains));
  }
  // 8 and 16 at 40/20 (half the lead: twice the tpi) and at 20/40.
  const std::vector<std::string> want = {"4/1 chart 8, A 40 D 20 1", "8/1 chart 16, A 40 D 20 1",
                                         "16/1 chart 8, A 20 D 40 1", "32/1 chart 16, A 20 D 40 1"};
  EXPECT_EQ(got, want);
  // A data line names the train by its tooth counts, then the position.
  EXPECT_EQ(lathe::datatext(box, lathe::threads(box)),
            "Threads of a lathe, cut by its change gears\nSTARTOFDATA\ntpi\n"
            "4 ; 40-20 at chart 8\n8 ; 40-20 at chart 16\n16 ; 20-40 at chart 8\n"
            "32 ; 20-40 at chart 16\nENDOFDATA\n");
  const lathe::Lathe metric =
      read("gears = [127, 100]\nstages = 1\n[gearbox]\npitches = [1.25]\ninput = [127, 100]\n");
  const std::vector<lathe::Thread> m = lathe::threads(metric);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].mm, 1.25);
  EXPECT_EQ(lathe::traintext(metric, m[0].train), "chart 1.25 mm, A 127 D 100");
}

// A gearbox whose chart and input train give terms far beyond 32 bits:
// positions that meet at a thread through trains of ratio 2 and 5, whose
// equal threads are one, and threads that differ in the last of many
// digits, in order.
TEST(LatheThreads, GearboxWithLargeTerms) {
  const lathe::Lathe l = read(
      "gears = [16, 32, 20, 40, 25, 50]\n[gearbox]\n"
      "threads = [1.13579, 2.27158, 0.567895, 5.67895, 104.8573, 209.7146, 1048573]\n"
      "input = [397, 389, 383, 379]\n");
  expect_enumerated(l, 0, "large terms");
  const std::vector<lathe::Thread> list = lathe::threads(l);
  // One thread that many trains at several positions cut.
  const lathe::Thread *t = find(list, 17269800529, 29486200000);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(lathe::traintext(l, t->train), "chart 1.13579, A 32 D 16");
  EXPECT_EQ(t->trains, 63u);
}

// A lead screw of terms far beyond any file's: the threads whose exact
// terms would pass 2^55 are left out, the others listed.
TEST(LatheThreads, TermsBeyondTheLimitLeftOut) {
  for (const std::uint64_t lead : {(std::uint64_t{1} << 45) - 1, (std::uint64_t{1} << 47) + 1}) {
    lathe::Lathe l;
    l.gears = {23, 29, 31, 37};
    l.leadscrew = lathe::Rational{lead, 1};
    expect_enumerated(l, lead, "lead " + std::to_string(lead));
  }
}

// The one rounding of a rational, against ratios whose nearest double is
// known: ties to even, and terms beyond 2^53.
TEST(LatheThreads, RoundsOnceToNearest) {
  struct Row {
    std::uint64_t num, den;
    double want;
  };
  const std::uint64_t p53 = std::uint64_t{1} << 53;
  const Row rows[] = {
      {127, 15, 127.0 / 15.0},
      {1, 3, 1.0 / 3.0},
      {p53 + 1, 1, 9007199254740992.0},      // a tie: to even, down
      {p53 + 3, 1, 9007199254740996.0},      // a tie: to even, up
      {2 * p53 + 3, 2, 9007199254740994.0},  // 2^53 + 1.5: up
      {3 * p53 + 1, 3, 9007199254740992.0},  // just above 2^53: down
      {1, p53 * 4, 0x1p-55},
      {400, 8, 50.0},
  };
  for (const Row &r : rows) {
    EXPECT_EQ(lathe::todouble(lathe::Rational{r.num, r.den}), r.want) << r.num << "/" << r.den;
  }
  // Small terms take one division, terms beyond 2^53 the long one: the
  // same ratio scaled past 2^53 rounds to the same double.
  std::mt19937_64 rng(53);
  for (int k = 0; k < 2000; ++k) {
    const std::uint64_t num = 50000 + rng() % 50000, den = 50000 + rng() % 50000;
    const std::uint64_t scale = std::uint64_t{1} << (38 + rng() % 4);  // terms below 2^62
    const std::uint64_t odd = 2 * (rng() % 4) + 1;
    EXPECT_EQ(lathe::todouble(lathe::Rational{num * scale * odd, den * scale * odd}),
              lathe::todouble(lathe::Rational{num, den}))
        << num << "/" << den;
  }
}

}  // namespace
