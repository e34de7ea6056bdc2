// The shelf: standard threads beside the lathe's, which pairs of them nest,
// and the texts that name them.
#include "shelf.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "app/core.h"
#include "app/text.h"
#include "lathe/lathe.h"
#include "lathe/standards.h"
#include "rational.h"

namespace lathe {

using app::printed;

// Completes the lathe's shelf from the catalogue, merges it with the threads its gears cut into
// one list, then ranks and describes the pairs that nest. The shelf has to be settled before
// allthreads runs, because each shelf thread carries its index into lathe.shelf and standardof
// later follows that index back to the catalogue entry. Entries already on the shelf stay whatever
// their diameter; a series adds only threads from diamin to diamax, both included, and a limit of
// 0 is no limit.
void shelve(Lathe &lathe) {
  std::vector<Shelved> shelf;
  const auto on = [&](const Standard *s) {
    return std::any_of(shelf.begin(), shelf.end(),
                       [s](const Shelved &h) { return h.standard == s; });
  };
  for (const Shelved &h : lathe.shelf) {
    if (!on(h.standard)) shelf.push_back(h);
  }
  for (const Series series : lathe.series) {
    for (const Standard &s : standards()) {
      if (s.series != series || on(&s)) continue;
      if (lathe.diamin.num != 0 && less(s.major, lathe.diamin)) continue;
      if (lathe.diamax.num != 0 && less(lathe.diamax, s.major)) continue;
      shelf.push_back(Shelved{s.designation, &s});
    }
  }
  lathe.shelf = std::move(shelf);
}

// Merges two ascending lists by exact tpi, so the result ascends only if threads() does too.
std::vector<Thread> allthreads(const Lathe &lathe) {
  std::vector<Thread> cut;
  if (!lathe.gears.empty()) cut = threads(lathe);
  // The shelf's threads ascending, each after those of its pitch before
  // it: a few hundred at most, put in place one by one.
  std::vector<Thread> shelf;
  for (std::size_t k = 0; k < lathe.shelf.size(); ++k) {
    const Rational &tpi = lathe.shelf[k].standard->tpi;
    std::size_t at = shelf.size();
    while (at > 0 && less(tpi, shelf[at - 1].tpi)) --at;
    // The pitch in mm is 25.4 / tpi, kept as a fraction until the last step: 20 tpi gives 127 /
    // 100, so 1.27 mm.
    shelf.insert(shelf.begin() + static_cast<std::ptrdiff_t>(at),
                 Thread{tpi, todouble(tpi), todouble(Rational{127 * tpi.den, 5 * tpi.num}),
                        Train{0, {0, 0, 0, 0}, -1}, 0, static_cast<int>(k)});
  }
  std::vector<Thread> all;
  all.reserve(cut.size() + shelf.size());
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < cut.size() || j < shelf.size()) {
    // On equal pitch the cut thread goes first. The size checks come before the element reads, as
    // either list may have run out.
    const bool fromcut = j == shelf.size() || (i < cut.size() && !less(shelf[j].tpi, cut[i].tpi));
    all.push_back(fromcut ? cut[i++] : shelf[j++]);
  }
  return all;
}

// Null for a thread that is not from the shelf, which a negative index marks; the sign is tested
// before the cast, which would turn it into a huge number.
const Standard *standardof(const Lathe &lathe, const Thread &t) {
  if (t.shelf < 0 || static_cast<std::size_t>(t.shelf) >= lathe.shelf.size()) return nullptr;
  return lathe.shelf[static_cast<std::size_t>(t.shelf)].standard;
}

// A thread without a standard has no fixed diameter to compare, so its pairs pass.
bool nests(const Lathe &lathe, const Thread &a, const Thread &b) {
  const Standard *sa = standardof(lathe, a);
  const Standard *sb = standardof(lathe, b);
  return sa == nullptr || sb == nullptr || fit(*sa, *sb, lathe.nest, lathe.nestleast).nests;
}

// Counts each pair once, since fit gives the same answer in either order.
std::size_t unnested(const Lathe &lathe) {
  std::size_t count = 0;
  if (lathe.nest == Nest::none) return 0;
  for (std::size_t i = 0; i < lathe.shelf.size(); ++i) {
    for (std::size_t j = i + 1; j < lathe.shelf.size(); ++j) {
      const Standard &a = *lathe.shelf[i].standard;
      const Standard &b = *lathe.shelf[j].standard;
      // A pair of one pitch is no differential screw: it is not ranked at all.
      if (a.tpi.num == b.tpi.num && a.tpi.den == b.tpi.den) continue;
      if (!fit(a, b, lathe.nest, lathe.nestleast).nests) ++count;
    }
  }
  return count;
}

// The indices in each Ranked refer to `list`, whose shelf indices must still match lathe.shelf.
std::vector<Ranked> nestedpairs(const Lathe &lathe, const std::vector<Thread> &list,
                                const Ask &ask) {
  // Pairs of standard threads that do not nest are passed over: ranking
  // twice as many until enough are left keeps the order of the rest.
  const Search search(list);
  std::vector<Ranked> ranked;
  // For a count of 10 the search is asked for 10, 20, 40 and so on. Each round filters from the
  // start again, hence the clear.
  for (std::size_t want = ask.count;; want *= 2) {
    Ask more = ask;
    more.count = want;
    const std::vector<Ranked> all = search.ranked(more);
    ranked.clear();
    for (const Ranked &r : all) {
      if (ranked.size() == ask.count) break;
      if (nests(lathe, list[r.coarse], list[r.fine])) ranked.push_back(r);
    }
    // Fewer results than asked for means the search is exhausted; without this test a short list
    // would loop forever.
    if (ranked.size() == ask.count || all.size() < want) break;
  }
  return ranked;
}

namespace {

// BA sizes are tabled in mm, so they count as metric here.
bool inches(const Standard &s) {
  return s.series != Series::metriccoarse && s.series != Series::metricfine &&
         s.series != Series::ba;
}

}  // namespace

std::string shelftext(const Lathe &lathe, const Thread &t) {
  const Standard *s = standardof(lathe, t);
  if (s == nullptr) return "";
  const std::string major =
      inches(*s) ? printed("%.4f in", s->majormm / 25.4) : printed("%.3f mm", s->majormm);
  // Uses the shelf's own naming, which may differ from the catalogue's designation.
  return lathe.shelf[static_cast<std::size_t>(t.shelf)].designation + "  (tap and die, " + major +
         ")";
}

// Expects a pair that nests, as fitted.nests is not consulted. M8 through M10 coarse: (8.376 - 8)
// / 2 gives "0.188 mm = 0.0074 in".
std::string nestline(const Lathe &lathe, const Thread &c, const Thread &f) {
  const Standard *sc = standardof(lathe, c);
  const Standard *sf = standardof(lathe, f);
  if (sc == nullptr || sf == nullptr || lathe.nest == Nest::none) return "";
  const Fit fitted = fit(*sc, *sf, lathe.nest, lathe.nestleast);
  const std::string size = printed("%.3f mm", fitted.mm) + printed(" = %.4f in", fitted.mm / 25.4);
  return lathe.nest == Nest::through ? "nests through with " + size + " radial clearance"
                                     : "nests in a sleeve with a wall of " + size;
}

}  // namespace lathe
