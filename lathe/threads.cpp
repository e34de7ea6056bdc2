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

// One chart position's threads in the making, ascending: the position's
// thread of ratio 1, and the ratio whose thread is next, as its value and
// its exact terms (not in lowest terms).
struct Run {
  Rational base;
  std::uint32_t chart;  // the position, 0 without a gearbox
  std::size_t next;     // the ratio
  double value;
  Rational tpi;
  bool small;  // base's terms below 2^35, a ratio's below 2^18: a thread's below 2^53
};

// Whether a = b, exactly.
bool same(const Rational &a, const Rational &b) {
  return mul128(a.num, b.den) == mul128(b.num, a.den);
}

// A binary heap of the runs by their next threads, the least on top. It
// holds positions into the runs with their values, small and near.
class Heap {
 public:
  explicit Heap(std::vector<Run> &runs) : runs_(runs) {
    for (std::size_t k = 0; k < runs.size(); ++k) {
      heads_.push_back(Head{runs[k].value, static_cast<std::uint32_t>(k)});
    }
    for (std::size_t k = heads_.size() / 2; k-- > 0;) sift(k);
  }

  bool empty() const { return heads_.empty(); }
  Run &top() { return runs_[heads_.front().run]; }

  // The top's run has moved on: it goes down to its place.
  void down() {
    heads_.front().value = top().value;
    sift(0);
  }

  // The top's run has ended.
  void pop() {
    heads_.front() = heads_.back();
    heads_.pop_back();
    if (!heads_.empty()) sift(0);
  }

 private:
  struct Head {
    double value;
    std::uint32_t run;
  };

  bool first(const Head &a, const Head &b) const {
    if (a.value != b.value) return a.value < b.value;
    const Run &ra = runs_[a.run];
    const Run &rb = runs_[b.run];
    return mul128(ra.tpi.num, rb.tpi.den) < mul128(rb.tpi.num, ra.tpi.den);
  }

  void sift(std::size_t k) {
    const std::size_t n = heads_.size();
    const Head h = heads_[k];
    for (;;) {
      std::size_t c = 2 * k + 1;
      if (c >= n) break;
      if (c + 1 < n && first(heads_[c + 1], heads_[c])) ++c;
      if (!first(heads_[c], h)) break;
      heads_[k] = heads_[c];
      k = c;
    }
    heads_[k] = h;
  }

  std::vector<Run> &runs_;
  std::vector<Head> heads_;
};

// Moves `run` to its next thread within the range; false when it has none.
// Small terms are multiplied as they are, their double one division;
// others go through lowest terms, and a thread past them is none.
bool advance(Run &run, const std::vector<Ratio> &rs, const Lathe &lathe) {
  for (; run.next < rs.size(); ++run.next) {
    const Ratio &r = rs[run.next];
    if (run.small) {
      run.tpi = Rational{run.base.num * r.den, run.base.den * r.num};
      run.value = static_cast<double>(run.tpi.num) / static_cast<double>(run.tpi.den);
    } else {
      if (!product(run.base, Rational{r.den, r.num}, run.tpi)) continue;
      run.value = todouble(run.tpi);
    }
    if (run.value < lathe.tpimin) continue;
    if (lathe.tpimax > 0.0 && run.value > lathe.tpimax) return false;
    return true;
  }
  return false;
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
  // Descending ratio: ascending thread at every position.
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

  // The positions' runs merged through a heap of their next threads, the
  // least on top; equal threads meet there one after the other.
  const u64 small = u64{1} << 35;
  std::vector<Run> runs;
  for (std::size_t p = 0; p < base.size(); ++p) {
    if (base[p].num == 0) continue;
    Run run{base[p],
            static_cast<std::uint32_t>(p),
            0,
            0.0,
            Rational{0, 1},
            base[p].num < small && base[p].den < small};
    if (advance(run, rs, lathe)) runs.push_back(run);
  }
  Heap heap(runs);

  std::vector<Thread> list;
  while (!heap.empty()) {
    const Run &top = heap.top();
    const Rational tpi = top.tpi;
    const double value = top.value;
    const Ratio *best = nullptr;
    std::uint32_t chart = 0;
    u64 count = 0;
    while (!heap.empty() && heap.top().value == value && same(heap.top().tpi, tpi)) {
      Run &run = heap.top();
      const Ratio &r = rs[run.next];
      count += r.count;
      if (best == nullptr ||
          simpler(r.train.gears, r.sum, r.order, best->train.gears, best->sum, best->order) ||
          (r.order == best->order && run.chart < chart)) {
        best = &r;
        chart = run.chart;
      }
      ++run.next;
      if (advance(run, rs, lathe)) {
        heap.down();
      } else {
        heap.pop();
      }
    }
    Train t = best->train;
    t.chart = lathe.hasbox ? static_cast<int>(chart) : -1;
    const Rational lowest = reduced(tpi.num, tpi.den);
    list.push_back(
        Thread{lowest, value, todouble(Rational{127 * lowest.den, 5 * lowest.num}), t, count});
  }
  return list;
}

}  // namespace lathe
