#include "app/search.h"

#include <cmath>
#include <limits>
#include <utility>

#include "app/table.h"

namespace app {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the search's errors are those of the 64-bit extended format");

Match bestpair(const double *tab, std::int16_t n, double epitch) {
  if (n > maxtab) n = maxtab;

  // Each reciprocal once: it is the same every time it is taken.
  long double rec[maxtab];
  for (std::int16_t k = 0; k < n; ++k) rec[k] = 1.0L / tab[k];

  // The pair (j, i) gives exactly the error of (i, j), met earlier, and
  // only a strictly smaller error counts: visiting i < j alone finds the
  // same pair as visiting both orders.
  double besterr = 1e6;
  std::int16_t besti = -1;
  std::int16_t bestj = -1;
  for (std::int16_t i = 0; i < n; ++i) {
    for (std::int16_t j = static_cast<std::int16_t>(i + 1); j < n; ++j) {
      long double rc = rec[i];
      long double rf = rec[j];
      if (tab[i] > tab[j]) std::swap(rc, rf);
      const double d = static_cast<double>(rc - rf);
      const double err = static_cast<double>(std::fabs(1.0L / d - epitch));
      if (err < besterr) {
        besterr = err;
        besti = i;
        bestj = j;
      }
    }
  }
  return Match{besti, bestj, besterr};
}

}  // namespace app
