// Reads arbitrary bytes as a thread table and a desired pitch, and stops at
// the first difference between the searches: the walk against the visit of
// every pair, and the ranked list against every pair sorted.
//
// The input: a byte of flags, the desired pitch, then the table.
//   flags bit 0  sort the table ascending (NaN last), as the loader leaves it
//   flags bit 1  values of 2 bytes: a pitch in 1/64 tpi, or with bit 2 a
//                metric pitch in micrometres converted as the loader does;
//                the top bit negates it. Otherwise values of 8 bytes, any
//                double.
//   flags bit 3  the desired pitch is the effective pitch of the pair at the
//                positions of the next two bytes, moved by the signed third
//                byte in units in the last place; otherwise 8 bytes, any
//                double.
//   flags bits 4-7  the length of the ranked list, times 4, plus 1.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "app/search.h"
#include "app/table.h"
#include "pc/extended.h"

namespace {

using pc::Extended;

// Reads what the input holds from `at` on; runs out as zeros.
class Bytes {
 public:
  Bytes(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}
  bool left() const { return at_ < size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint16_t u16() { return static_cast<std::uint16_t>(byte() | byte() << 8); }
  double f64() {
    std::uint64_t bits = 0;
    for (int k = 0; k < 8; ++k) bits |= static_cast<std::uint64_t>(byte()) << (8 * k);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }

 private:
  const std::uint8_t *data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

void same(const app::Match &a, const app::Match &b) {
  if (a.i != b.i || a.j != b.j) std::abort();
  if (std::memcmp(&a.err, &b.err, sizeof a.err) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Bytes in(data, size);
  const std::uint8_t flags = in.byte();
  const bool sorted = (flags & 1) != 0;
  const bool compact = (flags & 2) != 0;
  const bool metric = (flags & 4) != 0;
  const bool pairpitch = (flags & 8) != 0;
  const std::size_t count = 4 * static_cast<std::size_t>(flags >> 4) + 1;

  const std::uint8_t a = in.byte();
  const std::uint8_t b = in.byte();
  const auto nudge = static_cast<std::int8_t>(in.byte());
  double epitch = pairpitch ? 0.0 : in.f64();

  std::vector<double> tab;
  while (in.left() && tab.size() < app::maxtab) {
    if (!compact) {
      tab.push_back(in.f64());
      continue;
    }
    const std::uint16_t v = in.u16();
    const double magnitude = (v & 0x7fff) / (metric ? 1000.0 : 64.0);
    const double pitch = metric ? (Extended(25.4) / magnitude).to_double() : magnitude;
    tab.push_back((v & 0x8000) != 0 ? -pitch : pitch);
  }
  if (sorted) {
    std::sort(tab.begin(), tab.end(),
              [](double x, double y) { return x < y || (!std::isnan(x) && std::isnan(y)); });
  }
  const auto n = static_cast<std::int16_t>(tab.size());
  if (pairpitch && n >= 2) {
    double c = tab[a % tab.size()];
    double f = tab[b % tab.size()];
    if (c > f) std::swap(c, f);
    const double d = (Extended(1.0) / c - Extended(1.0) / f).to_double();
    epitch = (Extended(1.0) / d).to_double();
    const double towards = nudge < 0 ? -std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::infinity();
    for (int k = std::abs(nudge); k > 0; --k) epitch = std::nextafter(epitch, towards);
  }

  const app::Match best = app::bestpair(tab.data(), n, epitch);
  same(best, app::bestpair_all(tab.data(), n, epitch));

  // Every pair that counts, in visiting order, and the first `count` of
  // them ranked: as a stable sort by error would leave them.
  std::vector<Extended> rec;
  for (const double v : tab) rec.push_back(Extended(1.0) / v);
  std::vector<app::Match> all;
  for (std::int16_t i = 0; i < n; ++i) {
    for (auto j = static_cast<std::int16_t>(i + 1); j < n; ++j) {
      const bool swap = tab[i] > tab[j];
      const double d = (swap ? rec[j] - rec[i] : rec[i] - rec[j]).to_double();
      const double err = abs(Extended(1.0) / d - Extended(epitch)).to_double();
      if (err < 1e6) all.push_back(app::Match{i, j, err});
    }
  }
  const std::size_t want = std::min(count, all.size());
  std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(want), all.end(),
                    [](const app::Match &x, const app::Match &y) {
                      return x.err < y.err ||
                             (x.err == y.err && (x.i < y.i || (x.i == y.i && x.j < y.j)));
                    });
  const std::vector<app::Match> ranked = app::bestpairs(tab.data(), n, epitch, count);
  if (ranked.size() != want) std::abort();
  for (std::size_t r = 0; r < ranked.size(); ++r) same(ranked[r], all[r]);
  if (ranked.empty()) {
    if (best.i != -1) std::abort();
  } else {
    same(ranked[0], best);
  }
  return 0;
}
