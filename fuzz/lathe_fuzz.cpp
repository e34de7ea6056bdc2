// libFuzzer: arbitrary lathe files. Reading never fails but by a Problem;
// a lathe that reads is listed, when its work is bounded, ascending and
// each thread once, and its data file written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lathe/lathe.h"

namespace {

// Listings beyond this many train and chart combinations take longer
// than a fuzzer's run should; the limits of the file bound them anyway.
constexpr std::uint64_t maxwork = 300000;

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
  return 0;
}
