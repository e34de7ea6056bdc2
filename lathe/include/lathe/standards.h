// The standard threads that taps and dies are sold for: ISO metric coarse
// and fine, Unified UNC, UNF and UNEF, BSW, BSF, BA and the model
// engineer's 32 and 40 tpi series, each with its pitch exact and its basic
// diameters; how two of them nest on one screw, and how a pitch error in
// either thread of a pair carries into the travel.
#ifndef LATHE_STANDARDS_H
#define LATHE_STANDARDS_H

#include <string>
#include <string_view>
#include <vector>

#include "lathe/lathe.h"

namespace lathe {

enum class Series { metriccoarse, metricfine, unc, unf, unef, bsw, bsf, ba, me32, me40 };

// The thread forms, which fix the minor diameters: 60 degree ISO and
// Unified, 55 degree Whitworth (BSW, BSF and the model engineer's series),
// 47.5 degree BA.
enum class Form { iso, unified, whitworth, ba };

// One standard thread. Lengths are exact in millimetres and rounded once to
// double beside; the minor diameters are the basic ones of the form: for
// 60 degrees D1 = D - 1.082532 P (the nut) and d3 = D - 1.226869 P (the
// screw), for Whitworth both D - 1.280654 P, for BA both D - 1.2 P.
struct Standard {
  std::string designation;  // as shops write it: "M5", "M5x0.5", "1/4-28 UNF", "2BA"
  Series series;
  Form form;
  Rational tpi;         // exact: 0.8 mm is 127/4 tpi
  Rational major;       // D, mm
  Rational minornut;    // D1, mm
  Rational minorscrew;  // d3, mm
  double majormm;
  double minornutmm;
  double minorscrewmm;
};

// Every standard thread, series by series in the order of Series, each
// series ascending in diameter, then pitch coarse to fine.
const std::vector<Standard> &standards();

// The standard thread that `text` names as shops write it, or null: "M5"
// (the coarse pitch), "M5x0.8", "M5 x 0.8", "1/4-28", "1/4-28 UNF",
// "1/4 UNF" (the series' pitch), "#10-32", "10-32", "1-1/8-7 UNC",
// "1 1/8-7", "3/8 BSW", "2BA", "2 BA", "1/4x40 ME". Letters in either case.
const Standard *findstandard(std::string_view text);

// The series that `text` names: "ISO metric coarse", "ISO metric fine",
// "UNC", "UNF", "UNEF", "BSW", "BSF", "BA", "ME 32", "ME 40" (in either
// case, "metric coarse", "ME32" and "ME 32 tpi" too); false for others.
bool findseries(std::string_view text, Series &series);

// The series' name as findseries first lists it.
const char *seriesname(Series series);

// How the two threads of a pair of standard threads (their nesting is
// `Nest`, in lathe.h) stand on one screw: the radial clearance or the
// wall in mm, signed (below 0 they overlap), and whether it is at least
// the least asked for (above 0 when none is asked for).
struct Fit {
  bool nests;
  bool measured;  // false for Nest::none, which measures nothing
  double mm;
};

// How `a` and `b` nest, `least` the least clearance in mm (0/1 for any
// clearance above 0). The smaller thread is the inner one, whichever is
// coarse: through, it passes through the larger one's nut, a radial
// clearance of (D1 larger - D smaller) / 2; as a sleeve, the larger on the
// outside and the smaller inside, a wall of (d3 larger - D smaller) / 2.
// Two threads of one major diameter nest neither way.
Fit fit(const Standard &a, const Standard &b, Nest how, const Rational &least);

// How a pitch error in one thread of a pair carries into the travel: the
// relative change of the travel over the relative change of that thread's
// pitch, coarse f/(f-c) and fine c/(f-c), c < f in tpi (the fine one moves
// the travel the other way, which the sign of the words says, not this).
struct Factors {
  double coarse;
  double fine;
};

// The factors of the pair c < f, exact and rounded once.
Factors factors(const Rational &c, const Rational &f);

// The factors in a machinist's words: "a pitch error of 0.1 % in the
// coarse thread moves the travel by 12.7 %, in the fine thread by -12.6 %",
// `between` standing for the ", " between the two (",\n" to break the line).
std::string factorwords(const Factors &f, const char *between = ", ");

}  // namespace lathe

#endif  // LATHE_STANDARDS_H
