// libFuzzer: arbitrary lathe files. Reading never fails but by a Problem;
// a lathe that reads is listed, when its work is bounded, ascending and
// each thread once, and its data file written; and its pairs ranked by the
// screened search as by working out every pair.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "lathe/lathe.h"

namespace {

// Listings beyond this many train and chart combinations take longer
// than a fuzzer's run should; the limits of the file bound them anyway.
constexpr std::uint64_t maxwork = 300000;

// Ranking every pair exactly is quadratic: lists up to this many threads.
constexpr std::size_t maxranked = 300;

// The screened search from two threads on, against every pair, for a few
// desired pitches: one that a pair of the list comes near, and two plain.
void rank(const std::vector<lathe::Thread> &list, std::size_t size) {
  if (list.size() < 2 || list.size() > maxranked) return;
  const lathe::Search search(list);
  const double near = 1.0 / (1.0 / list[0].value - 1.0 / list[list.size() / 2].value);
  for (const double epitch : {100.0, near, 2540.0}) {
    const lathe::Ask ask{epitch, 1 + size % 25, 0.375, 0.25, 0.25};
    const auto a = search.ranked(ask, 2);
    const auto b = lathe::rankall(list, ask);
    if (a.size() != b.size()) std::abort();
    for (std::size_t k = 0; k < a.size(); ++k) {
      if (a[k].coarse != b[k].coarse || a[k].fine != b[k].fine) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  lathe::Lathe l;
  lathe::Problem p;
  if (!lathe::readlathe(text, l, p)) {
    if (p.what.empty()) std::abort();
    return 0;
  }
  if (lathe::work(l) > maxwork) return 0;
  const auto list = lathe::threads(l);
  for (std::size_t k = 1; k < list.size(); ++k) {
    if (!lathe::less(list[k - 1].tpi, list[k].tpi)) std::abort();
    if (list[k - 1].value > list[k].value) std::abort();
  }
  const std::string out = lathe::datatext(l, list);
  if (list.size() <= lathe::datamax() && out.empty()) std::abort();
  (void)lathe::listtext(l, list);
  rank(list, size);
  return 0;
}
