#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "lathe/lathe.h"
#include "rational.h"

namespace lathe {

namespace {

using u64 = std::uint64_t;

// The 128-bit product of a and b, as its high and low halves.
std::pair<u64, u64> mul128(u64 a, u64 b) {
  const u64 lo32 = 0xffffffffu;
  const u64 al = a & lo32, ah = a >> 32, bl = b & lo32, bh = b >> 32;
  const u64 ll = al * bl, lh = al * bh, hl = ah * bl, hh = ah * bh;
  const u64 mid = (ll >> 32) + (lh & lo32) + (hl & lo32);
  return {hh + (lh >> 32) + (hl >> 32) + (mid >> 32), (mid << 32) | (ll & lo32)};
}

}  // namespace

bool less(const Rational &a, const Rational &b) {
  return mul128(a.num, b.den) < mul128(b.num, a.den);
}

// Long division, bit by bit, to 55 significant bits and a sticky bit, then
// rounding to 53 by hand: no step depends on the machine's floating point
// but the final exact scaling.
double todouble(const Rational &r) {
  if (r.num == 0 || r.den == 0) return 0.0;
  // Both terms exact as doubles: one IEEE division rounds the quotient once.
  const u64 exact = u64{1} << 53;
  if (r.num <= exact && r.den <= exact) {
    return static_cast<double>(r.num) / static_cast<double>(r.den);
  }
  u64 q = r.num / r.den;
  u64 rem = r.num % r.den;
  int e = 0;
  bool sticky = false;
  const u64 top = u64{1} << 54;
  while (q < top) {
    rem <<= 1;  // rem < den < 2^62
    q = q << 1 | (rem >= r.den ? 1 : 0);
    if (rem >= r.den) rem -= r.den;
    --e;
  }
  while (q >= top << 1) {
    sticky = sticky || (q & 1) != 0;
    q >>= 1;
    ++e;
  }
  sticky = sticky || rem != 0;
  const u64 low = q & 3;
  q >>= 2;
  e += 2;
  if (low > 2 || (low == 2 && (sticky || (q & 1) != 0))) ++q;
  return std::ldexp(static_cast<double>(q), e);
}

bool product(const Rational &a, const Rational &b, Rational &out) {
  const u64 g1 = std::gcd(a.num, b.den);
  const u64 g2 = std::gcd(b.num, a.den);
  const u64 n1 = a.num / g1, n2 = b.num / g2, d1 = a.den / g2, d2 = b.den / g1;
  if (n1 > maxterm / n2 || d1 > maxterm / d2) return false;
  out = Rational{n1 * n2, d1 * d2};
  return true;
}

std::string shortest(double v) {
  char text[40];
  for (int digits = 1; digits < 17; ++digits) {
    (void)std::snprintf(text, sizeof text, "%.*g", digits, v);
    if (std::strtod(text, nullptr) == v) return text;
  }
  (void)std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

Rational reduced(u64 num, u64 den) {
  const u64 g = std::gcd(num, den);
  return g == 0 ? Rational{0, 1} : Rational{num / g, den / g};
}

namespace {

// A distinct ratio of the trains, (A C) / (B D) or A / D, with the
// simplest train that gives it, where it stands in the order of
// enumeration, and how many trains give it.
struct Ratio {
  std::uint32_t num;
  std::uint32_t den;
  Train train;
  std::uint32_t order;
  std::uint32_t sum;
  u64 count;
};

// Whether train a, met as the `ao`-th, is simpler than b, met as the
// `bo`-th: fewer gears, then fewer teeth, then met first (the order of the
// set, since every train is met in that order).
bool simpler(int agears, std::uint32_t asum, std::uint32_t ao, int bgears, std::uint32_t bsum,
             std::uint32_t bo) {
  if (agears != bgears) return agears < bgears;
  if (asum != bsum) return asum < bsum;
  return ao < bo;
}

// An open-addressing table of the distinct ratios met. A ratio is keyed by
// its correctly rounded double, which equal fractions share, and told
// apart exactly by cross-multiplying (terms below 2^18: no overflow), so
// no train needs a gcd; each distinct ratio is reduced once, by list().
class Ratios {
 public:
  Ratios() : slots_(1024, empty), mask_(1023) {}

  // Adds the train `t` of teeth sum `sum`, the `order`-th met, whose ratio
  // is num / den.
  void add(std::uint32_t num, std::uint32_t den, const Train &t, std::uint32_t sum,
           std::uint32_t order) {
    std::size_t at = place(num, den);
    while (slots_[at] != empty) {
      Ratio &r = list_[slots_[at]];
      if (u64{r.num} * den == u64{num} * r.den) {
        ++r.count;
        if (simpler(t.gears, sum, order, r.train.gears, r.sum, r.order)) {
          r.train = t;
          r.sum = sum;
          r.order = order;
        }
        return;
      }
      at = (at + 1) & mask_;
    }
    slots_[at] = static_cast<std::uint32_t>(list_.size());
    list_.push_back(Ratio{num, den, t, order, sum, 1});
    if (2 * list_.size() > slots_.size()) grow();
  }

  // The ratios met, each in lowest terms.
  std::vector<Ratio> list() {
    for (Ratio &r : list_) {
      const std::uint32_t g = std::gcd(r.num, r.den);
      r.num /= g;
      r.den /= g;
    }
    return std::move(list_);
  }

 private:
  static constexpr std::uint32_t empty = 0xffffffffu;

  // The first slot to look at for num / den: the bits of its double, mixed
  // through. The low bits of a small fraction's double repeat its binary
  // period, so that they alone would crowd the fractions into few slots.
  std::size_t place(std::uint32_t num, std::uint32_t den) const {
    const double v = static_cast<double>(num) / static_cast<double>(den);
    u64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    bits ^= bits >> 33;
    bits *= 0xff51afd7ed558ccdu;
    bits ^= bits >> 33;
    return static_cast<std::size_t>(bits) & mask_;
  }

  // Twice the slots, every ratio placed again.
  void grow() {
    slots_.assign(2 * slots_.size(), empty);
    mask_ = slots_.size() - 1;
    for (std::size_t k = 0; k < list_.size(); ++k) {
      std::size_t at = place(list_[k].num, list_[k].den);
      while (slots_[at] != empty) at = (at + 1) & mask_;
      slots_[at] = static_cast<std::uint32_t>(k);
    }
  }

  std::vector<std::uint32_t> slots_;
  std::size_t mask_;
  std::vector<Ratio> list_;
};

// The set's distinct tooth counts in the order the set first names them,
// with how many gears of each it holds.
struct Kinds {
  std::vector<std::uint16_t> teeth;
  std::vector<int> held;
};

Kinds kinds(const std::vector<std::uint16_t> &gears) {
  Kinds k;
  for (const std::uint16_t g : gears) {
    const auto at = std::find(k.teeth.begin(), k.teeth.end(), g);
    if (at == k.teeth.end()) {
      k.teeth.push_back(g);
      k.held.push_back(1);
    } else {
      ++k.held[static_cast<std::size_t>(at - k.teeth.begin())];
    }
  }
  return k;
}

// Whether the compound train A B C D fits the lathe's rules.
bool fits(const Lathe &lathe, unsigned a, unsigned b, unsigned c, unsigned d) {
  if (lathe.clearance >= 0) {
    const auto cl = static_cast<unsigned>(lathe.clearance);
    if (b + cl > c + d || c + cl > a + b) return false;
  }
  return a + b + c + d >= static_cast<unsigned>(lathe.mintotal);
}

// Every train of the lathe, by ratio. Trains are told apart by their tooth
// counts: two gears of the same count make no further train.
std::vector<Ratio> ratios(const Lathe &lathe) {
  const Kinds k = kinds(lathe.gears);
  const std::size_t n = k.teeth.size();
  Ratios table;
  std::uint32_t order = 0;
  std::vector<int> used(n, 0);
  // With a driver, A is that fixed gear and takes nothing from the set.
  const bool fixed = lathe.driver > 0;
  const std::size_t firsts = fixed ? 1 : n;
  const auto teeth = [&](std::size_t at) { return static_cast<unsigned>(k.teeth[at]); };
  const auto take = [&](std::size_t at) {
    if (used[at] >= k.held[at]) return false;
    ++used[at];
    return true;
  };
  const auto put = [&](std::size_t at) { --used[at]; };

  for (std::size_t ia = 0; ia < firsts; ++ia) {
    if (!fixed) (void)take(ia);
    const unsigned a = fixed ? static_cast<unsigned>(lathe.driver) : teeth(ia);
    for (std::size_t id = 0; id < n; ++id) {
      if (!take(id)) continue;
      const unsigned d = teeth(id);
      const Train t{2, {static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(d), 0, 0}, -1};
      table.add(a, d, t, a + d, order++);
      put(id);
    }
    if (!fixed) put(ia);
  }
  if (lathe.stages == 2) {
    for (std::size_t ia = 0; ia < firsts; ++ia) {
      if (!fixed) (void)take(ia);
      const unsigned a = fixed ? static_cast<unsigned>(lathe.driver) : teeth(ia);
      for (std::size_t ib = 0; ib < n; ++ib) {
        if (!take(ib)) continue;
        const unsigned b = teeth(ib);
        for (std::size_t ic = 0; ic < n; ++ic) {
          if (!take(ic)) continue;
          const unsigned c = teeth(ic);
          for (std::size_t id = 0; id < n; ++id) {
            const unsigned d = teeth(id);
            if (used[id] < k.held[id] && fits(lathe, a, b, c, d)) {
              const Train t{4,
                            {static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b),
                             static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(d)},
                            -1};
              table.add(a * c, b * d, t, a + b + c + d, order++);
            }
          }
          put(ic);
        }
        put(ib);
      }
      if (!fixed) put(ia);
    }
  }
  return table.list();
}

// A thread met at one chart position through one ratio.
struct Cut {
  double value;
  Rational tpi;
  std::uint32_t ratio;  // its entry among the ratios
  std::uint32_t chart;  // its position, 0 without a gearbox
};

bool before(const Cut &a, const Cut &b) {
  if (a.value != b.value) return a.value < b.value;
  return less(a.tpi, b.tpi);
}

}  // namespace

std::uint64_t work(const Lathe &lathe) {
  const u64 n = lathe.gears.size();
  const u64 firsts = lathe.driver > 0 ? 1 : n;
  const u64 trains = firsts * n + (lathe.stages == 2 ? firsts * n * n * n : 0);
  return trains * (lathe.hasbox ? lathe.box.tpi.size() : 1);
}

std::vector<Thread> threads(const Lathe &lathe) {
  std::vector<Ratio> rs = ratios(lathe);
  // Ascending ratio: descending thread at every position.
  std::sort(rs.begin(), rs.end(),
            [](const Ratio &a, const Ratio &b) { return u64{a.num} * b.den > u64{b.num} * a.den; });

  // The thread of ratio 1 at each position: the lead screw's, or the
  // chart's with the ratio of its own train taken out.
  std::vector<Rational> base;
  if (lathe.hasbox) {
    const Train &in = lathe.box.input;
    const Rational r =
        in.gears == 2 ? reduced(in.teeth[0], in.teeth[1])
                      : reduced(u64{in.teeth[0]} * in.teeth[2], u64{in.teeth[1]} * in.teeth[3]);
    for (const Rational &t : lathe.box.tpi) {
      // Left 0 / 1, cutting nothing, where the terms would overflow.
      Rational b{0, 1};
      (void)product(t, r, b);
      base.push_back(b);
    }
  } else {
    base.push_back(lathe.leadscrew);
  }

  // Each position's threads, ascending, kept within the range; then the
  // positions merged, ascending, equal threads side by side.
  std::vector<Cut> cuts;
  std::vector<std::size_t> runs{0};
  for (std::size_t p = 0; p < base.size(); ++p) {
    if (base[p].num == 0) continue;
    for (std::size_t k = 0; k < rs.size(); ++k) {
      Rational tpi{0, 1};
      if (!product(base[p], Rational{rs[k].den, rs[k].num}, tpi)) continue;
      const double v = todouble(tpi);
      if (v < lathe.tpimin || (lathe.tpimax > 0.0 && v > lathe.tpimax)) continue;
      cuts.push_back(Cut{v, tpi, static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(p)});
    }
    runs.push_back(cuts.size());
  }
  std::vector<Cut> merged(cuts.size());
  while (runs.size() > 2) {
    std::vector<std::size_t> next{0};
    for (std::size_t r = 0; r + 1 < runs.size(); r += 2) {
      const std::size_t end = r + 2 < runs.size() ? runs[r + 2] : runs[r + 1];
      const auto b = static_cast<std::ptrdiff_t>(runs[r]);
      const auto m = static_cast<std::ptrdiff_t>(runs[r + 1]);
      const auto e = static_cast<std::ptrdiff_t>(end);
      std::merge(cuts.begin() + b, cuts.begin() + m, cuts.begin() + m, cuts.begin() + e,
                 merged.begin() + b, before);
      next.push_back(end);
    }
    cuts.swap(merged);
    runs.swap(next);
  }

  std::vector<Thread> list;
  for (std::size_t k = 0; k < cuts.size();) {
    const Cut &c = cuts[k];
    const Ratio *best = &rs[c.ratio];
    std::uint32_t chart = c.chart;
    u64 count = 0;
    std::size_t same = k;
    for (; same < cuts.size() && cuts[same].tpi.num == c.tpi.num && cuts[same].tpi.den == c.tpi.den;
         ++same) {
      const Ratio &r = rs[cuts[same].ratio];
      count += r.count;
      const bool first =
          simpler(r.train.gears, r.sum, r.order, best->train.gears, best->sum, best->order) ||
          (r.order == best->order && cuts[same].chart < chart);
      if (first) {
        best = &r;
        chart = cuts[same].chart;
      }
    }
    Train t = best->train;
    t.chart = lathe.hasbox ? static_cast<int>(chart) : -1;
    list.push_back(
        Thread{c.tpi, c.value, todouble(Rational{127 * c.tpi.den, 5 * c.tpi.num}), t, count});
    k = same;
  }
  return list;
}

}  // namespace lathe
