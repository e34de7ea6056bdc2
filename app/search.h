// The search for the pair of available threads closest to a desired pitch.
#ifndef APP_SEARCH_H
#define APP_SEARCH_H

#include <cstdint>

namespace app {

// The best pair found: table positions i < j, and its error in tpi.
struct Match {
  std::int16_t i;  // -1 when no pair was found
  std::int16_t j;
  double err;  // the starting 1e6 when no pair was found
};

// Looks through every pair of the `n` pitches of `tab` (at most 400) for the
// one whose effective pitch 1/(1/c - 1/f), c the smaller and f the larger
// of the two, lies closest to `epitch`. The error of a pair is
// |1/d - epitch| with d = 1/c - 1/f rounded to double, the error itself
// rounded to double. Only an error strictly below the best so far (at first
// 1e6) counts, so among equal errors the pair met first wins, the pairs
// being met in the order (0,1), (0,2), ..., (1,2), .... Writes nothing.
Match bestpair(const double *tab, std::int16_t n, double epitch);

}  // namespace app

#endif  // APP_SEARCH_H
