// The search for the pair of available threads closest to a desired pitch.
#ifndef APP_SEARCH_H
#define APP_SEARCH_H

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "pc/extended.h"

namespace app {

// The best pair found: table positions i < j, and its error in tpi.
struct Match {
  int i;  // -1 when no pair was found
  int j;
  double err;  // the starting 1e6 when no pair was found
};

// What searches cost: each search that is handed one adds to it.
struct Effort {
  std::int64_t pairs = 0;      // pairs whose error was worked out
  std::int64_t estimates = 0;  // pairs estimated in double arithmetic only
};

// Looks through every pair of the `n` pitches of `tab` (at most 400; more
// are taken as 400, fewer than 0 as none) for the one whose effective pitch
// 1/(1/c - 1/f), c the smaller and f the larger of the two, lies closest to
// `epitch`. The error of a pair is |1/d - epitch| with d = 1/c - 1/f
// rounded to double, the error itself rounded to double. Only an error
// strictly below the best so far (at first 1e6) counts, so among equal
// errors the pair met first wins, the pairs being met in the order (0,1),
// (0,2), ..., (1,2), .... Works out the error of every pair. Writes nothing.
Match bestpair_all(const double *tab, std::int16_t n, double epitch);

// The pair that bestpair_all returns, for every table and desired pitch,
// but found from the few pairs that can win where the table is ascending
// and holds no 0, infinity or NaN (as the loader leaves it): two or three
// pairs a row are estimated in double arithmetic, and only those that may
// win are worked out. Any other table is searched pair by pair. A desired
// pitch that is not finite gives no pair. Writes nothing.
Match bestpair(const double *tab, std::int16_t n, double epitch);

// The same, and adds what it cost to `*effort`.
Match bestpair(const double *tab, std::int16_t n, double epitch, Effort *effort);

// The same on a list of any size, `n` not capped at 400: for a program
// whose threads come from elsewhere than a data file.
Match bestpair_unbounded(const double *tab, std::size_t n, double epitch, Effort *effort);

// The `count` best pairs of the same search, best first: in order of error,
// equal errors in the visiting order of bestpair_all, and only errors
// below 1e6. Fewer when fewer pairs have such an error; none for a desired
// pitch that is not finite. The first is the pair that bestpair returns.
// On a table as the loader leaves it, each row's errors are merged from
// where they are smallest outwards, which works out two pairs a row and
// about `count` more; on any other table every pair is. Writes nothing.
std::vector<Match> bestpairs(const double *tab, std::int16_t n, double epitch, std::size_t count);

// The same, and adds what it cost to `*effort`.
std::vector<Match> bestpairs(const double *tab, std::int16_t n, double epitch, std::size_t count,
                             Effort *effort);

// The same on a list of any size, `n` not capped at 400.
std::vector<Match> bestpairs_unbounded(const double *tab, std::size_t n, double epitch,
                                       std::size_t count, Effort *effort);

// A count of an unsigned or wider type than int, such as a vector's size,
// would be cut to 16 bits on its way to the capped searches without a
// word: such a call does not compile, and wants the unbounded ones.
template <class N>
constexpr bool widecount = std::is_integral_v<N> &&
                           (std::is_unsigned_v<N> || sizeof(N) > sizeof(int));
template <class N, std::enable_if_t<widecount<N>, int> = 0>
Match bestpair(const double *, N, double) = delete;
template <class N, std::enable_if_t<widecount<N>, int> = 0>
Match bestpair(const double *, N, double, Effort *) = delete;
template <class N, std::enable_if_t<widecount<N>, int> = 0>
std::vector<Match> bestpairs(const double *, N, double, std::size_t) = delete;
template <class N, std::enable_if_t<widecount<N>, int> = 0>
std::vector<Match> bestpairs(const double *, N, double, std::size_t, Effort *) = delete;

namespace detail {

// What bestpair's estimate of a pair tells, the pair's pitch being worked
// out in double arithmetic, with a bound on its distance from the pitch of
// the exact search.
struct Estimate {
  double margin;  // how far at least the pair's error lies above 0; NaN,
                  // or 0 or below, where the estimate tells nothing
  bool below;     // the pitch lies below the desired one, where the margin is above 0
};

// The effective pitch of the pitches a and b as the searches rate it, the
// smaller taken as the coarse: the difference of the reciprocals rounded to
// double, its reciprocal in extended.
pc::Extended pairpitch(double a, double b);

// The error of that pair for `epitch`, |pairpitch(a, b) - epitch| rounded
// to double, as every search compares it.
double pairerr(double a, double b, double epitch);

// The reciprocal of a pitch that estimates start from: NaN beyond 2^-500
// and 2^500 in magnitude, where they tell nothing.
double estrec(double v);

// The estimate for the desired pitch `epitch` of the pair whose coarse and
// fine pitches have the reciprocals rc and rf from estrec. It tells nothing
// either where the two are so close that their difference keeps fewer than
// 22 bits.
Estimate estimate(double rc, double rf, double epitch);

}  // namespace detail

}  // namespace app

#endif  // APP_SEARCH_H
