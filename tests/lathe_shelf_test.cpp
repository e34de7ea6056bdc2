// The shelf of standard threads in the lathe file: what it reads and
// refuses, how its threads join the lathe's in the list, the data file and
// the ranking, and the ranking with nesting against a plain search.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "lathe/lathe.h"
#include "lathe/standards.h"
#include "lathe_read.h"

namespace {

// Returns the lathe even when the text is faulty: the fault is recorded as a failed expectation
// and the test goes on with whatever was read.
constexpr auto read = &testing_support::readlathe;

// Keeps the shelf's order and the spelling it holds, so comparing the result checks the order of
// the threads as well as which they are.
std::vector<std::string> designations(const lathe::Lathe &l) {
  std::vector<std::string> out;
  for (const lathe::Shelved &s : l.shelf) out.push_back(s.designation);
  return out;
}

TEST(Shelf, ReadsTapsAndSeries) {
  struct Row {
    const char *text;
    // The designations expected, in shelf order; an empty list marks a text that must be refused.
    std::vector<std::string> shelf;
  };
  // In the first row "M5" is the same thread as "M5x0.8" and adds nothing; outer blanks are
  // trimmed, while inner blanks and case stay as typed. In the second, 2BA is already there from
  // the taps, so the series adds only 0BA, 1BA and 3BA, whose 6 mm and 4.1 mm ends lie on the
  // limits. The third differs from accepted input in "3/8 in": a diameter is a decimal number, not
  // a fraction.
  const Row rows[] = {
      // As the file names them, each thread once.
      {"taps = [\"M5x0.8\", \" m4 x 0.7 \", \"1/4-28\", \"M5\"]\n",
       {"M5x0.8", "m4 x 0.7", "1/4-28"}},
      // A series within the diameters, inclusive, after the taps.
      {"taps = [\"2BA\"]\nseries = [\"BA\"]\ndiameter = [\"4.1 mm\", \"6 mm\"]\n",
       {"2BA", "0BA", "1BA", "3BA"}},
      {"series = [\"UNF\"]\ndiameter = [\"0.25 in\", \"3/8 in\"]\n", {}},
      {"series = [\"UNF\", \"ME 40\"]\ndiameter = [\"0.25 in\", \"0.3125in\"]\n",
       {"1/4-28 UNF", "5/16-24 UNF", "1/4x40 ME", "9/32x40 ME", "5/16x40 ME"}},
  };
  for (const Row &r : rows) {
    lathe::Lathe l;
    lathe::Problem p;
    if (r.shelf.empty()) {
      EXPECT_FALSE(lathe::readlathe(r.text, l, p)) << r.text;
      continue;
    }
    // Read a second time through the helper, so that an unexpected fault is printed with its
    // message.
    l = read(r.text);
    EXPECT_EQ(designations(l), r.shelf) << r.text;
    // None of these texts has gears: a shelf is a complete file by itself.
    EXPECT_TRUE(l.gears.empty());
  }
}

TEST(Shelf, FaultsNameTheLineAndTheKey) {
  struct Row {
    const char *text;
    // The whole line as printed, file name, line number and final newline included.
    const char *message;
  };
  const Row rows[] = {
      {"taps = [\"M5x0.8\",\n  \"M5x0.9\"]\n",
       "f.toml:2: taps: each must be a standard thread in quotes, as shops write it: \"M5\", "
       "\"M5x0.5\", \"1/4-28 UNF\", \"#10-32\", \"3/8 BSW\", \"2BA\", \"1/4x40 ME\"\n"},
      {"series = [\"UNF\", \"UNK\"]\n",
       "f.toml:1: series: each must be a series in quotes: \"ISO metric coarse\", \"ISO metric "
       "fine\", \"UNC\", \"UNF\", \"UNEF\", \"BSW\", \"BSF\", \"BA\", \"ME 32\" or \"ME 40\"\n"},
      {"taps = [\"M5\"]\ndiameter = [\"3 mm\", \"12 mm\"]\n",
       "f.toml:2: diameter: goes with series: the diameters of the series kept\n"},
      {"series = [\"BA\"]\ndiameter = [\"3 mm\"]\n",
       "f.toml:2: diameter: must be the least and the largest diameter, such as [\"3 mm\", \"12 "
       "mm\"]\n"},
      {"series = [\"BA\"]\ndiameter = [\"6 mm\", \"3 mm\"]\n",
       "f.toml:2: diameter: the largest is below the least\n"},
      {"series = [\"BA\"]\ndiameter = [\"3 cm\", \"6 mm\"]\n",
       "f.toml:2: diameter: must be a length in mm or in, in quotes, such as \"3 mm\" or \"0.5 "
       "in\"\n"},
      {"taps = [\"M5\"]\nnest = \"inside\"\n",
       "f.toml:2: nest: must be \"through\", \"sleeve\" or \"none\"\n"},
      {"taps = [\"M5\"]\nnest_clearance = 0.1\n",
       "f.toml:2: nest_clearance: must be a length in mm or in, in quotes, such as \"3 mm\" or "
       "\"0.5 in\"\n"},
      {"taps = [\"M5\"]\nbuy = [130, 10]\n", "f.toml:2: buy: the most is below the fewest\n"},
      {"taps = [\"M5\"]\nbuy = [10, 500]\n",
       "f.toml:2: buy: a tooth count is a whole number from 8 to 400\n"},
      // Lathe keys without the gears are no shelf alone.
      {"taps = [\"M5\"]\nleadscrew = \"16 tpi\"\n",
       "f.toml: gears: missing: the tooth counts of the set\n"},
      {"nest = \"none\"\n", "f.toml: gears: missing: the tooth counts of the set\n"},
  };
  for (const Row &r : rows) {
    lathe::Lathe l;
    lathe::Problem p;
    EXPECT_FALSE(lathe::readlathe(r.text, l, p)) << r.text;
    // The reader knows only the text; the file name in the message is the one given here.
    EXPECT_EQ(lathe::problemline("f.toml", p), r.message) << r.text;
  }
}

// A lathe with a shelf: one ascending list, the standard threads named by
// their designations in the list and as the data file's remarks.
TEST(Shelf, JoinsTheLathesThreads) {
  // The two gears cut 16 x 20 / 40 = 8 tpi with 40 at A, and 16 x 40 / 20 = 32 tpi with 20 at A.
  // The taps, 16, 20 and 25.4 / 0.8 = 31.75 tpi, all fall between, so the list is right only if
  // both kinds are merged by pitch rather than appended.
  const lathe::Lathe l = read(
      "name = \"bench\"\nleadscrew = \"16 tpi\"\ngears = [20, 40]\nstages = 1\n"
      "taps = [\"3/8-16\", \"M5x0.8\", \"1/4-20 UNC\"]\n");
  const std::vector<lathe::Thread> list = lathe::allthreads(l);
  EXPECT_EQ(lathe::listtext(l, list),
            "bench: 5 threads, 3 of them taps and dies\n"
            "    8.0000 tpi    3.1750 mm  A 40 D 20  (1 train)\n"
            "   16.0000 tpi    1.5875 mm  3/8-16  (tap and die, 0.3750 in)\n"
            "   20.0000 tpi    1.2700 mm  1/4-20 UNC  (tap and die, 0.2500 in)\n"
            "   31.7500 tpi    0.8000 mm  M5x0.8  (tap and die, 5.000 mm)\n"
            "   32.0000 tpi    0.7937 mm  A 20 D 40  (1 train)\n");
  // Index 2 is 1/4-20 UNC only because the list ascends: 8, 16, 20.
  EXPECT_EQ(
      lathe::setupstext(l, list[2]),
      "20.0000 tpi 1.2700 mm: 1/4-20 UNC, a tap and die of the shelf, no setup of the gears\n");
  EXPECT_EQ(lathe::datatext(l, list),
            "Threads of bench, cut by its change gears or its taps and dies\n"
            "STARTOFDATA\ntpi\n8 ; 40-20\n16 ; 3/8-16\n20 ; 1/4-20 UNC\n"
            "31.75 ; M5x0.8\n32 ; 20-40\nENDOFDATA\n");
}

// Published pairs, ranked from a shelf alone: 0.1 mm a turn from M5x0.8
// and M4x0.7 with about 0.07 mm, 168 tpi from 1/4-28 in 3/8-24 with about
// 0.040 in; 1/4-20 with 1/4-28 (70 tpi) does not nest through.
TEST(Shelf, PublishedPairsRank) {
  // Each row is a shelf, the pitch asked for, and text that must appear somewhere in the output.
  struct Row {
    const char *taps;
    const char *pitch;
    const char *lines;  // the first ranked pair's lines
  };
  // With c and f the threads per inch, the effective pitch is c f / (f - c): 24 x 28 / 4 = 168.
  // For M5x0.8 with M4x0.7 the factors are 0.8 / 0.1 = 8 and 0.7 / 0.1 = 7, which is why a 0.1 %
  // pitch error moves the travel by 0.8 % or -0.7 %. The lengths follow from them too: 8 x 0.25 +
  // 0.375 = 2.375 in and 7 x 0.25 + 0.25 = 2.000 in. The third row's threads share one diameter,
  // so neither passes through the other and no pair is left.
  const Row rows[] = {
      // M6's nut is too small for M5.
      {"\"M5x0.8\", \"M4x0.7\", \"M6\"", "0.1 mm",
       "(1 pair of standard threads that do not nest through left out)\n"
       "  1. effective pitch 254.000 tpi, error 0.000 tpi\n"
       "     coarse     31.750 tpi =    0.800 mm/thrd  length   2.375 in  M5x0.8\n"
       "     fine       36.286 tpi =    0.700 mm/thrd  length   2.000 in  M4x0.7\n"
       "     nests through with 0.067 mm = 0.0026 in radial clearance\n"
       "     a pitch error of 0.1 % in the coarse thread moves the travel by 0.800 %,\n"
       "     in the fine thread by -0.700 %\n"},
      {"\"1/4-28\", \"3/8-24\"", "168",
       "  1. effective pitch 168.000 tpi, error 0.000 tpi\n"
       "     coarse     24.000 tpi =    1.058 mm/thrd  length   2.125 in  3/8-24\n"
       "     fine       28.000 tpi =    0.907 mm/thrd  length   1.750 in  1/4-28\n"
       "     nests through with 1.015 mm = 0.0399 in radial clearance\n"
       "     a pitch error of 0.1 % in the coarse thread moves the travel by 0.700 %,\n"
       "     in the fine thread by -0.600 %\n"},
      {"\"1/4-20\", \"1/4-28\"", "70",
       "(1 pair of standard threads that do not nest through left out)\n"
       "\nNo pair of the available threads was found.\n"},
  };
  for (const Row &r : rows) {
    const lathe::Lathe l = read(std::string("taps = [") + r.taps + "]\n");
    // The pitch of 0 is a placeholder that readpitch fills below: "0.1 mm" becomes 25.4 / 0.1 =
    // 254 tpi, while a bare "168" is already in tpi.
    lathe::Ask ask{0.0, 1, 0.375, 0.25, 0.25};
    ASSERT_TRUE(lathe::readpitch(r.pitch, ask.epitch));
    const std::string text = lathe::pairtext(l, lathe::allthreads(l), ask);
    EXPECT_NE(text.find(r.lines), std::string::npos) << text;
  }
  // Without nesting, 1/4-20 with 1/4-28 is the 70 tpi pair.
  const lathe::Lathe l = read("taps = [\"1/4-20\", \"1/4-28\"]\nnest = \"none\"\n");
  // 20 x 28 / (28 - 20) = 70, the same pair that the last row above leaves out.
  const lathe::Ask ask{70.0, 1, 0.375, 0.25, 0.25};
  const std::string text = lathe::pairtext(l, lathe::allthreads(l), ask);
  EXPECT_NE(text.find("  1. effective pitch 70.000 tpi, error 0.000 tpi\n"), std::string::npos)
      << text;
  // With nesting off no pair is dropped, so the note counting dropped pairs must not appear
  // either.
  EXPECT_EQ(text.find("left out"), std::string::npos) << text;
}

// The JSON document names each standard thread and gives its diameter; a
// pair of two its clearance and both the factors of how errors carry.
TEST(Shelf, JsonNamesStandardThreads) {
  const lathe::Lathe l = read("taps = [\"M5x0.8\", \"M4x0.7\"]\n");
  const lathe::Ask ask{254.0, 1, 0.375, 0.25, 0.25};
  const std::string json = lathe::pairjson(l, lathe::allthreads(l), ask);
  // The clearance is radial: the M5x0.8 nut's basic minor diameter, about 4.134 mm, less the 4 mm
  // screw, halved, gives 0.067 mm. Both factors are written without a sign here, although the text
  // output shows the fine thread's effect as negative.
  for (const char *part : {
           "\"designation\": \"M5x0.8\", \"diameter_mm\": 5,",
           "\"designation\": \"M4x0.7\", \"diameter_mm\": 4,",
           "\"clearance_mm\": 0.0669872, \"factors\": {\"coarse\": 8, \"fine\": 7}}",
       }) {
    EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
  }
  // Without nesting there is no clearance to give.
  const lathe::Lathe none = read("taps = [\"M5x0.8\", \"M4x0.7\"]\nnest = \"none\"\n");
  EXPECT_EQ(lathe::pairjson(none, lathe::allthreads(none), ask).find("clearance_mm"),
            std::string::npos);
}

// On random shelves, with and without a lathe: the ranking with nesting is
// the exact ranking of every pair that nests, worked out pair by pair.
TEST(Shelf, RankingWithNestingIsThePlainSearch) {
  // A fixed seed gives the same shelves on every run, and each failure prints the file text that
  // caused it.
  std::mt19937 rng(29);
  const std::vector<lathe::Standard> &all = lathe::standards();
  const char *nests[] = {"through", "sleeve", "none"};
  const double pitches[] = {20.0, 100.0, 168.0, 254.0, 1000.0};
  for (int round = 0; round < 300; ++round) {
    std::string text = "taps = [";
    // From 2 to 15 draws, with repeats possible. A repeated thread is shelved once, so a shelf may
    // hold fewer threads than were drawn, even a single one with no pair at all.
    const int taps = 2 + static_cast<int>(rng() % 14);
    for (int k = 0; k < taps; ++k) {
      text += (k ? ", \"" : "\"") + all[rng() % all.size()].designation + "\"";
    }
    text += "]\nnest = \"" + std::string(nests[rng() % 3]) + "\"\n";
    if (rng() % 2 == 0) text += "nest_clearance = \"0.1 mm\"\n";
    // About half of the rounds add a lathe, so that the list mixes cut threads with standard ones.
    if (rng() % 2 == 0) text += "leadscrew = \"16 tpi\"\ngears = [20, 30, 57, 127]\nstages = 1\n";
    const lathe::Lathe l = read(text);
    const std::vector<lathe::Thread> list = lathe::allthreads(l);
    const lathe::Ask ask{pitches[rng() % 5], 1 + rng() % 12, 0.375, 0.25, 0.25};

    std::vector<std::pair<std::size_t, std::size_t>> nesting;
    for (std::size_t i = 0; i < list.size(); ++i) {
      // The list ascends in tpi, so i is the coarse thread and j the fine one.
      for (std::size_t j = i + 1; j < list.size(); ++j) {
        const lathe::Standard *a = lathe::standardof(l, list[i]);
        const lathe::Standard *b = lathe::standardof(l, list[j]);
        // A null standard marks a thread cut by the gears, which is under no nesting rule; only a
        // pair of two standard threads can be turned down. The null tests must come first, as fit
        // takes both by reference.
        if (a == nullptr || b == nullptr || lathe::fit(*a, *b, l.nest, l.nestleast).nests) {
          nesting.emplace_back(i, j);
        }
      }
    }
    const std::vector<lathe::Ranked> plain = lathe::rankexact(list, ask, nesting);
    const std::vector<lathe::Ranked> ranked = lathe::nestedpairs(l, list, ask);
    // Stops here on a mismatch, because the loop below indexes both lists by the one size.
    ASSERT_EQ(ranked.size(), plain.size()) << text;
    for (std::size_t k = 0; k < ranked.size(); ++k) {
      EXPECT_EQ(ranked[k].coarse, plain[k].coarse) << text;
      EXPECT_EQ(ranked[k].fine, plain[k].fine) << text;
      // Compared with no tolerance: both rankings must arrive at the very same double.
      EXPECT_EQ(ranked[k].err, plain[k].err) << text;
    }
  }
}

}  // namespace

namespace {

// What --buy finds, against a plain loop that adds each candidate in turn,
// lists the threads again and ranks every pair that nests.
struct Found {
  // The tooth count of an added gear, or 0 when the addition is a thread.
  int gear;
  // The designation of an added thread, or empty when the addition is a gear.
  std::string thread;
  double err;
  // Positions in the list made with the addition in it, not in the lathe's present list, since one
  // more thread shifts those after it.
  std::size_t coarse, fine;
};

// Tries each gear, then each thread, on a copy of the lathe with just that one added, keeps those
// that beat the present best pair, and returns at most five, the smallest error first.
std::vector<Found> plainbuy(const lathe::Lathe &l, const lathe::Ask &ask) {
  lathe::Ask one = ask;
  one.count = 1;
  // Lists the threads afresh each time, since one gear can bring many new trains. The result is
  // empty if no pair nests.
  const auto best = [&](const lathe::Lathe &with) {
    const std::vector<lathe::Thread> list = lathe::allthreads(with);
    return lathe::nestedpairs(with, list, one);
  };
  const std::vector<lathe::Ranked> now = best(l);
  std::vector<Found> found;
  const auto add = [&](const lathe::Lathe &with, int gear, const std::string &thread) {
    const std::vector<lathe::Ranked> pair = best(with);
    // The error must be strictly smaller, so an addition that only equals the present best is not
    // reported. If nothing pairs now, any pair at all is a gain.
    if (!pair.empty() && (now.empty() || pair.front().err < now.front().err)) {
      found.push_back(
          Found{gear, thread, pair.front().err, pair.front().coarse, pair.front().fine});
    }
  };
  // Both ends of the range are tried. A shelf without gears skips the loop, since one gear alone
  // makes no lathe of it.
  for (int teeth = l.buymin; teeth <= l.buymax && !l.gears.empty(); ++teeth) {
    // A count already in the set is passed over, so a second copy of a gear is never proposed.
    if (std::find(l.gears.begin(), l.gears.end(), teeth) != l.gears.end()) continue;
    lathe::Lathe with = l;
    with.gears.push_back(static_cast<std::uint16_t>(teeth));
    add(with, teeth, "");
  }
  for (const lathe::Standard &s : lathe::standards()) {
    // A thread is a candidate if its series is listed in the file or some thread on the shelf
    // belongs to that series: M5x0.8 alone brings in the rest of its own series.
    bool named = std::find(l.series.begin(), l.series.end(), s.series) != l.series.end();
    bool on = false;
    for (const lathe::Shelved &h : l.shelf) {
      named = named || h.standard->series == s.series;
      // Compares addresses, not designations: a shelved thread points into the same table this
      // loop walks, however the file spelled it.
      on = on || h.standard == &s;
    }
    if (!named || on) continue;
    lathe::Lathe with = l;
    with.shelf.push_back(lathe::Shelved{s.designation, &s});
    add(with, 0, s.designation);
  }
  // Stable, so equal errors keep the order in which they were tried: gears by rising tooth count,
  // then threads in table order. An unstable sort could pick a different five when errors tie.
  std::stable_sort(found.begin(), found.end(),
                   [](const Found &a, const Found &b) { return a.err < b.err; });
  if (found.size() > 5) found.resize(5);
  return found;
}

TEST(Buy, TheFiveBestAdditionsOfAPlainLoop) {
  const std::string mini =
      "leadscrew = \"16 tpi\"\ngears = [20, 30, 35, 40, 40, 45, 50, 55, 57, 60, 65, 80]\n"
      "clearance = 20\ntpi_min = 16\ntpi_max = 32\n";
  struct Row {
    std::string file;
    double pitch;
  };
  // The buy row narrows the gears tried to 100 to 130 teeth; the others keep the range the reader
  // sets when the key is absent.
  const Row rows[] = {
      {mini, 254.0},
      {mini, 1000.0},
      {mini, 1234.5},
      {mini + "buy = [100, 130]\n", 254.0},
      // A lathe with a shelf: gears and taps and dies to buy.
      {mini + "taps = [\"M5x0.8\", \"M4x0.7\", \"M6\", \"1/4-28\", \"2BA\"]\n", 500.0},
      // A shelf alone, nesting through and as a sleeve.
      {"taps = [\"M5x0.8\", \"M8\", \"1/4-28\", \"3/8-24\"]\nnest_clearance = \"0.1 mm\"\n", 150.0},
      {"taps = [\"M5x0.8\", \"M8\", \"1/4-28\", \"3/8 BSW\"]\nnest = \"sleeve\"\n", 420.0},
  };
  for (const Row &r : rows) {
    const lathe::Lathe l = read(r.file);
    const lathe::Ask ask{r.pitch, 10, 0.375, 0.25, 0.25};
    const std::vector<Found> plain = plainbuy(l, ask);
    // The 5 here must match the cut in plainbuy, or the sizes below differ.
    const std::vector<lathe::Addition> fast = lathe::additions(l, lathe::allthreads(l), ask, 5);
    ASSERT_EQ(fast.size(), plain.size()) << r.file << r.pitch;
    // Keeps a row from passing merely because both sides found nothing.
    EXPECT_FALSE(plain.empty()) << r.file << r.pitch;
    for (std::size_t k = 0; k < fast.size(); ++k) {
      EXPECT_EQ(fast[k].gear, plain[k].gear) << r.file << r.pitch << " #" << k;
      // An added gear has a null thread, which stands for the empty name in the plain loop's
      // result.
      EXPECT_EQ(fast[k].thread == nullptr ? "" : fast[k].thread->designation, plain[k].thread)
          << r.file << r.pitch << " #" << k;
      EXPECT_EQ(fast[k].pair.err, plain[k].err) << r.file << r.pitch << " #" << k;
      EXPECT_EQ(fast[k].pair.coarse, plain[k].coarse) << r.file << r.pitch << " #" << k;
      EXPECT_EQ(fast[k].pair.fine, plain[k].fine) << r.file << r.pitch << " #" << k;
    }
  }
}

// A published row: a 127 turns the mini lathe's 0.019 tpi miss of 0.1 mm
// a turn into an exact pair.
TEST(Buy, TheTranslatingGearFirst) {
  const lathe::Lathe l = read(
      "leadscrew = \"16 tpi\"\ngears = [20, 30, 35, 40, 40, 45, 50, 55, 57, 60, 65, 80]\n"
      "clearance = 20\ntpi_min = 16\ntpi_max = 32\n");
  const lathe::Ask ask{254.0, 10, 0.375, 0.25, 0.25};
  const std::string text = lathe::buytext(l, lathe::allthreads(l), ask);
  // Cuts the text before the second entry, so only the heading and the best addition are compared.
  // With 127 teeth at D the pitches are 16 x 127 x 50 / (80 x 45) = 28.222 tpi, or 0.9 mm, and 16
  // x 127 x 50 / (80 x 40) = 31.75 tpi, or 0.8 mm; they differ by exactly 0.1 mm a turn.
  EXPECT_EQ(text.substr(0, text.find("  2. ")),
            "\nWhat to buy for 254.000 tpi: the best pair now is 0.019 tpi off\n"
            "  1. a gear of 127 teeth: error 0.000 tpi, effective pitch 254.000 tpi\n"
            "     coarse     28.222 tpi =    0.900 mm/thrd  A 80 B 50 C 45 D 127\n"
            "     fine       31.750 tpi =    0.800 mm/thrd  A 80 B 50 C 40 D 127\n");
  const std::string json = lathe::buyjson(l, lathe::allthreads(l), ask);
  EXPECT_NE(json.find("\"buy\": [\n    {\"gear\": 127, \"error_tpi\": 0,\n     \"pair\": {"),
            std::string::npos)
      << json;
}

}  // namespace
