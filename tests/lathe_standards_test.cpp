// The standard threads: their diameters against the series' published
// tables, the forms shops write them in, how two of them nest, and how a
// pitch error carries into the travel.
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "lathe/lathe.h"
#include "lathe/standards.h"

namespace {

// Typed from the tables of ISO 724, ASME B1.1, BS 84, BS 93 and the model
// engineer's series, in the unit and to the digits they print: the major
// diameter, the basic minor diameter of the nut (D1) and of the screw (d3;
// the same for Whitworth and BA forms), the pitch in tpi as num / den.
TEST(Standards, DiametersMatchThePublishedTables) {
  // The designation is both the text looked up and the exact name the entry found must carry. The
  // inches flag gives the unit of the three diameters, whatever series the row belongs to.
  struct Row {
    const char *designation;
    bool inches;
    double major, nut, screw;
    // The tpi is 25.4 over the pitch in mm, in lowest terms because numerator and denominator are
    // compared separately: M5 has a pitch of 0.8 mm, and 25.4 / 0.8 = 31.75 = 127/4.
    std::uint64_t num, den;
  };
  // Several rows share a major diameter and differ in pitch, such as M8 with 508/25 and M8x1 with
  // 127/5, so a lookup that ignored the pitch would fail here.
  const Row rows[] = {
      {"M1", false, 1, 0.729, 0.693, 508, 5},
      {"M1.6", false, 1.6, 1.221, 1.171, 508, 7},
      {"M2", false, 2, 1.567, 1.509, 127, 2},
      {"M2.5", false, 2.5, 2.013, 1.948, 508, 9},
      {"M3", false, 3, 2.459, 2.387, 254, 5},
      {"M4", false, 4, 3.242, 3.141, 254, 7},
      {"M5", false, 5, 4.134, 4.019, 127, 4},
      {"M6", false, 6, 4.917, 4.773, 127, 5},
      {"M8", false, 8, 6.647, 6.466, 508, 25},
      {"M10", false, 10, 8.376, 8.160, 254, 15},
      {"M12", false, 12, 10.106, 9.853, 508, 35},
      {"M16", false, 16, 13.835, 13.546, 127, 10},
      {"M20", false, 20, 17.294, 16.933, 254, 25},
      {"M24", false, 24, 20.752, 20.319, 127, 15},
      {"M30", false, 30, 26.211, 25.706, 254, 35},
      {"M36", false, 36, 31.670, 31.093, 127, 20},
      {"M48", false, 48, 42.587, 41.866, 127, 25},
      {"M64", false, 64, 57.505, 56.639, 127, 30},
      {"M2.5x0.35", false, 2.5, 2.121, 2.071, 508, 7},
      {"M8x1", false, 8, 6.917, 6.773, 127, 5},
      {"M10x1.25", false, 10, 8.647, 8.466, 508, 25},
      {"M12x1.5", false, 12, 10.376, 10.160, 254, 15},
      {"M20x1.5", false, 20, 18.376, 18.160, 254, 15},
      {"M64x4", false, 64, 59.670, 59.093, 127, 20},
      {"#0-80 UNF", true, 0.0600, 0.0465, 0.0447, 80, 1},
      {"#1-72 UNF", true, 0.0730, 0.0580, 0.0560, 72, 1},
      {"#2-56 UNC", true, 0.0860, 0.0667, 0.0641, 56, 1},
      {"#4-40 UNC", true, 0.1120, 0.0849, 0.0813, 40, 1},
      {"#6-32 UNC", true, 0.1380, 0.1042, 0.0997, 32, 1},
      {"#10-24 UNC", true, 0.1900, 0.1449, 0.1389, 24, 1},
      {"#10-32 UNF", true, 0.1900, 0.1562, 0.1517, 32, 1},
      {"#12-24 UNC", true, 0.2160, 0.1709, 0.1649, 24, 1},
      {"1/4-20 UNC", true, 0.2500, 0.1959, 0.1887, 20, 1},
      {"1/4-28 UNF", true, 0.2500, 0.2113, 0.2062, 28, 1},
      {"1/4-32 UNEF", true, 0.2500, 0.2162, 0.2117, 32, 1},
      {"3/8-16 UNC", true, 0.3750, 0.3073, 0.2983, 16, 1},
      {"3/8-24 UNF", true, 0.3750, 0.3299, 0.3239, 24, 1},
      {"1/2-13 UNC", true, 0.5000, 0.4167, 0.4056, 13, 1},
      {"1/2-20 UNF", true, 0.5000, 0.4459, 0.4387, 20, 1},
      {"1-8 UNC", true, 1.0000, 0.8647, 0.8466, 8, 1},
      {"1-1/2-6 UNC", true, 1.5000, 1.3196, 1.2955, 6, 1},
      {"1-1/2-18 UNEF", true, 1.5000, 1.4399, 1.4318, 18, 1},
      {"1/8 BSW", true, 0.1250, 0.0930, 0.0930, 40, 1},
      {"1/4 BSW", true, 0.2500, 0.1860, 0.1860, 20, 1},
      {"3/8 BSW", true, 0.3750, 0.2950, 0.2950, 16, 1},
      {"1/2 BSW", true, 0.5000, 0.3933, 0.3933, 12, 1},
      {"3/4 BSW", true, 0.7500, 0.6219, 0.6219, 10, 1},
      {"1 BSW", true, 1.0000, 0.8399, 0.8399, 8, 1},
      {"1-1/2 BSW", true, 1.5000, 1.2866, 1.2866, 6, 1},
      {"1/4 BSF", true, 0.2500, 0.2007, 0.2007, 26, 1},
      {"3/8 BSF", true, 0.3750, 0.3110, 0.3110, 20, 1},
      {"1/2 BSF", true, 0.5000, 0.4200, 0.4200, 16, 1},
      {"1 BSF", true, 1.0000, 0.8719, 0.8719, 10, 1},
      {"0BA", false, 6.0, 4.80, 4.80, 127, 5},
      {"2BA", false, 4.7, 3.73, 3.73, 2540, 81},
      {"4BA", false, 3.6, 2.81, 2.81, 1270, 33},
      {"6BA", false, 2.8, 2.16, 2.16, 2540, 53},
      {"8BA", false, 2.2, 1.68, 1.68, 2540, 43},
      {"10BA", false, 1.7, 1.28, 1.28, 508, 7},
      {"12BA", false, 1.3, 0.96, 0.96, 635, 7},
      {"16BA", false, 0.79, 0.56, 0.56, 2540, 19},
      {"1/8x40 ME", true, 0.1250, 0.0930, 0.0930, 40, 1},
      {"1/4x40 ME", true, 0.2500, 0.2180, 0.2180, 40, 1},
      {"3/8x32 ME", true, 0.3750, 0.3350, 0.3350, 32, 1},
      {"1/2x32 ME", true, 0.5000, 0.4600, 0.4600, 32, 1},
  };
  for (const Row &r : rows) {
    const lathe::Standard *s = lathe::findstandard(r.designation);
    // A missing thread ends the test here, because the checks below read through the pointer.
    ASSERT_NE(s, nullptr) << r.designation;
    EXPECT_EQ(s->designation, r.designation);
    EXPECT_EQ(s->tpi.num, r.num) << r.designation;
    EXPECT_EQ(s->tpi.den, r.den) << r.designation;
    // Half a unit of the table's last digit; BS 93 prints two decimals.
    const double unit = r.inches ? 25.4 : 1.0;
    // An inch row is held to four decimals and a metric M row to three; what remains is BA, with
    // two. The factor 1.01 leaves room for a diameter that lies almost on the rounding edge: M5's
    // screw minor of about 4.0185 is printed as 4.019.
    const double half = (r.inches ? 0.00005 : r.designation[0] == 'M' ? 0.0005 : 0.005) * 1.01;
    // The diameters are stored in mm, so inch rows are divided by 25.4 first and the tolerance
    // applies in the table's own unit.
    EXPECT_NEAR(s->majormm / unit, r.major, half) << r.designation;
    EXPECT_NEAR(s->minornutmm / unit, r.nut, half) << r.designation;
    EXPECT_NEAR(s->minorscrewmm / unit, r.screw, half) << r.designation;
  }
}

TEST(Standards, ShopFormsNameTheThread) {
  struct Row {
    const char *text;
    const char *designation;  // null: no thread
  };
  // Case, spaces and the separator may vary, and a series name or a pitch can stand alone when it
  // settles the thread. A pitch the series lacks gives null, not the nearest one: M5x0.6 and
  // 1/4-21. A dash may also join a mixed number, as in 1-1/8-7. The multiplication sign is a
  // string literal of its own, since the 0 of 0.8 would otherwise be read as part of its hex
  // escape.
  const Row rows[] = {
      {"M5", "M5"},
      {"M5x0.8", "M5"},
      {"m5 x 0.8", "M5"},
      {"M5\xc3\x97"
       "0.8",
       "M5"},
      {"M5x0.5", "M5x0.5"},
      {"M5-0.5", "M5x0.5"},
      {"M5x0.6", nullptr},
      {"1/4-28", "1/4-28 UNF"},
      {"1/4 UNF", "1/4-28 UNF"},
      {"1/4 unc", "1/4-20 UNC"},
      {"1/4-20", "1/4-20 UNC"},
      {"1/4-21", nullptr},
      {"#10-32", "#10-32 UNF"},
      {"10-32", "#10-32 UNF"},
      {"#1-72", "#1-72 UNF"},
      {"1-8", "1-8 UNC"},
      {"1 UNC", "1-8 UNC"},
      {"1 1/8-7", "1-1/8-7 UNC"},
      {"1-1/8-7 UNC", "1-1/8-7 UNC"},
      {"3/8 BSW", "3/8 BSW"},
      {"3/8-16 BSW", "3/8 BSW"},
      {"3/8 bsf", "3/8 BSF"},
      {"2BA", "2BA"},
      {"2 BA", "2BA"},
      {"17BA", nullptr},
      {"1/4x40 ME", "1/4x40 ME"},
      {"1/4 x 40 ME", "1/4x40 ME"},
      {"1/2x40 ME", nullptr},
      {"", nullptr},
  };
  for (const Row &r : rows) {
    const lathe::Standard *s = lathe::findstandard(r.text);
    // A null expectation is settled first, so that the other branch can insist on a thread before
    // reading its name.
    if (r.designation == nullptr) {
      EXPECT_EQ(s, nullptr) << r.text;
    } else {
      ASSERT_NE(s, nullptr) << r.text;
      EXPECT_EQ(s->designation, r.designation) << r.text;
    }
  }
  // Every thread is found by its own designation, and no two share one.
  std::set<std::string> seen;
  for (const lathe::Standard &s : lathe::standards()) {
    // Addresses are compared, not contents: the lookup must return the very element of the list
    // that standards() gives, not a copy or another entry with equal values.
    EXPECT_EQ(lathe::findstandard(s.designation), &s) << s.designation;
    EXPECT_TRUE(seen.insert(s.designation).second) << s.designation;
  }
}

TEST(Standards, SeriesNames) {
  struct Row {
    const char *text;
    lathe::Series series;
  };
  // Case does not matter, a longer name such as "ISO metric coarse" is understood, and the space
  // in "ME 32" is optional.
  const Row rows[] = {
      {"ISO metric coarse", lathe::Series::metriccoarse},
      {"metric fine", lathe::Series::metricfine},
      {"unef", lathe::Series::unef},
      {"ME 32", lathe::Series::me32},
      {"ME40", lathe::Series::me40},
      {"BA", lathe::Series::ba},
  };
  for (const Row &r : rows) {
    // No row expects bsw, so a lookup that reported success without setting its result would be
    // caught below.
    lathe::Series s = lathe::Series::bsw;
    ASSERT_TRUE(lathe::findseries(r.text, s)) << r.text;
    EXPECT_EQ(s, r.series) << r.text;
    // The name printed for a series must lead back to that series. This starts from bsw again, so
    // the first lookup's result cannot pass for the second's.
    lathe::Series again = lathe::Series::bsw;
    EXPECT_TRUE(lathe::findseries(lathe::seriesname(s), again));
    EXPECT_EQ(again, s);
  }
  lathe::Series s = lathe::Series::bsw;
  EXPECT_FALSE(lathe::findseries("UNK", s));
  EXPECT_FALSE(lathe::findseries("", s));
}

// Published pairs: M5x0.8 in M4x0.7 passes with about 0.07 mm, 1/4-28 in
// 3/8-24 with about 0.040 in; one diameter nests neither way, whichever
// thread is named first.
TEST(Standards, PairsNest) {
  struct Row {
    const char *a, *b;
    lathe::Nest how;
    lathe::Rational least;
    // Whether the pair nests depends on the least room asked for, while the room itself does not:
    // 0.0670 mm fails a least of 1/10 and passes 1/20.
    bool nests;
    double mm;
  };
  // A least room of zero still refuses a negative room, as the rows of one diameter show.
  const lathe::Rational any{0, 1};
  // The room is on the radius: half of the outer thread's minor diameter less the inner thread's
  // major. Nest::through takes the nut's minor, so M5 over M4 gives (4.134 - 4) / 2 = 0.067.
  // Nest::sleeve takes the smaller minor of the screw, and the same pair leaves (4.019 - 4) / 2,
  // about 0.009.
  const Row rows[] = {
      {"M5x0.8", "M4x0.7", lathe::Nest::through, any, true, 0.0670},
      {"M4x0.7", "M5x0.8", lathe::Nest::through, any, true, 0.0670},
      {"M5x0.8", "M4x0.7", lathe::Nest::through, {1, 10}, false, 0.0670},
      {"M5x0.8", "M4x0.7", lathe::Nest::through, {1, 20}, true, 0.0670},
      {"3/8-24", "1/4-28", lathe::Nest::through, any, true, 0.03995 * 25.4},
      // One diameter: the finer one outside, which leaves the most room.
      {"1/4-20", "1/4-28", lathe::Nest::through, any, false, -0.01934 * 25.4},
      {"1/4-28", "1/4-20", lathe::Nest::through, any, false, -0.01934 * 25.4},
      {"1/4-20", "1/4-28", lathe::Nest::sleeve, any, false, -0.02191 * 25.4},
      {"M8", "M5", lathe::Nest::sleeve, any, true, 0.7332},
      {"M5", "M4", lathe::Nest::sleeve, any, true, 0.0093},
      {"M5", "M4", lathe::Nest::sleeve, {1, 10}, false, 0.0093},
      {"M5", "M5x0.5", lathe::Nest::sleeve, any, false, -0.3067},
      {"1/4-20", "1/4-28", lathe::Nest::none, any, true, 0.0},
  };
  for (const Row &r : rows) {
    const lathe::Standard *a = lathe::findstandard(r.a);
    const lathe::Standard *b = lathe::findstandard(r.b);
    ASSERT_TRUE(a != nullptr && b != nullptr) << r.a << " " << r.b;
    const lathe::Fit f = lathe::fit(*a, *b, r.how, r.least);
    EXPECT_EQ(f.nests, r.nests) << r.a << " " << r.b;
    // With Nest::none nothing is measured: the pair counts as nesting with a room of 0, even at
    // equal diameters.
    EXPECT_EQ(f.measured, r.how != lathe::Nest::none) << r.a << " " << r.b;
    // The tolerance covers the rounding of the figures above, yet is far below the gap between the
    // nut's and the screw's minor, 0.0670 against 0.0093 for M5 over M4.
    EXPECT_NEAR(f.mm, r.mm, 0.0006) << r.a << " " << r.b;
  }
}

// One turn moves the difference of the two pitches, so an error in either pitch grows by that
// pitch over the difference. For 0.8 and 0.7 mm the travel is 0.1 mm and the factors are 8 and 7;
// 0.1 % of 0.8 mm is 0.0008 mm, or 0.8 % of the travel.
TEST(Standards, ErrorsCarryByEachThreadsShare) {
  struct Row {
    // Both are in tpi, so the coarse thread has the smaller value. In these terms the factors are
    // f / (f - c) and c / (f - c).
    lathe::Rational c, f;
    // Both factors are positive. The minus sign of the fine thread, whose pitch is subtracted,
    // appears in the words alone.
    double coarse, fine;
    const char *words;
  };
  // In the last row 2^54 - 1 has no double of its own and rounds to 2^54, which is why both
  // percentages there show the same digits.
  const Row rows[] = {
      // #1-72 in M2.5x0.35: 127 and 126.
      {{72, 1},
       {508, 7},
       127,
       126,
       "a pitch error of 0.1 % in the coarse thread moves the travel by 12.7 %, in the fine "
       "thread by -12.6 %"},
      // M5x0.8 with M4x0.7: 0.1 mm a turn.
      {{127, 4},
       {254, 7},
       8,
       7,
       "a pitch error of 0.1 % in the coarse thread moves the travel by 0.800 %, in the fine "
       "thread by -0.700 %"},
      // Nearly equal pitches of large terms: no exponent in the words.
      {{(std::uint64_t{1} << 54) - 1, std::uint64_t{1} << 50},
       {std::uint64_t{1} << 54, std::uint64_t{1} << 50},
       0x1p54,
       0x1p54 - 1,
       "a pitch error of 0.1 % in the coarse thread moves the travel by 1801439850948198 %, in "
       "the fine thread by -1801439850948198 %"},
  };
  for (const Row &r : rows) {
    const lathe::Factors f = lathe::factors(r.c, r.f);
    // Compared without a tolerance: 508/7 has no exact double, so a difference taken from rounded
    // tpi values could miss 127.
    EXPECT_EQ(f.coarse, r.coarse);
    EXPECT_EQ(f.fine, r.fine);
    EXPECT_EQ(lathe::factorwords(f), r.words);
  }
}

}  // namespace
