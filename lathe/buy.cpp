// What to buy: the one change gear or tap and die that brings the best
// pair closest to the desired pitch. Each candidate's best pair is the
// better of the best pair without it and the best pair that has one of the
// threads it brings, so only those threads' pairs are searched.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "app/core.h"
#include "app/text.h"
#include "lathe/lathe.h"
#include "lathe/standards.h"

namespace lathe {

namespace {

using app::printed;

bool same(const Rational &a, const Rational &b) {
  return a.num == b.num && a.den == b.den;
}

bool sametrain(const Train &a, const Train &b) {
  if (a.gears != b.gears || a.chart != b.chart) return false;
  for (int k = 0; k < a.gears && k < 4; ++k) {
    if (a.teeth[k] != b.teeth[k]) return false;
  }
  return true;
}

// The standard threads that may be bought: those of the series named and
// of the shelf's threads, within the diameters, not on the shelf.
std::vector<const Standard *> buyable(const Lathe &lathe) {
  std::vector<Series> series = lathe.series;
  for (const Shelved &s : lathe.shelf) series.push_back(s.standard->series);
  std::vector<const Standard *> out;
  for (const Standard &s : standards()) {
    bool named = false;
    for (const Series n : series) named = named || n == s.series;
    bool on = false;
    for (const Shelved &h : lathe.shelf) on = on || h.standard == &s;
    if (!named || on) continue;
    if (lathe.diamin.num != 0 && less(s.major, lathe.diamin)) continue;
    if (lathe.diamax.num != 0 && less(lathe.diamax, s.major)) continue;
    out.push_back(&s);
  }
  return out;
}

// The error of the pair c < f in double arithmetic, and a bound on how far
// that lies from the exact error: the difference of the reciprocals loses
// about (f + c) / (f - c) units of its last place.
struct Rough {
  double err;
  double slack;
};

Rough rough(double c, double f, double epitch) {
  const double d = 1.0 / c - 1.0 / f;
  const double e = 1.0 / d;
  const double err = std::fabs(e - epitch);
  if (!std::isfinite(err)) return Rough{err, 0.0};
  return Rough{err, (std::fabs(e) * (f + c) / (f - c) + epitch) * 1e-14 + 1e-300};
}

// The best pair of `list` among those that have one of the threads marked
// new, and `old` (the best pair of the rest, whose positions `list` keeps
// in their order), as the ranking puts them. For one thread, the error of
// its pairs falls and then rises as its partner moves along the list away
// from the partner that would make the desired pitch exactly, so each new
// thread's partners are walked outwards from there until the error is
// sure to exceed the best found.
std::vector<Ranked> bestwith(const Lathe &lathe, const std::vector<Thread> &list,
                             const std::vector<bool> &fresh, const std::vector<Ranked> &old,
                             const Ask &ask) {
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  std::vector<Rough> roughs;
  double bound = INFINITY;
  // Whether the pair (i, j), i < j, may be the best; false once its error
  // is sure to exceed the bound, which ends a walk.
  const auto consider = [&](std::size_t i, std::size_t j) {
    if (!(list[i].value < list[j].value)) return true;
    const Rough r = rough(list[i].value, list[j].value, ask.epitch);
    if (!(r.err - r.slack <= bound)) return false;
    if (nests(lathe, list[i], list[j])) {
      bound = std::fmin(bound, r.err + r.slack);
      pairs.emplace_back(i, j);
      roughs.push_back(r);
    }
    return true;
  };
  for (const Ranked &r : old) consider(r.coarse, r.fine);
  const std::size_t n = list.size();
  const double want = 1.0 / ask.epitch;
  for (std::size_t i = 0; i < n; ++i) {
    if (!fresh[i]) continue;
    const double ri = 1.0 / list[i].value;
    // As the coarse thread: partners above it, 1/c - 1/f growing with f.
    std::size_t lo = i + 1, hi = n;
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (ri - 1.0 / list[mid].value < want) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    for (std::size_t j = lo; j < n && consider(i, j); ++j) {
    }
    for (std::size_t j = lo; j > i + 1 && consider(i, j - 1); --j) {
    }
    // As the fine thread: partners below it, 1/c - 1/f growing as c falls.
    lo = 0;
    hi = i;
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (1.0 / list[mid].value - ri < want) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    // lo is the first partner whose difference falls short of 1 / E.
    for (std::size_t j = lo; j < i && consider(j, i); ++j) {
    }
    for (std::size_t j = lo; j > 0 && consider(j - 1, i); --j) {
    }
  }
  // Only the pairs that may still be the best are worked out exactly.
  std::vector<std::pair<std::size_t, std::size_t>> kept;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    if (roughs[k].err - roughs[k].slack <= bound) kept.push_back(pairs[k]);
  }
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  Ask one = ask;
  one.count = 1;
  return rankexact(list, one, kept);
}

// Whether a is the better addition: the lower error, the earlier one
// (gears first, fewer teeth first, then threads in the catalogue's order)
// among equals.
bool better(const Addition &a, const Addition &b) {
  return a.pair.err < b.pair.err;
}

void keep(std::vector<Addition> &best, Addition add, std::size_t count) {
  std::size_t at = best.size();
  while (at > 0 && better(add, best[at - 1])) --at;
  if (at >= count) return;
  best.insert(best.begin() + static_cast<std::ptrdiff_t>(at), std::move(add));
  if (best.size() > count) best.pop_back();
}

}  // namespace

std::vector<Addition> additions(const Lathe &lathe, const std::vector<Thread> &list, const Ask &ask,
                                std::size_t count) {
  Ask one = ask;
  one.count = 1;
  const std::vector<Ranked> now = nestedpairs(lathe, list, one);
  const double nowerr = now.empty() ? INFINITY : now.front().err;
  std::vector<Addition> best;
  // Nothing beats an exact pair.
  if (nowerr == 0.0) return best;
  if (!lathe.gears.empty() && lathe.gears.size() < maxgears) {
    for (int teeth = lathe.buymin; teeth <= lathe.buymax; ++teeth) {
      bool has = false;
      for (const std::uint16_t g : lathe.gears) has = has || g == teeth;
      if (has) continue;
      Addition add{teeth, nullptr, lathe, {}, Ranked{}};
      add.lathe.gears.push_back(static_cast<std::uint16_t>(teeth));
      add.list = allthreads(add.lathe);
      // A gear that makes the list too long to make is none to buy.
      if (std::none_of(add.list.begin(), add.list.end(),
                       [](const Thread &t) { return t.shelf < 0; })) {
        continue;
      }
      // The threads the gear brings, and those it gives a simpler train:
      // the pairs of the others rank among themselves as they did.
      std::vector<bool> fresh(add.list.size(), true);
      // Where each thread of the old list stands in the new one; past its
      // end for one set up anew.
      std::vector<std::size_t> where(list.size(), add.list.size());
      bool moved = false;
      for (std::size_t i = 0, j = 0; j < add.list.size(); ++j) {
        while (i < list.size() && less(list[i].tpi, add.list[j].tpi)) ++i;
        // A thread of the old list at this pitch, the same thread (one cut,
        // or the same tap) with the same setup.
        for (std::size_t k = i; k < list.size() && same(list[k].tpi, add.list[j].tpi); ++k) {
          if (list[k].shelf == add.list[j].shelf &&
              (list[k].shelf >= 0 || sametrain(list[k].train, add.list[j].train))) {
            fresh[j] = false;
            where[k] = j;
          }
        }
      }
      std::vector<Ranked> old;
      for (const Ranked &r : now) {
        if (where[r.coarse] == add.list.size() || where[r.fine] == add.list.size()) {
          moved = true;
        } else {
          old.push_back(Ranked{where[r.coarse], where[r.fine], r.err, r.changes, r.clen, r.flen});
        }
      }
      // The old best pair's threads set up anew: search the whole list.
      const std::vector<Ranked> pair = moved ? nestedpairs(add.lathe, add.list, one)
                                             : bestwith(add.lathe, add.list, fresh, old, ask);
      if (pair.empty() || !(pair.front().err < nowerr)) continue;
      add.pair = pair.front();
      keep(best, std::move(add), count);
    }
  }
  for (const Standard *s : buyable(lathe)) {
    Addition add{0, s, lathe, list, Ranked{}};
    add.lathe.shelf.push_back(Shelved{s->designation, s});
    // After every thread of its pitch, as allthreads puts a thread last on
    // the shelf.
    std::size_t at = 0;
    while (at < list.size() && !less(s->tpi, list[at].tpi)) ++at;
    Thread t{s->tpi,
             todouble(s->tpi),
             todouble(Rational{127 * s->tpi.den, 5 * s->tpi.num}),
             Train{0, {0, 0, 0, 0}, -1},
             0,
             static_cast<int>(lathe.shelf.size())};
    add.list.insert(add.list.begin() + static_cast<std::ptrdiff_t>(at), t);
    std::vector<bool> fresh(add.list.size(), false);
    fresh[at] = true;
    std::vector<Ranked> old;
    old.reserve(now.size());
    for (const Ranked &r : now) {
      old.push_back(Ranked{r.coarse + (r.coarse >= at ? 1 : 0), r.fine + (r.fine >= at ? 1 : 0),
                           r.err, r.changes, r.clen, r.flen});
    }
    const std::vector<Ranked> pair = bestwith(add.lathe, add.list, fresh, old, ask);
    if (pair.empty() || !(pair.front().err < nowerr)) continue;
    add.pair = pair.front();
    keep(best, std::move(add), count);
  }
  return best;
}

std::string additionname(const Addition &a) {
  return a.thread == nullptr ? printed("a gear of %d teeth", a.gear)
                             : "a tap and die " + a.thread->designation;
}

std::string buytext(const Lathe &lathe, const std::vector<Thread> &list, const Ask &ask) {
  Ask one = ask;
  one.count = 1;
  const std::vector<Ranked> now = nestedpairs(lathe, list, one);
  std::string text = printed("\nWhat to buy for %.3lf tpi: ", ask.epitch);
  text += now.empty() ? "no pair now\n"
                      : printed("the best pair now is %.3lf tpi off\n", now.front().err);
  const std::vector<Addition> best = additions(lathe, list, ask, 5);
  if (best.empty()) return text + "No one gear or tap and die brings a pair closer.\n";
  std::size_t rank = 0;
  for (const Addition &a : best) {
    const Thread &c = a.list[a.pair.coarse];
    const Thread &f = a.list[a.pair.fine];
    text += printed("%3zu. %s: error %.3lf tpi, effective pitch %.3lf tpi\n", ++rank,
                    additionname(a).c_str(), a.pair.err, app::effpitch(c.value, f.value));
    const auto setup = [&](const Thread &t) {
      return t.shelf >= 0 ? a.lathe.shelf[static_cast<std::size_t>(t.shelf)].designation
                          : traintext(a.lathe, t.train);
    };
    text += printed("     coarse %10.3lf tpi = %8.3lf mm/thrd  %s\n", c.value, app::mmconv(c.value),
                    setup(c).c_str());
    text += printed("     fine   %10.3lf tpi = %8.3lf mm/thrd  %s\n", f.value, app::mmconv(f.value),
                    setup(f).c_str());
    const std::string nest = nestline(a.lathe, c, f);
    if (!nest.empty()) text += "     " + nest + "\n";
  }
  return text;
}

}  // namespace lathe
