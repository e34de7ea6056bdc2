// The pair of threads and its travel report, as values: what the console
// prints and the browser page shows are made from these.
#ifndef APP_REPORT_H
#define APP_REPORT_H

#include <cstdint>

#include "app/search.h"

namespace app {

// The defaults of the questions after the table is loaded.
constexpr double default_epitch = 100.0;  // desired effective pitch (tpi)
constexpr double default_cnut = 0.375;    // thickness of the fixed nut (in)
constexpr double default_fnut = 0.25;     // thickness of the movable nut (in)
constexpr double default_motion = 0.25;   // desired motion of the movable nut (in)

// A coarse and a fine thread in tpi.
struct Pair {
  double coarse;
  double fine;
};

// The two pitches with the smaller one as the coarse thread; a NaN leaves
// them as given, as the console's comparison does.
Pair ordered(double a, double b);

// The pair at the positions of `m` in `tab`, ordered; 0 and 0 when `m`
// found no pair, which is what the console then offers.
Pair pairof(const double *tab, const Match &m);

// Sets `epitch` to the effective pitch of `p`, rounded to double, and
// returns true; returns false, leaving `epitch` alone, when the pair has
// none to report: equal pitches, a pitch of 0 (either sign), or an
// effective pitch that is not a finite number.
bool effective(const Pair &p, double &epitch);

// The seven values of the travel report, each rounded once from the stored
// doubles as its line prints it.
struct Travel {
  double epitch;   // effective pitch (tpi)
  double rev;      // motion for one revolution (in)
  double turns;    // turns for the desired motion
  double clen;     // least length of the coarse thread (in)
  double flen;     // least length of the fine thread (in)
  double maxdist;  // largest distance between the nuts (in)
  double mindist;  // smallest distance between the nuts (in)
};

// The travel report for the ordered pair `p` of effective pitch `epitch`,
// nuts `cnut` and `fnut` thick and a motion `motion`. Each length forms the
// turns anew in extended, unrounded, divides and adds in extended and
// rounds once. The turns keep the sign of the motion; each length and
// distance is the size of its thread's share of the travel (|turns / pitch|,
// and the nut after it for a length), so a negative motion only turns the
// screw the other way, and of negative pitches the larger share is the
// maximum distance between the nuts, the smaller the minimum. No range
// check: NaN and infinities go where they lead.
Travel travel(const Pair &p, double epitch, double cnut, double fnut, double motion);

}  // namespace app

#endif  // APP_REPORT_H
