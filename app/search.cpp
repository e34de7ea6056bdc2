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

// A pair's error, and the order of the ranked list: by error, then in the
// visiting order of the search.
bool ranksbefore(const Match &a, const Match &b) {
  if (a.err != b.err) return a.err < b.err;
  if (a.i != b.i) return a.i < b.i;
  return a.j < b.j;
}

Match match(int i, int j, double err) {
  return Match{static_cast<std::int16_t>(i), static_cast<std::int16_t>(j), err};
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

// The pairs of a table as the search rates them against one desired pitch,
// counting the pairs it works out.
//
// On a walkable table, row i holds the pairs (i, j), j > i. Every step from
// the two pitches to the effective pitch p(i, j) is correctly rounded and
// so monotone, and at a change of sign p falls from at least +0 (both
// negative) to at most -0: p falls weakly along a row and rises weakly down
// a column. So a row's errors fall weakly up to its cut k, the first j
// whose pitch lies below the desired one, and rise weakly from k; and the
// cut never moves back from one row to the next.
class Pairs {
 public:
  Pairs(const double *tab, int n, double epitch) : tab_(tab), n_(n), epitch_(epitch) {
    // Each reciprocal once: it is the same every time it is taken.
    for (int k = 0; k < n; ++k) rec_[k] = Extended(1.0) / tab[k];
  }

  int size() const { return n_; }
  std::int64_t evaluated() const { return evaluated_; }

  // The effective pitch of the pair at positions i and j, the smaller pitch
  // being the coarse one: the difference of the reciprocals is rounded to
  // double before its reciprocal is taken, in extended. That rounding
  // decides between pairs whose pitches differ only in the last bits, such
  // as metric pairs with the same pitch difference.
  Extended pitch(int i, int j) {
    ++evaluated_;
    Extended rc = rec_[i];
    Extended rf = rec_[j];
    if (tab_[i] > tab_[j]) std::swap(rc, rf);
    const double d = (rc - rf).to_double();
    return Extended(1.0) / d;
  }

  // The error of a pitch: its distance from the desired pitch, rounded to
  // double.
  double err(Extended p) const { return abs(p - epitch_).to_double(); }
  double err(int i, int j) { return err(pitch(i, j)); }

  // A row of a walkable table, seen from its cut.
  struct Row {
    int k;         // the first position whose pitch lies below the desired one; n when none
    double left;   // the error at k - 1; none where k - 1 is i itself
    double right;  // the error at k; none where k is n
  };

  // Row i, its cut found onwards from `from`, the cut of an earlier row.
  Row row(int i, int from) {
    Row r{std::max(from, i + 1), none, none};
    const int start = r.k;
    for (; r.k < n_; ++r.k) {
      const Extended p = pitch(i, r.k);
      if (p < epitch_) {
        r.right = err(p);
        break;
      }
      r.left = err(p);
    }
    if (r.k == start && r.k - 1 > i) r.left = err(i, r.k - 1);
    return r;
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
  const double *tab_;
  int n_;
  Extended epitch_;
  std::int64_t evaluated_ = 0;
  Extended rec_[maxtab];
};

int clamped(std::int16_t n) {
  return std::clamp<int>(n, 0, maxtab);
}

// The visit of every pair in order, keeping the first of the smallest errors.
Match visitall(Pairs &pairs) {
  // The pair (j, i) gives exactly the error of (i, j), met earlier, and
  // only a strictly smaller error counts: visiting i < j alone finds the
  // same pair as visiting both orders. The best is kept in plain locals,
  // which the loop holds in registers.
  double besterr = starterr;
  int besti = -1;
  int bestj = -1;
  for (int i = 0; i < pairs.size(); ++i) {
    for (int j = i + 1; j < pairs.size(); ++j) {
      const double err = pairs.err(i, j);
      if (err < besterr) {
        besterr = err;
        besti = i;
        bestj = j;
      }
    }
  }
  return match(besti, bestj, besterr);
}

// The walk of a walkable table: each row's smallest error is at its cut k
// or just before it, and the first pair with that error is k itself only
// when its error is strictly smaller; otherwise it is the first of the
// stretch that ends at k - 1. Rows are taken in order and replace the best
// only with a strictly smaller error, as the visit of every pair does.
Match walk(Pairs &pairs) {
  Match best = match(-1, -1, starterr);
  int k = 0;
  for (int i = 0; i + 1 < pairs.size() && best.err != 0.0; ++i) {
    const Pairs::Row r = pairs.row(i, k);
    k = r.k;
    if (r.right < r.left) {
      if (r.right < best.err) best = match(i, k, r.right);
    } else if (r.left < best.err) {
      best = match(i, pairs.stretch(i, k - 1, r.left), r.left);
    }
  }
  return best;
}

// The ranked list from every pair.
std::vector<Match> rankall(Pairs &pairs, std::size_t count) {
  std::vector<Match> all;
  for (int i = 0; i < pairs.size(); ++i) {
    for (int j = i + 1; j < pairs.size(); ++j) {
      const double err = pairs.err(i, j);
      if (err < starterr) all.push_back(match(i, j, err));
    }
  }
  const auto ranked = static_cast<std::ptrdiff_t>(std::min(count, all.size()));
  std::partial_sort(all.begin(), all.begin() + ranked, all.end(), ranksbefore);
  all.resize(static_cast<std::size_t>(ranked));
  return all;
}

// The ranked list of a walkable table: each row is two runs of rising
// errors, leftwards from k - 1 and rightwards from k, and a heap merges the
// 2n runs by error, row and position. A leftward run yields a stretch of
// equal errors at once, in visiting order; no other run holds a pair of
// the same row and error before the stretch's end.
std::vector<Match> rankwalk(Pairs &pairs, std::size_t count) {
  struct Head {
    Match m;    // a run's next pair; in a leftward run, the last of its stretch
    bool left;  // the run goes leftwards
  };
  const auto after = [](const Head &a, const Head &b) { return ranksbefore(b.m, a.m); };
  std::vector<Head> heap;
  heap.reserve(static_cast<std::size_t>(2 * pairs.size()));
  // A run whose next error is 1e6 or more holds no more pairs that count.
  const auto add = [&](int i, int j, double err, bool left) {
    if (err < starterr) heap.push_back(Head{match(i, j, err), left});
    return err < starterr;
  };

  int k = 0;
  for (int i = 0; i + 1 < pairs.size(); ++i) {
    const Pairs::Row r = pairs.row(i, k);
    k = r.k;
    if (k - 1 > i) add(i, k - 1, r.left, true);
    if (k < pairs.size()) add(i, k, r.right, false);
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
      const int first = pairs.stretch(i, j, h.m.err);
      for (int s = first; s <= j && ranked.size() < count; ++s) {
        ranked.push_back(match(i, s, h.m.err));
      }
      if (first - 1 > i && ranked.size() < count) push(i, first - 1, pairs.err(i, first - 1), true);
    } else {
      ranked.push_back(h.m);
      if (j + 1 < pairs.size() && ranked.size() < count) push(i, j + 1, pairs.err(i, j + 1), false);
    }
  }
  return ranked;
}

}  // namespace

Match bestpair_all(const double *tab, std::int16_t n, double epitch) {
  Pairs pairs(tab, clamped(n), epitch);
  return visitall(pairs);
}

Match bestpair(const double *tab, std::int16_t n, double epitch, std::int64_t *evaluated) {
  // No pair's error is below 1e6 then: it is infinite or NaN.
  if (!std::isfinite(epitch)) return match(-1, -1, starterr);
  Pairs pairs(tab, clamped(n), epitch);
  const Match best = walkable(tab, pairs.size()) ? walk(pairs) : visitall(pairs);
  *evaluated += pairs.evaluated();
  return best;
}

Match bestpair(const double *tab, std::int16_t n, double epitch) {
  std::int64_t evaluated = 0;
  return bestpair(tab, n, epitch, &evaluated);
}

std::vector<Match> bestpairs(const double *tab, std::int16_t n, double epitch, std::size_t count,
                             std::int64_t *evaluated) {
  if (!std::isfinite(epitch) || count == 0) return {};
  Pairs pairs(tab, clamped(n), epitch);
  std::vector<Match> ranked =
      walkable(tab, pairs.size()) ? rankwalk(pairs, count) : rankall(pairs, count);
  *evaluated += pairs.evaluated();
  return ranked;
}

std::vector<Match> bestpairs(const double *tab, std::int16_t n, double epitch, std::size_t count) {
  std::int64_t evaluated = 0;
  return bestpairs(tab, n, epitch, count, &evaluated);
}

}  // namespace app
