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
#include "lathe_read.h"

namespace {

constexpr auto read = &testing_support::readlathe;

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

// Every setup from a plain enumeration: every ordered choice of distinct
// positions of the set (the driver first when fixed), told apart by tooth
// counts, each giving the thread lead tpi * (B D) / (A C); a pinned pair
// at B and C, either way round, beside loose A and D; the reduction's
// ratio taken out of the lead; with a gearbox, every chart position with
// every train, the lead being the chart's thread times the ratio of the
// chart's own train, and that train at each position (as fitted) whether
// the set holds it or not. Terms in 128 bits, reduced at the end.
__extension__ typedef unsigned __int128 u128;

u128 gcd128(u128 a, u128 b) {
  while (b != 0) {
    const u128 r = a % b;
    a = b;
    b = r;
  }
  return a;
}

struct Expected {
  std::set<std::vector<int>> trains;  // each with its chart position last
  // The simplest: fitted first, then by gears, teeth, the set's order
  // (loose trains before pinned ones), then the chart's position.
  std::tuple<int, std::size_t, int, int, std::vector<std::size_t>, int> key;
  std::vector<int> simplest;
  int chart = -1;
  bool fitted = false;
};

using Terms = std::pair<std::uint64_t, std::uint64_t>;

// The thread of ratio 1 at each chart position, num / den, or the lead
// screw's alone.
std::vector<std::pair<u128, u128>> leads(const lathe::Lathe &l) {
  const auto ratio = [](const lathe::Train &t) {
    u128 num = t.teeth[0], den = t.teeth[1];
    if (t.gears == 4) {
      num *= t.teeth[2];
      den *= t.teeth[3];
    }
    return std::make_pair(num, den);
  };
  if (!l.hasbox) {
    std::pair<u128, u128> lead{l.leadscrew.num, l.leadscrew.den};
    if (l.reduction.gears > 0) {
      const auto r = ratio(l.reduction);
      lead.first *= r.second;
      lead.second *= r.first;
    }
    return {lead};
  }
  const auto in = ratio(l.box.input);
  std::vector<std::pair<u128, u128>> out;
  for (const lathe::Rational &t : l.box.tpi) {
    out.push_back({u128{t.num} * in.first, u128{t.den} * in.second});
  }
  return out;
}

std::map<Terms, Expected> enumerate(const lathe::Lathe &l) {
  std::map<Terms, Expected> out;
  const std::vector<std::uint16_t> &g = l.gears;
  const std::size_t n = g.size();
  // The set's order of a train: positions of its tooth counts' first gears.
  const auto firstof = [&](int teeth) {
    return static_cast<std::size_t>(std::find(g.begin(), g.end(), teeth) - g.begin());
  };
  const std::vector<std::pair<u128, u128>> base = leads(l);
  std::vector<int> input;
  if (l.hasbox) input.assign(l.box.input.teeth, l.box.input.teeth + l.box.input.gears);
  // `pinned`: the stud's place among the pinned pairs' ways round, else -1.
  const auto add = [&](const std::vector<int> &t, int pinned, bool fitted, std::size_t only) {
    for (std::size_t p = 0; p < base.size(); ++p) {
      if (fitted && p != only) continue;
      u128 num = base[p].first, den = base[p].second;
      if (t.size() == 2) {
        num *= static_cast<u128>(t[1]);
        den *= static_cast<u128>(t[0]);
      } else {
        num *= static_cast<u128>(t[1]) * static_cast<u128>(t[3]);
        den *= static_cast<u128>(t[0]) * static_cast<u128>(t[2]);
      }
      const u128 d = gcd128(num, den);
      num /= d;
      den /= d;
      ASSERT_TRUE(num >> 62 == 0 && den >> 62 == 0);
      const Terms terms{static_cast<std::uint64_t>(num), static_cast<std::uint64_t>(den)};
      const double v = lathe::todouble(lathe::Rational{terms.first, terms.second});
      if (v < l.tpimin || (l.tpimax > 0.0 && v > l.tpimax)) continue;
      const bool asfitted = l.hasbox && t == input;
      Expected &e = out[terms];
      std::vector<int> placed = t;
      placed.push_back(static_cast<int>(p));
      e.trains.insert(placed);
      std::vector<std::size_t> at;
      int sum = 0;
      for (std::size_t k = 0; k < t.size(); ++k) {
        sum += t[k];
        if (pinned < 0 || k == 0 || k == 3)
          at.push_back(k == 0 && l.driver > 0 ? 0 : firstof(t[k]));
        if (pinned >= 0 && k == 1) at.push_back(static_cast<std::size_t>(pinned));
      }
      const int chart = l.hasbox ? static_cast<int>(p) : -1;
      const auto key =
          asfitted ? std::make_tuple(0, std::size_t{0}, 0, chart, std::vector<std::size_t>{}, 0)
                   : std::make_tuple(1, t.size(), sum, pinned < 0 ? 0 : 1, at, chart);
      if (e.simplest.empty() || key < e.key) {
        e.key = key;
        e.simplest = t;
        e.chart = chart;
        e.fitted = asfitted;
      }
    }
  };
  for (std::size_t p = 0; l.hasbox && p < base.size(); ++p) add(input, -1, true, p);
  const std::size_t firsts = l.driver > 0 ? 1 : n;
  // The pinned pairs' ways round, each once.
  std::vector<std::pair<int, int>> studs;
  for (const auto &pair : l.compound) {
    for (const std::pair<int, int> &s :
         {std::make_pair(int{pair[0]}, int{pair[1]}), std::make_pair(int{pair[1]}, int{pair[0]})}) {
      if (std::find(studs.begin(), studs.end(), s) == studs.end()) studs.push_back(s);
    }
  }
  const auto fit = [&](int A, int B, int C, int D) {
    if (l.clearance >= 0 && (B + l.clearance > C + D || C + l.clearance > A + B)) return false;
    return A + B + C + D >= l.mintotal;
  };
  for (std::size_t a = 0; a < firsts; ++a) {
    const int A = l.driver > 0 ? l.driver : g[a];
    for (std::size_t d = 0; d < n; ++d) {
      if (l.driver == 0 && d == a) continue;
      add({A, g[d]}, -1, false, 0);
    }
    if (l.stages != 2) continue;
    for (std::size_t b = 0; b < n; ++b) {
      for (std::size_t c = 0; c < n; ++c) {
        for (std::size_t d = 0; d < n; ++d) {
          const std::set<std::size_t> used = {b, c, d};
          if (used.size() < 3 || (l.driver == 0 && used.count(a) != 0)) continue;
          if (fit(A, g[b], g[c], g[d])) add({A, g[b], g[c], g[d]}, -1, false, 0);
        }
      }
    }
    for (std::size_t s = 0; s < studs.size(); ++s) {
      for (std::size_t d = 0; d < n; ++d) {
        if (l.driver == 0 && d == a) continue;
        const auto [B, C] = studs[s];
        if (fit(A, B, C, g[d])) add({A, B, C, g[d]}, static_cast<int>(s), false, 0);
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

void expect_enumerated(const lathe::Lathe &l, const std::string &what) {
  const auto byterms = enumerate(l);
  std::vector<std::pair<Terms, Expected>> want(byterms.begin(), byterms.end());
  std::sort(want.begin(), want.end(), [](const auto &a, const auto &b) {
    return u128{a.first.first} * b.first.second < u128{b.first.first} * a.first.second;
  });
  const std::vector<lathe::Thread> got = lathe::threads(l);
  ASSERT_EQ(got.size(), want.size()) << what;
  auto w = want.begin();
  for (std::size_t k = 0; k < got.size(); ++k, ++w) {
    const lathe::Thread &t = got[k];
    ASSERT_EQ(std::make_pair(t.tpi.num, t.tpi.den), w->first) << what << " thread " << k;
    EXPECT_EQ(t.trains, w->second.trains.size()) << what;
    const std::vector<int> train(t.train.teeth, t.train.teeth + t.train.gears);
    EXPECT_EQ(train, w->second.simplest) << what << " thread " << k;
    EXPECT_EQ(t.train.chart, w->second.chart) << what;
    EXPECT_EQ(t.fitted, w->second.fitted) << what;
    EXPECT_EQ(t.value, lathe::todouble(t.tpi)) << what;
    EXPECT_NEAR(t.mm, 25.4 / t.value, 1e-13 * t.mm) << what;
    if (k > 0) {
      EXPECT_TRUE(lathe::less(got[k - 1].tpi, t.tpi)) << what;
      EXPECT_TRUE(below(got[k - 1].tpi.num, got[k - 1].tpi.den, t.tpi.num, t.tpi.den)) << what;
    }
  }
}

TEST(LatheThreads, EqualPlainEnumerationOnRandomSets) {
  std::mt19937 rng(18);
  const auto upto = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  for (int round = 0; round < 300; ++round) {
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
    // Pinned pairs now and then, their counts often the loose gears' too.
    if (upto(3) == 0) {
      const int pairs = 1 + upto(2);
      for (int k = 0; k < pairs; ++k) {
        l.compound.push_back({static_cast<std::uint16_t>(20 + 5 * upto(6)),
                              static_cast<std::uint16_t>(upto(2) == 0 ? 127 : 20 + 5 * upto(6))});
      }
    }
    // A reduction or a gearbox now and then, the chart's threads often
    // meeting each other.
    if (upto(4) == 0) {
      l.reduction = upto(2) == 0 ? lathe::Train{2, {24, 48, 0, 0}, -1}
                                 : lathe::Train{4, {20, 45, 30, 35}, -1};
    } else if (upto(3) == 0) {
      l.hasbox = true;
      const int positions = 1 + upto(4);
      // Now and then positions a millionth apart: threads of distinct
      // positions nearly meet.
      const bool near = upto(3) == 0;
      for (int p = 0; p < positions; ++p) {
        const auto whole = static_cast<std::uint64_t>(4 + upto(12));
        const std::uint64_t num = near ? whole * 1000000 + static_cast<std::uint64_t>(p) : whole;
        const std::uint64_t den = near ? 1000000 : 1;
        const std::uint64_t g = std::gcd(num, den);
        l.box.tpi.push_back(lathe::Rational{num / g, den / g});
        l.box.labels.push_back(std::to_string(l.box.tpi.back().num));
      }
      if (upto(2) == 0) {
        l.box.input = lathe::Train{2, {static_cast<std::uint16_t>(20 + 5 * upto(6)), 40, 0, 0}, -1};
      } else {
        l.box.input = lathe::Train{4, {40, 30, 60, 50}, -1};
      }
    }
    expect_enumerated(l, "round " + std::to_string(round));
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
    expect_enumerated(l, r.extra);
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
// the chart was made with, and each position with that train as fitted
// (its gears are on the lathe, in the set or not); two positions that meet
// give one thread.
TEST(LatheThreads, GearboxPositions) {
  const lathe::Lathe box =
      read("gears = [40, 20]\nstages = 1\n[gearbox]\nthreads = [8, 16]\ninput = [40, 40]\n");
  std::vector<std::string> got;
  for (const lathe::Thread &t : lathe::threads(box)) {
    got.push_back(std::to_string(t.tpi.num) + "/" + std::to_string(t.tpi.den) + " " +
                  lathe::traintext(box, t.train) + " " + std::to_string(t.trains) +
                  (t.fitted ? " fitted" : ""));
  }
  // 8 and 16 as fitted, at 40/20 (half the lead: twice the tpi) and at 20/40.
  const std::vector<std::string> want = {
      "4/1 chart 8, A 40 D 20 1", "8/1 chart 8, A 40 D 40 2 fitted",
      "16/1 chart 16, A 40 D 40 2 fitted", "32/1 chart 16, A 20 D 40 1"};
  EXPECT_EQ(got, want);
  // A data line names the train by its tooth counts, then the position.
  EXPECT_EQ(lathe::datatext(box, lathe::threads(box)),
            "Threads of a lathe, cut by its change gears\nSTARTOFDATA\ntpi\n"
            "4 ; 40-20 at chart 8\n8 ; 40-40 at chart 8\n16 ; 40-40 at chart 16\n"
            "32 ; 20-40 at chart 16\nENDOFDATA\n");
  const lathe::Lathe metric =
      read("gears = [127, 100]\nstages = 1\n[gearbox]\npitches = [1.25]\ninput = [127, 100]\n");
  const std::vector<lathe::Thread> m = lathe::threads(metric);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].mm, 1.25);
  EXPECT_EQ(lathe::traintext(metric, m[0].train), "chart 1.25 mm, A 127 D 100");
}

// Chart positions as the chart gives them, whatever their size: no
// exponent in the list, the data file or a setup.
TEST(LatheThreads, ChartPositionsInPlainDecimals) {
  const lathe::Lathe box = read(
      "gears = [20, 40]\nstages = 1\n[gearbox]\nthreads = [8, 10, 11.5, 20, 40, 80, 160, 0.0625]\n"
      "input = [20, 40]\n");
  const std::vector<lathe::Thread> list = lathe::threads(box);
  std::vector<std::string> fitted;
  for (const lathe::Thread &t : list) {
    if (t.fitted) fitted.push_back(lathe::traintext(box, t.train));
  }
  const std::vector<std::string> want = {"chart 0.0625, A 20 D 40", "chart 8, A 20 D 40",
                                         "chart 10, A 20 D 40",     "chart 11.5, A 20 D 40",
                                         "chart 20, A 20 D 40",     "chart 40, A 20 D 40",
                                         "chart 80, A 20 D 40",     "chart 160, A 20 D 40"};
  EXPECT_EQ(fitted, want);
  const std::string all = lathe::listtext(box, list) + lathe::datatext(box, list) +
                          lathe::setupstext(box, *lathe::nearest(list, 160.0));
  EXPECT_EQ(all.find("e+"), std::string::npos) << all;
  EXPECT_EQ(all.find("e-"), std::string::npos) << all;
  struct Row {
    std::uint64_t num, den;
    const char *text;
  };
  const Row rows[] = {{160, 1, "160"},
                      {23, 2, "11.5"},
                      {1, 16, "0.0625"},
                      {123457, 100000, "1.23457"},
                      {1, 3, "0.33333333333333333"},
                      {2, 3, "0.66666666666666667"},
                      {1999999999999999999, 1000000000000000000, "2"}};
  for (const Row &r : rows) {
    EXPECT_EQ(lathe::decimaltext(lathe::Rational{r.num, r.den}), r.text) << r.text;
  }
}

// Every setup of a thread, simplest first: the lever alone, then fewest
// gears, fewest teeth, the set's order, the lowest chart position.
TEST(LatheThreads, SetupsSimplestFirst) {
  const lathe::Lathe box =
      read("gears = [30, 20, 40, 60]\n[gearbox]\nthreads = [8, 16, 24, 48]\ninput = [20, 40]\n");
  const std::vector<lathe::Thread> list = lathe::threads(box);
  const lathe::Thread *eight = lathe::nearest(list, 8.1);
  ASSERT_NE(eight, nullptr);
  ASSERT_EQ(eight->tpi.num, 8u);
  ASSERT_EQ(eight->tpi.den, 1u);
  EXPECT_TRUE(eight->fitted);
  EXPECT_EQ(lathe::traintext(box, eight->train), "chart 8, A 20 D 40");
  std::vector<std::string> got;
  for (const lathe::Setup &s : lathe::setups(box, eight->tpi)) {
    got.push_back(lathe::traintext(box, s.train) + (s.fitted ? " fitted" : ""));
  }
  ASSERT_GE(got.size(), 4u);
  EXPECT_EQ(got[0], "chart 8, A 20 D 40 fitted");
  // At 24 the chart's 20/40 makes 12 tpi of ratio 1: 12 * 20/30 is 8.
  EXPECT_EQ(got[1], "chart 24, A 30 D 20");
  EXPECT_EQ(got.size(), eight->trains);
  // Each setup cuts the thread, and none is twice.
  const std::set<std::string> once(got.begin(), got.end());
  EXPECT_EQ(once.size(), got.size());
  for (const lathe::Thread &t : list) EXPECT_EQ(lathe::setups(box, t.tpi).size(), t.trains);
  // Without a gearbox nothing is as fitted.
  const lathe::Lathe plain = read("leadscrew = \"8 tpi\"\ngears = [20, 40, 40]\n");
  for (const lathe::Thread &t : lathe::threads(plain)) {
    EXPECT_FALSE(t.fitted);
    EXPECT_EQ(lathe::setups(plain, t.tpi).size(), t.trains);
  }
}

// Exact at every size: large primes beside six-digit pitches, in a chart,
// a lead screw and the chart's own train, where a thread's terms pass 2^55.
TEST(LatheThreads, ExactAtEverySize) {
  const std::string primes = "gears = [367, 373, 379, 383, 389, 397]\n";
  const char *rows[] = {
      "[gearbox]\npitches = [1.23457]\ninput = [397, 389, 383, 379]\n",
      "[gearbox]\nthreads = [123.457, 9.87653]\ninput = [397, 389, 383, 379]\n",
      "leadscrew = \"1.23457 mm\"\n",
      "leadscrew = \"9.87653 tpi\"\nreduction = [397, 389, 383, 379]\n",
      "leadscrew = \"1.23457 mm\"\nreduction = [389, 397]\ncompound = [[367, 401]]\n",
  };
  bool wide = false;
  for (const char *r : rows) {
    const std::string text = primes + r;
    lathe::Lathe l;
    lathe::Problem p;
    if (!lathe::readlathe(text, l, p)) {
      // 401 teeth are beyond a gear's: the pinned pair of 367 with 373 instead.
      std::string fixed = text;
      fixed.replace(fixed.find("401"), 3, "373");
      l = read(fixed);
    }
    expect_enumerated(l, r);
    for (const lathe::Thread &t : lathe::threads(l)) {
      wide = wide || t.tpi.num >> 55 != 0 || t.tpi.den >> 55 != 0;
    }
  }
  EXPECT_TRUE(wide);
}

// A set large enough that each part of the merge holds many products of
// many positions, some of them of one thread and many of one key: inch
// and metric positions, a fit rule, a pinned pair.
TEST(LatheThreads, ManyPositionsMergedAsThePlainEnumeration) {
  expect_enumerated(
      read("gears = [20, 24, 30, 35, 40, 45, 48, 50, 56, 60, 63, 72, 127]\nclearance = 10\n"
           "compound = [[20, 127]]\n[gearbox]\n"
           "threads = [4, 4.5, 5, 6, 7, 8, 9, 10, 11, 11.5, 12, 13, 14, 16, 18, 19, 20, 24]\n"
           "input = [40, 40]\n"),
      "inch chart");
  expect_enumerated(
      read("gears = [20, 24, 30, 35, 40, 45, 48, 50, 56, 60, 63, 72, 127]\n[gearbox]\n"
           "pitches = [0.5, 0.7, 0.75, 0.8, 1, 1.25, 1.5, 1.75, 2, 2.5, 3, 3.5]\n"
           "input = [60, 127]\n"),
      "metric chart");
}

// Two positions whose threads are distinct fractions that round to one
// double: 91.1215 through 259 381 / 278 352 and 89.6079 through its
// reciprocal, apart by about 2^-53 of either. Both are listed, in exact
// order, each with its own setups.
TEST(LatheThreads, DistinctThreadsOfOneDoubleBothListed) {
  const lathe::Lathe l = read(
      "gears = [259, 278, 352, 381]\n[gearbox]\n"
      "threads = [91.1215, 89.6079]\ninput = [20, 40]\n");
  expect_enumerated(l, "one double");
  const std::vector<lathe::Thread> list = lathe::threads(l);
  const lathe::Thread *low = find(list, 88424179641, 1957120000);
  const lathe::Thread *high = find(list, 557299094, 12334875);
  ASSERT_NE(low, nullptr);
  ASSERT_NE(high, nullptr);
  EXPECT_EQ(low->value, high->value);
  EXPECT_EQ(high - low, 1);
  EXPECT_TRUE(lathe::less(low->tpi, high->tpi));
  EXPECT_EQ(lathe::traintext(l, low->train), "chart 89.6079, A 278 B 259 C 352 D 381");
  EXPECT_EQ(lathe::traintext(l, high->train), "chart 91.1215, A 259 B 278 C 381 D 352");
  // Neither thread takes the other's setups.
  for (const auto &[t, chart] :
       {std::make_pair(low, "chart 89.6079,"), std::make_pair(high, "chart 91.1215,")}) {
    const std::vector<lathe::Setup> setups = lathe::setups(l, t->tpi);
    EXPECT_EQ(setups.size(), t->trains);
    for (const lathe::Setup &s : setups) {
      EXPECT_EQ(lathe::traintext(l, s.train).rfind(chart, 0), 0u) << lathe::traintext(l, s.train);
    }
  }
}

// A list that would pass its bound is refused before it is made, with how
// many threads it would have: 40 gears, compound, a 64-position chart.
TEST(LatheThreads, RefusesAListBeyondItsBound) {
  std::string text = "gears = [";
  for (int k = 0; k < 40; ++k) text += (k > 0 ? ", " : "") + std::to_string(20 + 3 * k);
  text += "]\n[gearbox]\ninput = [40, 40]\nthreads = [";
  for (int k = 0; k < 64; ++k) text += (k > 0 ? ", " : "") + std::to_string(4 + k);
  const lathe::Lathe l = read(text + "]\n");
  std::vector<lathe::Thread> list{lathe::Thread{}};
  std::uint64_t most = 0;
  EXPECT_FALSE(lathe::threads(l, list, most));
  EXPECT_TRUE(list.empty());
  EXPECT_GT(most, lathe::maxlist);
  const std::string line = lathe::toolongline(most);
  EXPECT_NE(line.find(std::to_string(most)), std::string::npos) << line;
  EXPECT_NE(line.find("tpi_min"), std::string::npos) << line;
  EXPECT_TRUE(lathe::threads(l).empty());
  // The same lathe narrowed to a range is listed.
  lathe::Lathe narrow = l;
  narrow.tpimin = 10.0;
  narrow.tpimax = 10.5;
  EXPECT_TRUE(lathe::threads(narrow, list, most));
  EXPECT_FALSE(list.empty());
  EXPECT_EQ(lathe::listing(text + "]\n").ok, false);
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
  expect_enumerated(l, "large terms");
  const std::vector<lathe::Thread> list = lathe::threads(l);
  // One thread that many trains at several positions cut.
  const lathe::Thread *t = find(list, 17269800529, 29486200000);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(lathe::traintext(l, t->train), "chart 1.13579, A 32 D 16");
  EXPECT_EQ(t->trains, 63u);
}

// A lead screw of terms far beyond any file's: every thread listed, its
// terms past 2^55 exact.
TEST(LatheThreads, TermsBeyondAnyFileListedExactly) {
  for (const std::uint64_t lead : {(std::uint64_t{1} << 45) - 1, (std::uint64_t{1} << 47) + 1}) {
    lathe::Lathe l;
    l.gears = {23, 29, 31, 37};
    l.leadscrew = lathe::Rational{lead, 1};
    expect_enumerated(l, "lead " + std::to_string(lead));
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
