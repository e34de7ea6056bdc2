#include "app/search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "app/table.h"
#include "pc/extended.h"

namespace app {

namespace {

using pc::Extended;

constexpr double starterr = 1e6;  // a pair counts only with an error below this
constexpr double none = std::numeric_limits<double>::infinity();
// An estimate's reciprocal or margin that tells nothing.
constexpr double nothing = std::numeric_limits<double>::quiet_NaN();

// A position as a vector's index.
std::size_t at(int k) {
  return static_cast<std::size_t>(k);
}

// A pair's error, and the order of the ranked list: by error, then in the
// visiting order of the search.
bool ranksbefore(const Match &a, const Match &b) {
  if (a.err != b.err) return a.err < b.err;
  if (a.i != b.i) return a.i < b.i;
  return a.j < b.j;
}

Match match(int i, int j, double err) {
  return Match{i, j, err};
}

// The effective pitch of a pair as the search rates it, from the
// reciprocals of its coarse and its fine pitch: their difference is rounded
// to double before its reciprocal is taken, in extended. That rounding
// decides between pairs whose pitches differ only in the last bits, such
// as metric pairs with the same pitch difference.
Extended searchpitch(Extended rc, Extended rf) {
  const double d = (rc - rf).to_double();
  return Extended(1.0) / d;
}

// The error of a pitch: its distance from the desired pitch, rounded to
// double.
double pitcherr(Extended p, Extended epitch) {
  return abs(p - epitch).to_double();
}

// The console's table holds at most 400 values; a negative count is none.
int clamped(std::int16_t n) {
  return std::clamp<int>(n, 0, maxtab);
}

// Any other table: positions are ints.
int clamped(std::size_t n) {
  return static_cast<int>(std::min<std::size_t>(n, std::numeric_limits<int>::max()));
}

// Calls visit(i, j, err) for every pair i < j of any table, in visiting
// order, the smaller pitch of each being the coarse one. The pair (j, i)
// gives exactly the error of (i, j), met earlier: visiting i < j alone
// meets every error that visiting both orders meets, in the same order.
template <typename Visit>
void everypair(const double *tab, int n, double epitch, Effort *effort, Visit &&visit) {
  // Each reciprocal once: it is the same every time it is taken.
  std::vector<Extended> rec(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) rec[at(k)] = Extended(1.0) / tab[k];
  const Extended epitchx(epitch);
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      Extended rc = rec[at(i)];
      Extended rf = rec[at(j)];
      if (tab[i] > tab[j]) std::swap(rc, rf);
      visit(i, j, pitcherr(searchpitch(rc, rf), epitchx));
    }
  }
  effort->pairs += static_cast<std::int64_t>(n) * (n > 0 ? n - 1 : 0) / 2;
}

// The visit of every pair, keeping the first of the smallest errors. The
// best is kept in plain locals, which the loop holds in registers.
Match visitall(const double *tab, int n, double epitch, Effort *effort) {
  double besterr = starterr;
  int besti = -1;
  int bestj = -1;
  everypair(tab, n, epitch, effort, [&](int i, int j, double err) {
    if (err < besterr) {
      besterr = err;
      besti = i;
      bestj = j;
    }
  });
  return match(besti, bestj, besterr);
}

// The ranked list from every pair.
std::vector<Match> rankall(const double *tab, int n, double epitch, std::size_t count,
                           Effort *effort) {
  std::vector<Match> all;
  everypair(tab, n, epitch, effort, [&](int i, int j, double err) {
    if (err < starterr) all.push_back(match(i, j, err));
  });
  const auto ranked = static_cast<std::ptrdiff_t>(std::min(count, all.size()));
  std::partial_sort(all.begin(), all.begin() + ranked, all.end(), ranksbefore);
  all.resize(static_cast<std::size_t>(ranked));
  return all;
}

// Whether the walk below finds the same pairs as the visit of every pair:
// it needs the table ascending, for the monotone rows, and no 0, infinity
// or NaN among the values, whose pairs give no finite pitch to order.
bool walkable(const double *tab, int n) {
  for (int k = 0; k < n; ++k) {
    if (tab[k] == 0.0 || !std::isfinite(tab[k])) return false;
    if (k > 0 && !(tab[k - 1] <= tab[k])) return false;
  }
  return true;
}

// The pairs of a walkable table as the search rates them against one
// desired pitch, adding to an Effort the pairs it works out and estimates.
//
// Row i holds the pairs (i, j), j > i. Every step from the two pitches to
// the effective pitch p(i, j) is correctly rounded and so monotone, and at
// a change of sign p falls from at least +0 (both negative) to at most -0:
// p falls weakly along a row and rises weakly down a column. So a row's
// errors fall weakly up to its cut k, the first j whose pitch lies below
// the desired one, and rise weakly from k; and the cut never moves back
// from one row to the next.
class Rows {
 public:
  Rows(const double *tab, int n, double epitch, Effort *effort)
      : tab_(tab),
        n_(n),
        epitch_(epitch),
        epitchx_(epitch),
        effort_(effort),
        have_(static_cast<std::size_t>(n)),
        rec_(static_cast<std::size_t>(n)),
        recd_(static_cast<std::size_t>(n)) {
    for (int k = 0; k < n; ++k) recd_[at(k)] = detail::estrec(tab[k]);
  }

  int size() const { return n_; }

  // The pitch and the error of the pair (i, j), i < j, worked out.
  Extended pitch(int i, int j) {
    ++effort_->pairs;
    return searchpitch(rec(i), rec(j));
  }
  double err(int i, int j) { return pitcherr(pitch(i, j), epitchx_); }

  // A row's cut: the first position k whose pitch lies below the desired
  // one, n when none; with the margins of the estimates at k - 1 and k,
  // NaN where not estimated.
  struct Cut {
    int k;
    double left;
    double right;
  };

  // The cut of row i, found onwards from `from`, the cut of an earlier row:
  // each pair's side from its estimate where that tells, else worked out.
  Cut cut(int i, int from) {
    Cut c{std::max(from, i + 1), nothing, nothing};
    for (; c.k < n_; ++c.k) {
      const detail::Estimate e = estimate(i, c.k);
      if (e.margin > 0.0 ? e.below : pitch(i, c.k) < epitchx_) {
        c.right = e.margin;
        break;
      }
      c.left = e.margin;
    }
    return c;
  }

  // Whether the error of the pair (i, j), i < j, may lie below `best`, from
  // the margin of its estimate, or from its estimate where `margin` is NaN:
  // if not, its error is at least `best`.
  bool maybelow(int i, int j, double margin, double best) {
    if (std::isnan(margin)) margin = estimate(i, j).margin;
    return !(margin >= best);
  }

  // The first position of the stretch of equal errors, `e`, that ends at
  // `last` in the part of row i before its cut. Errors fall weakly there,
  // so those positions are the run that ends at `last`: found by galloping
  // back from it, then bisecting.
  int stretch(int i, int last, double e) {
    int lo = last;  // its error is e
    int hi = i;     // its error is above e, or it is the row's own i
    for (int step = 1; last - step > i; step *= 2) {
      if (err(i, last - step) != e) {
        hi = last - step;
        break;
      }
      lo = last - step;
    }
    while (lo - hi > 1) {
      const int mid = hi + (lo - hi) / 2;
      if (err(i, mid) == e) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    return lo;
  }

 private:
  // The estimate of the pair (i, j), i < j, counted.
  detail::Estimate estimate(int i, int j) {
    ++effort_->estimates;
    return detail::estimate(recd_[at(i)], recd_[at(j)], epitch_);
  }

  // Each reciprocal once, when first needed: it is the same every time it
  // is taken.
  Extended rec(int k) {
    if (!have_[at(k)]) {
      rec_[at(k)] = Extended(1.0) / tab_[k];
      have_[at(k)] = true;
    }
    return rec_[at(k)];
  }

  const double *tab_;
  int n_;
  double epitch_;     // the desired pitch, for the estimates
  Extended epitchx_;  // the same in extended, for the pairs worked out
  Effort *effort_;
  std::vector<bool> have_;
  std::vector<Extended> rec_;
  std::vector<double> recd_;
};

// The walk of a walkable table: each row's smallest error is at its cut k
// or just before it, and the first pair with that error is k itself only
// when its error is strictly smaller; otherwise it is the first of the
// stretch that ends at k - 1. Rows are taken in order and replace the best
// only with a strictly smaller error, as the visit of every pair does. A
// pair whose estimate shows that it cannot beat the best is not worked
// out: it cannot be chosen, nor change the choice between the two.
Match walk(Rows &rows) {
  Match best = match(-1, -1, starterr);
  int k = 0;
  for (int i = 0; i + 1 < rows.size() && best.err != 0.0; ++i) {
    const Rows::Cut c = rows.cut(i, k);
    k = c.k;
    const double left =
        k - 1 > i && rows.maybelow(i, k - 1, c.left, best.err) ? rows.err(i, k - 1) : none;
    const double right =
        k < rows.size() && rows.maybelow(i, k, c.right, best.err) ? rows.err(i, k) : none;
    if (right < left) {
      if (right < best.err) best = match(i, k, right);
    } else if (left < best.err) {
      best = match(i, rows.stretch(i, k - 1, left), left);
    }
  }
  return best;
}

// The ranked list of a walkable table: each row is two runs of rising
// errors, leftwards from k - 1 and rightwards from k, and a heap merges the
// 2n runs by error, row and position. A leftward run yields a stretch of
// equal errors at once, in visiting order; no other run holds a pair of
// the same row and error before the stretch's end.
std::vector<Match> rankwalk(Rows &rows, std::size_t count) {
  struct Head {
    Match m;    // a run's next pair; in a leftward run, the last of its stretch
    bool left;  // the run goes leftwards
  };
  const auto after = [](const Head &a, const Head &b) { return ranksbefore(b.m, a.m); };
  std::vector<Head> heap;
  heap.reserve(2 * static_cast<std::size_t>(rows.size()));
  // A run whose next error is 1e6 or more holds no more pairs that count.
  const auto add = [&](int i, int j, double err, bool left) {
    if (err < starterr) heap.push_back(Head{match(i, j, err), left});
    return err < starterr;
  };

  int k = 0;
  for (int i = 0; i + 1 < rows.size(); ++i) {
    k = rows.cut(i, k).k;
    if (k - 1 > i) add(i, k - 1, rows.err(i, k - 1), true);
    if (k < rows.size()) add(i, k, rows.err(i, k), false);
  }
  std::make_heap(heap.begin(), heap.end(), after);
  const auto push = [&](int i, int j, double err, bool left) {
    if (add(i, j, err, left)) std::push_heap(heap.begin(), heap.end(), after);
  };

  std::vector<Match> ranked;
  while (ranked.size() < count && !heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), after);
    const Head h = heap.back();
    heap.pop_back();
    const int i = h.m.i;
    const int j = h.m.j;
    if (h.left) {
      const int first = rows.stretch(i, j, h.m.err);
      for (int s = first; s <= j && ranked.size() < count; ++s) {
        ranked.push_back(match(i, s, h.m.err));
      }
      if (first - 1 > i && ranked.size() < count) push(i, first - 1, rows.err(i, first - 1), true);
    } else {
      ranked.push_back(h.m);
      if (j + 1 < rows.size() && ranked.size() < count) push(i, j + 1, rows.err(i, j + 1), false);
    }
  }
  return ranked;
}

}  // namespace

namespace detail {

Extended pairpitch(double a, double b) {
  if (a > b) std::swap(a, b);
  return searchpitch(Extended(1.0) / a, Extended(1.0) / b);
}

double pairerr(double a, double b, double epitch) {
  return pitcherr(pairpitch(a, b), Extended(epitch));
}

double estrec(double v) {
  const double a = std::fabs(v);
  return a >= 0x1p-500 && a <= 0x1p500 ? 1.0 / v : nothing;
}

// The double pitch lies within a relative 2^-53 (kappa + 2) of
// 1/(1/c - 1/f) and the search's within 2^-53 + 2^-64 (kappa + 2), kappa
// being (|1/c| + |1/f|) / |1/c - 1/f|, here at most 2^30, and every value
// in range: so the two lie within 2^-52 (kappa + 3) of each other, and the
// bound takes 8 times that. The margin is the distance from the desired
// pitch less the bound, less a relative 2^-50 and 2^-1000 for the
// roundings of the error and of the margin itself.
Estimate estimate(double rc, double rf, double epitch) {
  const double d = rc - rf;
  const double s = std::fabs(rc) + std::fabs(rf);
  if (!(std::fabs(d) * 0x1p30 >= s)) return Estimate{nothing, false};
  const double p = 1.0 / d;
  const double bound = std::fabs(p) * ((s * std::fabs(p) + 4.0) * 0x1p-49);
  const double a = std::fabs(p - epitch);
  return Estimate{(a - a * 0x1p-50) - bound - 0x1p-1000, p < epitch};
}

}  // namespace detail

Match bestpair_all(const double *tab, std::int16_t n, double epitch) {
  Effort effort;
  return visitall(tab, clamped(n), epitch, &effort);
}

namespace {

Match searchbest(const double *tab, int n, double epitch, Effort *effort) {
  // No pair's error is below 1e6 then: it is infinite or NaN.
  if (!std::isfinite(epitch)) return match(-1, -1, starterr);
  if (!walkable(tab, n)) return visitall(tab, n, epitch, effort);
  Rows rows(tab, n, epitch, effort);
  return walk(rows);
}

std::vector<Match> searchranked(const double *tab, int n, double epitch, std::size_t count,
                                Effort *effort) {
  if (!std::isfinite(epitch) || count == 0) return {};
  if (!walkable(tab, n)) return rankall(tab, n, epitch, count, effort);
  Rows rows(tab, n, epitch, effort);
  return rankwalk(rows, count);
}

}  // namespace

Match bestpair(const double *tab, std::int16_t n, double epitch, Effort *effort) {
  return searchbest(tab, clamped(n), epitch, effort);
}

Match bestpair_unbounded(const double *tab, std::size_t n, double epitch, Effort *effort) {
  return searchbest(tab, clamped(n), epitch, effort);
}

Match bestpair(const double *tab, std::int16_t n, double epitch) {
  Effort effort;
  return bestpair(tab, n, epitch, &effort);
}

std::vector<Match> bestpairs(const double *tab, std::int16_t n, double epitch, std::size_t count,
                             Effort *effort) {
  return searchranked(tab, clamped(n), epitch, count, effort);
}

std::vector<Match> bestpairs_unbounded(const double *tab, std::size_t n, double epitch,
                                       std::size_t count, Effort *effort) {
  return searchranked(tab, clamped(n), epitch, count, effort);
}

std::vector<Match> bestpairs(const double *tab, std::int16_t n, double epitch, std::size_t count) {
  Effort effort;
  return bestpairs(tab, n, epitch, count, &effort);
}

}  // namespace app
