// Stand-in for the ranked search until the fast search lands: every pair,
// then a stable sort by error, which keeps the visiting order of ties.
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/search.h"
#include "pc/extended.h"

namespace app {

std::vector<Match> bestpairs(const double *tab, std::int16_t n, double epitch, std::size_t count) {
  std::vector<Match> all;
  for (std::int16_t i = 0; i < n; ++i) {
    for (std::int16_t j = static_cast<std::int16_t>(i + 1); j < n; ++j) {
      pc::Extended rc = 1.0 / pc::Extended(tab[i]);
      pc::Extended rf = 1.0 / pc::Extended(tab[j]);
      if (tab[i] > tab[j]) std::swap(rc, rf);
      const double d = (rc - rf).to_double();
      const double err = abs(1.0 / pc::Extended(d) - epitch).to_double();
      if (err < 1e6) all.push_back(Match{i, j, err});
    }
  }
  std::stable_sort(all.begin(), all.end(),
                   [](const Match &a, const Match &b) { return a.err < b.err; });
  if (all.size() > count) all.resize(count);
  return all;
}

}  // namespace app
