#include "app/report.h"

#include <cmath>
#include <utility>

#include "app/pitch.h"
#include "pc/extended.h"

namespace app {

Pair ordered(double a, double b) {
  if (a > b) std::swap(a, b);
  return Pair{a, b};
}

Pair pairof(const double *tab, const Match &m) {
  if (m.i < 0) return Pair{0.0, 0.0};
  return ordered(tab[m.i], tab[m.j]);
}

bool effective(const Pair &p, double &epitch) {
  if (p.coarse == p.fine || p.coarse == 0.0 || p.fine == 0.0) return false;
  const double e = effpitch(p.coarse, p.fine);
  if (!std::isfinite(e)) return false;
  epitch = e;
  return true;
}

Travel travel(const Pair &p, double epitch, double cnut, double fnut, double motion) {
  // The turns in extended, never rounded: each line divides and adds on.
  // Their sign is the direction; a length is the size of the travel.
  const pc::Extended turns = pc::Extended(motion) * epitch;
  const pc::Extended oncoarse = abs(turns / p.coarse);
  const pc::Extended onfine = abs(turns / p.fine);
  Travel t{};
  t.epitch = epitch;
  t.rev = (1.0 / pc::Extended(epitch)).to_double();
  t.turns = turns.to_double();
  t.clen = (oncoarse + cnut).to_double();
  t.flen = (onfine + fnut).to_double();
  // The larger share is the farthest the nuts are apart: the coarse one
  // for positive pitches, the fine one for a left-hand pair such as -12
  // and -10. Without an order (NaN) the coarse share stays the maximum.
  t.maxdist = oncoarse.to_double();
  t.mindist = onfine.to_double();
  if (t.mindist > t.maxdist) std::swap(t.maxdist, t.mindist);
  return t;
}

}  // namespace app
