#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "lathe/lathe.h"
#include "rational.h"

namespace lathe {

namespace {

using u64 = std::uint64_t;
__extension__ typedef unsigned __int128 u128;

// The 128-bit product of a and b, as its high and low halves.
std::pair<u64, u64> mul128(u64 a, u64 b) {
  const u128 p = u128{a} * b;
  return {static_cast<u64>(p >> 64), static_cast<u64>(p)};
}

// How many bits `v` takes: 0 for 0.
int width(u128 v) {
  int w = 0;
  for (; v != 0; v >>= 1) ++w;
  return w;
}

// num / den and its remainder by shifting and subtracting: a rare path, and
// one that the browser's build takes without a 128-bit division routine.
std::pair<u128, u128> divide(u128 num, u128 den) {
  u128 q = 0;
  for (int shift = width(num) - width(den); shift >= 0; --shift) {
    const u128 part = den << shift;
    if (num >= part) {
      num -= part;
      q |= u128{1} << shift;
    }
  }
  return {q, num};
}

// num / den rounded once to the nearest double, ties to even: long
// division, bit by bit, to 55 significant bits and a sticky bit, then
// rounding to 53 by hand, so that no step depends on the machine's
// floating point but the final exact scaling. Both terms below 2^127.
double rounded(u128 num, u128 den) {
  if (num == 0 || den == 0) return 0.0;
  // Both terms exact as doubles: one IEEE division rounds the quotient once.
  const u128 exact = u128{1} << 53;
  if (num <= exact && den <= exact) {
    return static_cast<double>(static_cast<u64>(num)) / static_cast<double>(static_cast<u64>(den));
  }
  const std::pair<u128, u128> parts = divide(num, den);
  u128 q = parts.first;
  u128 rem = parts.second;
  int e = 0;
  bool sticky = false;
  const u128 top = u128{1} << 54;
  while (q < top) {
    rem <<= 1;  // rem < den < 2^127
    q = q << 1 | (rem >= den ? 1 : 0);
    if (rem >= den) rem -= den;
    --e;
  }
  while (q >= top << 1) {
    sticky = sticky || (q & 1) != 0;
    q >>= 1;
    ++e;
  }
  sticky = sticky || rem != 0;
  const unsigned low = static_cast<unsigned>(q & 3);
  q >>= 2;
  e += 2;
  if (low > 2 || (low == 2 && (sticky || (q & 1) != 0))) ++q;
  return std::ldexp(static_cast<double>(static_cast<u64>(q)), e);
}

// The millimetres of a thread of `tpi` threads per inch: 127 den / 5 num,
// whose terms pass 64 bits for the largest threads' terms.
double mmof(const Rational &tpi) {
  return rounded(u128{127} * tpi.den, u128{5} * tpi.num);
}

}  // namespace

bool less(const Rational &a, const Rational &b) {
  return mul128(a.num, b.den) < mul128(b.num, a.den);
}

double todouble(const Rational &r) {
  return rounded(r.num, r.den);
}

std::string decimaltext(const Rational &r) {
  if (r.den == 0) return "0";
  std::string text = std::to_string(r.num / r.den);
  u64 rem = r.num % r.den;
  if (rem == 0) return text;
  // The fraction's digits, exact where they end within 17 places; the
  // remainder times ten fits 128 bits, and each digit is below ten.
  std::string digits;
  for (int place = 0; place < 17 && rem != 0; ++place) {
    u128 ten = u128{rem} * 10;
    char digit = '0';
    for (; ten >= r.den; ten -= r.den) ++digit;
    digits += digit;
    rem = static_cast<u64>(ten);
  }
  if (rem != 0 && u128{rem} * 2 >= r.den) {
    // Rounded half up, the carry going into the whole part if it must.
    std::size_t k = digits.size();
    while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
    if (k > 0) {
      ++digits[k - 1];
    } else {
      text = std::to_string(r.num / r.den + 1);
    }
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  return digits.empty() ? text : text + "." + digits;
}

bool product(const Rational &a, const Rational &b, Rational &out) {
  const u64 g1 = std::gcd(a.num, b.den);
  const u64 g2 = std::gcd(b.num, a.den);
  if (g1 == 0 || g2 == 0) return false;
  const u64 n1 = a.num / g1, n2 = b.num / g2, d1 = a.den / g2, d2 = b.den / g1;
  if (mul128(n1, n2).first != 0 || mul128(d1, d2).first != 0) return false;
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
// simplest train that gives it and how many trains give it. `fitted`: the
// ratio of the train a gearbox's chart was made with, whose setups are the
// lever's. `pick` orders its setups among others': the lever's alone
// first, then by the simplest train's rank (rankof()); a chart position
// in its low 6 bits makes a setup's.
struct Ratio {
  std::uint32_t num;
  std::uint32_t den;
  u64 pick;
  std::uint32_t count;  // below 2^32: a set makes fewer trains
  std::uint16_t teeth[4];
  std::uint8_t gears;
  bool fitted;

  Ratio(std::uint32_t n, std::uint32_t d, const Train &t, u64 rank, std::uint32_t c, bool f)
      : num(n),
        den(d),
        pick(f ? 0 : u64{1} << 63 | rank << 6),
        count(c),
        teeth{t.teeth[0], t.teeth[1], t.teeth[2], t.teeth[3]},
        gears(static_cast<std::uint8_t>(t.gears)),
        fitted(f) {}

  Train train() const { return Train{gears, {teeth[0], teeth[1], teeth[2], teeth[3]}, -1}; }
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

Train train2(unsigned a, unsigned d) {
  return Train{2, {static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(d), 0, 0}, -1};
}

Train train4(unsigned a, unsigned b, unsigned c, unsigned d) {
  return Train{4,
               {static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b),
                static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(d)},
               -1};
}

// Whether the set's loose gears (and the fixed driver) make the train `t`
// as it stands: each of its tooth counts held often enough.
bool loose(const Lathe &lathe, const Kinds &k, const Train &t) {
  std::vector<int> need(k.teeth.size(), 0);
  for (int g = 0; g < t.gears; ++g) {
    if (g == 0 && lathe.driver > 0) {
      if (t.teeth[0] != lathe.driver) return false;
      continue;
    }
    const auto at = std::find(k.teeth.begin(), k.teeth.end(), t.teeth[g]);
    if (at == k.teeth.end()) return false;
    const auto i = static_cast<std::size_t>(at - k.teeth.begin());
    if (++need[i] > k.held[i]) return false;
  }
  return true;
}

// The pinned pairs' ways round at B and C, each once, in the order of the
// file.
std::vector<std::array<std::uint16_t, 2>> studsof(const Lathe &lathe) {
  std::vector<std::array<std::uint16_t, 2>> studs;
  for (const auto &pair : lathe.compound) {
    for (int way = 0; way < 2; ++way) {
      const std::array<std::uint16_t, 2> s =
          way == 0 ? pair : std::array<std::uint16_t, 2>{pair[1], pair[0]};
      if (std::find(studs.begin(), studs.end(), s) == studs.end()) studs.push_back(s);
    }
  }
  return studs;
}

// Every train of the lathe, each once, in the order of the set: `f(train,
// num, den, sum, order)` with the train's ratio num / den (not in lowest
// terms) and its sum of teeth. Trains are told apart by their tooth
// counts: two gears of the same count make no further train, and a pinned
// pair whose counts the loose gears make too makes none either.
template <class F>
void eachtrain(const Lathe &lathe, F f) {
  const Kinds k = kinds(lathe.gears);
  const std::size_t n = k.teeth.size();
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
      f(train2(a, d), a, d, a + d, order++);
      put(id);
    }
    if (!fixed) put(ia);
  }
  if (lathe.stages != 2) return;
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
            f(train4(a, b, c, d), a * c, b * d, a + b + c + d, order++);
          }
        }
        put(ic);
      }
      put(ib);
    }
    if (!fixed) put(ia);
  }
  // The pinned pairs, each at B and C either way round, A and D loose.
  const std::vector<std::array<std::uint16_t, 2>> studs = studsof(lathe);
  if (studs.empty()) return;
  for (std::size_t ia = 0; ia < firsts; ++ia) {
    if (!fixed) (void)take(ia);
    const unsigned a = fixed ? static_cast<unsigned>(lathe.driver) : teeth(ia);
    for (const auto &s : studs) {
      const unsigned b = s[0], c = s[1];
      for (std::size_t id = 0; id < n; ++id) {
        const unsigned d = teeth(id);
        if (used[id] >= k.held[id] || !fits(lathe, a, b, c, d)) continue;
        const Train t = train4(a, b, c, d);
        if (loose(lathe, k, t)) continue;
        f(t, a * c, b * d, a + b + c + d, order++);
      }
    }
    if (!fixed) put(ia);
  }
}

// Every train of the lathe as eachtrain meets them, but a compound train's
// gears taken as a pair {A, C} over a pair {B, D}, whose orders give one
// ratio: `f(gears, num, den, sum, order, count)` once for each pair of
// pairs with the `count` of its orders that fit the rules, `order` the one
// met first, which names its gears for trainof(). `order` ascends as
// eachtrain meets the trains (loose trains' gears' places in the set, then
// the pinned pairs').
template <class F>
void groups(const Lathe &lathe, F f) {
  const Kinds k = kinds(lathe.gears);
  const auto n = static_cast<std::uint32_t>(k.teeth.size());
  const bool fixed = lathe.driver > 0;
  std::vector<int> used(n, 0);
  const auto take = [&](std::uint32_t at) {
    if (used[at] >= k.held[at]) return false;
    ++used[at];
    return true;
  };
  const auto put = [&](std::uint32_t at) { --used[at]; };
  const auto free = [&](std::uint32_t at) { return used[at] < k.held[at]; };
  const auto teeth = [&](std::uint32_t at) { return static_cast<unsigned>(k.teeth[at]); };
  const auto driver = static_cast<unsigned>(lathe.driver);

  // Simple trains, as they are.
  for (std::uint32_t ia = 0; ia < (fixed ? 1 : n); ++ia) {
    if (!fixed) (void)take(ia);
    const unsigned a = fixed ? driver : teeth(ia);
    for (std::uint32_t id = 0; id < n; ++id) {
      if (free(id)) f(2, a, teeth(id), a + teeth(id), ia << 6 | id, 1u);
    }
    if (!fixed) put(ia);
  }
  if (lathe.stages != 2) return;

  // Loose compound trains: {A, C} (C alone beside a fixed driver) over
  // {B, D}, each pair of kinds once.
  struct Way {
    std::uint32_t a, c;
  };
  const bool rules = lathe.clearance >= 0 || lathe.mintotal > 0;
  for (std::uint32_t i = 0; i < (fixed ? 1 : n); ++i) {
    if (!fixed && !take(i)) continue;
    for (std::uint32_t j = fixed ? 0 : i; j < n; ++j) {
      if (!take(j)) continue;
      const Way ways[2] = {{i, j}, {j, i}};
      const std::uint32_t nways = fixed || i == j ? 1 : 2;
      const unsigned first = fixed ? driver : teeth(i);
      const unsigned num = first * teeth(j);
      const unsigned ac = first + teeth(j);
      const std::uint32_t ij = (fixed ? 0 : i) << 18 | j << 6;
      for (std::uint32_t x = 0; x < n; ++x) {
        if (!take(x)) continue;
        const unsigned b = teeth(x);
        if (!rules) {
          // Every order fits: the first met is A, B the lower kinds.
          if (free(x)) f(4, num, b * b, ac + 2 * b, ij | x << 12 | x, nways);
          for (std::uint32_t y = x + 1; y < n; ++y) {
            if (free(y)) f(4, num, b * teeth(y), ac + b + teeth(y), ij | x << 12 | y, 2 * nways);
          }
          put(x);
          continue;
        }
        for (std::uint32_t y = x; y < n; ++y) {
          if (!free(y)) continue;
          const Way sides[2] = {{x, y}, {y, x}};  // B, D
          const int nsides = x == y ? 1 : 2;
          std::uint32_t count = 0;
          std::uint32_t met = 0xffffffffu;
          for (std::uint32_t w = 0; w < nways; ++w) {
            const unsigned a = fixed ? driver : teeth(ways[w].a);
            const unsigned c = teeth(ways[w].c);
            const std::uint32_t ia = fixed ? 0 : ways[w].a;
            for (int v = 0; v < nsides; ++v) {
              if (!fits(lathe, a, teeth(sides[v].a), c, teeth(sides[v].c))) continue;
              ++count;
              met = std::min(met, ia << 18 | sides[v].a << 12 | ways[w].c << 6 | sides[v].c);
            }
          }
          if (count > 0) f(4, num, b * teeth(y), ac + b + teeth(y), met, count);
        }
        put(x);
      }
      put(j);
    }
    if (!fixed) put(i);
  }

  // The pinned pairs, each at B and C either way round, A and D loose.
  const std::vector<std::array<std::uint16_t, 2>> studs = studsof(lathe);
  for (std::uint32_t ia = 0; ia < (fixed ? 1 : n) && !studs.empty(); ++ia) {
    if (!fixed) (void)take(ia);
    const unsigned a = fixed ? driver : teeth(ia);
    for (std::uint32_t s = 0; s < studs.size(); ++s) {
      const unsigned b = studs[s][0], c = studs[s][1];
      for (std::uint32_t id = 0; id < n; ++id) {
        const unsigned d = teeth(id);
        if (!free(id) || !fits(lathe, a, b, c, d)) continue;
        if (loose(lathe, k, train4(a, b, c, d))) continue;
        f(4, a * c, b * d, a + b + c + d, 1u << 30 | ia << 14 | s << 6 | id, 1u);
      }
    }
    if (!fixed) put(ia);
  }
}

// The ratio of the train `t`, A C / B D or A / D, in lowest terms.
Rational ratioof(const Train &t) {
  return t.gears == 2 ? reduced(t.teeth[0], t.teeth[1])
                      : reduced(u64{t.teeth[0]} * t.teeth[2], u64{t.teeth[1]} * t.teeth[3]);
}

// The thread of ratio 1 at each chart position: the chart's with the
// ratio of its own train taken out; without a gearbox, the lead screw's
// with the reduction's taken out. A gearbox's chart was made on the lathe,
// the reduction in place. Under the file's limits (typed terms to 2^20, a
// millimetre pitch's 127 / 5 beside them, trains' terms below 160000)
// these terms stay below 2^45, and a thread's below 2^62.
std::vector<Rational> bases(const Lathe &lathe) {
  std::vector<Rational> base;
  if (lathe.hasbox) {
    const Rational r = ratioof(lathe.box.input);
    for (const Rational &t : lathe.box.tpi) {
      Rational b{0, 1};
      (void)product(t, r, b);
      base.push_back(b);
    }
  } else {
    // Lowest terms, as every product's reduction takes them to be.
    Rational b = reduced(lathe.leadscrew.num, lathe.leadscrew.den);
    if (lathe.reduction.gears > 0) {
      const Rational r = ratioof(lathe.reduction);
      (void)product(reduced(lathe.leadscrew.num, lathe.leadscrew.den), Rational{r.den, r.num}, b);
    }
    base.push_back(b);
  }
  return base;
}

// A radix sort's digits: 11 bits at a time, two of them.
constexpr int digitwidth = 11;
constexpr std::uint32_t digitmask = (1u << digitwidth) - 1;

// The counts of each digit's values, for sortbykey(), the key `k` added.
void tally(std::vector<std::uint32_t> &counts, std::uint32_t k) {
  ++counts[k & digitmask];
  ++counts[(std::size_t{1} << digitwidth) + ((k >> digitwidth) & digitmask)];
}

// `all` in ascending key(x), of 22 bits: a radix sort, least digit first,
// passing over a digit that every key shares. `counts`, each digit's
// values' (2 << digitwidth of them), worked out here when empty.
template <class T, class Key>
void sortbykey(std::vector<T> &all, Key key, std::vector<std::uint32_t> counts = {}) {
  const std::size_t n = all.size();
  if (n < 2) return;
  if (counts.empty()) {
    counts.assign(std::size_t{2} << digitwidth, 0);
    for (const T &x : all) tally(counts, key(x));
  }
  // Room for one pass's scatter, left unset until it is written.
  const std::unique_ptr<T[]> room(new T[n]);
  T *from = all.data();
  T *to = room.get();
  for (int d = 0; d < 2; ++d) {
    std::uint32_t *c = &counts[std::size_t{static_cast<unsigned>(d)} << digitwidth];
    if (*std::max_element(c, c + (1u << digitwidth)) == n) continue;
    std::uint32_t sum = 0;
    for (std::size_t b = 0; b <= digitmask; ++b) {
      const std::uint32_t here = c[b];
      c[b] = sum;
      sum += here;
    }
    const int by = digitwidth * d;
    for (std::size_t k = 0; k < n; ++k) to[c[(key(from[k]) >> by) & digitmask]++] = from[k];
    std::swap(from, to);
  }
  if (from != all.data()) std::copy(from, from + n, all.data());
}

// How far to shift a double's bits, less `lo`, for keys of 22 bits up to
// `hi`'s: some ten keys for every thread of a large list, so that few keys
// are shared by values that differ.
int keyshift(u64 lo, u64 hi) {
  int shift = 0;
  while (lo <= hi && ((hi - lo) >> shift) >= (u64{1} << 22)) ++shift;
  return shift;
}

// A pair of pairs as groups() meets it: its ratio's double's bits, and its
// train's rank (fewer gears, then fewer teeth, then met first: the lowest
// rank is the simplest) with the count of its orders above it.
struct Met {
  u64 bits;
  u64 rank;
};

constexpr int countshift = 56;
constexpr u64 rankbits = (u64{1} << countshift) - 1;

// A train's rank: fewer gears, then fewer teeth, then met first (the
// order of the set, since every train is met in that order). Sums of
// teeth below 2^16 (a file's are below 1601) and orders below 2^31.
u64 rankof(int gears, std::uint32_t sum, std::uint32_t order) {
  return u64{gears == 4 ? 1u : 0u} << 48 | u64{sum} << 32 | order;
}

// The train met as the order `order` of groups(), `compound` if of four
// gears: the order names the kinds (and the pinned pair) of its gears.
Train trainof(const Lathe &lathe, const Kinds &k,
              const std::vector<std::array<std::uint16_t, 2>> &studs, bool compound,
              std::uint32_t order) {
  const auto teeth = [&](std::uint32_t field) {
    return static_cast<unsigned>(k.teeth[field & 63]);
  };
  const auto first = [&](std::uint32_t field) {
    return lathe.driver > 0 ? static_cast<unsigned>(lathe.driver) : teeth(field);
  };
  if (!compound) return train2(first(order >> 6), teeth(order));
  if ((order >> 30) != 0) {
    const auto &s = studs[(order >> 6) & 255];
    return train4(first(order >> 14), s[0], s[1], teeth(order));
  }
  return train4(first(order >> 18), teeth(order >> 12), teeth(order >> 6), teeth(order));
}

// Every train of the lathe, by ratio, descending: ascending thread at
// every position. With a gearbox, the chart's own train's ratio is marked
// fitted, and is there even when the set cannot make it: its gears are on
// the lathe.
//
// Every pair of pairs is kept as its ratio's double and its train's rank,
// sorted by the double's bits (which ascend with a positive double), and
// those of one double merged: the counts added, the lowest rank kept.
// Equal doubles are equal ratios: a ratio's terms are below 2^18 (teeth
// up to 400), so that two distinct ratios a/b and c/d differ by at least
// 1/(bd), by more than 2^-36 of either, while two values that round to
// the same double differ by at most 2^-52 of it.
std::vector<Ratio> ratios(const Lathe &lathe) {
  const Train &in = lathe.box.input;
  const Kinds k = kinds(lathe.gears);
  const std::vector<std::array<std::uint16_t, 2>> studs = studsof(lathe);
  // At most: every simple train, every two pairs of kinds, every pinned
  // pair's.
  const u64 n = k.teeth.size();
  const u64 firsts = lathe.driver > 0 ? 1 : n;
  const u64 pairs = n * (n + 1) / 2;
  std::vector<Met> met(static_cast<std::size_t>(
      firsts * n + (lathe.stages == 2 ? (lathe.driver > 0 ? n : pairs) * pairs : 0) +
      firsts * studs.size() * n));
  std::size_t m = 0;
  u64 lo = ~u64{0}, hi = 0;
  groups(lathe, [&](int gears, unsigned num, unsigned den, unsigned sum, std::uint32_t order,
                    std::uint32_t count) {
    const u64 bits = bitsof(static_cast<double>(num) / static_cast<double>(den));
    lo = std::min(lo, bits);
    hi = std::max(hi, bits);
    met[m++] = Met{bits, u64{count} << countshift | rankof(gears, sum, order)};
  });
  met.resize(m);
  const int shift = keyshift(lo, hi);
  const auto keyof = [&](const Met &x) {
    return static_cast<std::uint32_t>((x.bits - lo) >> shift);
  };
  sortbykey(met, keyof);
  // Each key's pairs of pairs, mostly of one ratio, by their doubles: the
  // ratios ascending, then turned round.
  std::vector<Ratio> rs;
  const auto merge = [&](const Met *from, const Met *to) {
    u64 count = 0;
    u64 best = ~u64{0};
    for (const Met *x = from; x < to; ++x) {
      count += x->rank >> countshift;
      best = std::min(best, x->rank & rankbits);
    }
    const auto order = static_cast<std::uint32_t>(best);
    const Train t = trainof(lathe, k, studs, (best >> 48) != 0, order);
    // In lowest terms, each below 2^18.
    std::uint32_t num = t.teeth[0], den = t.teeth[1];
    if (t.gears == 4) {
      num *= t.teeth[2];
      den *= t.teeth[3];
    }
    const std::uint32_t g = std::gcd(num, den);
    rs.emplace_back(num / g, den / g, t, best, static_cast<std::uint32_t>(count), false);
  };
  for (std::size_t from = 0; from < met.size();) {
    const std::uint32_t key = keyof(met[from]);
    std::size_t to = from + 1;
    bool one = true;
    for (; to < met.size() && keyof(met[to]) == key; ++to) {
      one = one && met[to].bits == met[from].bits;
    }
    if (one) {
      merge(&met[from], &met[0] + to);
    } else {
      std::sort(met.begin() + static_cast<std::ptrdiff_t>(from),
                met.begin() + static_cast<std::ptrdiff_t>(to),
                [](const Met &x, const Met &y) { return x.bits < y.bits; });
      for (std::size_t i = from; i < to;) {
        std::size_t e = i + 1;
        while (e < to && met[e].bits == met[i].bits) ++e;
        merge(&met[i], &met[0] + e);
        i = e;
      }
    }
    from = to;
  }
  std::reverse(rs.begin(), rs.end());
  if (lathe.hasbox) {
    // Whether the set makes the chart's own train, tooth for tooth: then
    // that train is the fitted setup, not another beside it. The set's own
    // trains of the chart's train's tooth counts: a loose train that fits,
    // or a pinned pair at B and C.
    const bool compound = in.gears == 4;
    const bool fit = !compound || (lathe.stages == 2 &&
                                   fits(lathe, in.teeth[0], in.teeth[1], in.teeth[2], in.teeth[3]));
    bool pinned = false;
    for (const auto &pair : lathe.compound) {
      pinned = pinned || (compound && ((pair[0] == in.teeth[1] && pair[1] == in.teeth[2]) ||
                                       (pair[1] == in.teeth[1] && pair[0] == in.teeth[2])));
    }
    const Train ends = train2(in.teeth[0], in.teeth[in.gears - 1]);
    const bool own = fit && (loose(lathe, k, in) || (pinned && loose(lathe, k, ends)));
    const Rational r = ratioof(in);
    const auto at = std::lower_bound(
        rs.begin(), rs.end(), r,
        [](const Ratio &x, const Rational &y) { return u64{x.num} * y.den > y.num * x.den; });
    if (at != rs.end() && at->num == r.num && at->den == r.den) {
      at->fitted = true;
      at->pick = 0;
      if (!own) ++at->count;
    } else {
      rs.insert(at, Ratio(static_cast<std::uint32_t>(r.num), static_cast<std::uint32_t>(r.den), in,
                          0, 1, true));
    }
  }
  return rs;
}

// The thread of the ratio `r` at the position of `base`, exactly, and its
// double.
bool threadof(const Rational &base, const Ratio &r, Rational &tpi, double &value) {
  if (!product(base, Rational{r.den, r.num}, tpi)) return false;
  value = todouble(tpi);
  return true;
}

// The ratios whose threads at the position of `base` are within the
// range, [first, last): from the first whose thread reaches tpimin to the
// last within tpimax, found by halving, since they ascend.
std::pair<std::size_t, std::size_t> inrange(const Rational &base, const std::vector<Ratio> &rs,
                                            const Lathe &lathe) {
  const auto value = [&](std::size_t k) {
    Rational tpi{0, 1};
    double v = 0.0;
    return threadof(base, rs[k], tpi, v) ? v : 0.0;
  };
  const auto first = [&](auto past) {
    std::size_t lo = 0, hi = rs.size();
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (past(value(mid))) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    return lo;
  };
  const std::size_t from = first([&](double v) { return v >= lathe.tpimin; });
  const std::size_t to =
      lathe.tpimax > 0.0 ? first([&](double v) { return v > lathe.tpimax; }) : rs.size();
  return {from, std::max(from, to)};
}

// Whether a = b, exactly.
bool same(const Rational &a, const Rational &b) {
  return mul128(a.num, b.den) == mul128(b.num, a.den);
}

// One chart position's thread of one ratio, before equal threads merge:
// a key that ascends with its double (with ties), and the ratio and the
// position, at = ratio * 64 + position.
struct Product {
  std::uint32_t key;
  std::uint32_t at;
};

// The greatest common divisor of a and b, both above 0: the larger taken
// modulo the smaller first (a ratio's term and a small base's are far
// apart), in 32 bits where they fit.
u64 gcdof(u64 a, u64 b) {
  if (a < b) std::swap(a, b);
  if (a >> 32 == 0) {
    return std::gcd(static_cast<std::uint32_t>(b),
                    static_cast<std::uint32_t>(a) % static_cast<std::uint32_t>(b));
  }
  return std::gcd(b, a % b);
}

// a / b, in 32 bits where they fit.
u64 quotient(u64 a, u64 b) {
  if ((a | b) >> 32 == 0) return static_cast<std::uint32_t>(a) / static_cast<std::uint32_t>(b);
  return a / b;
}

// A base's term d and its greatest common divisor with each remainder
// modulo d, so that its divisor with a ratio's term is one remainder, by
// multiplying (2^64 / d, rounded up, times x, times d, the top 64 bits
// are x mod d for any x and d below 2^32), and one look-up. Empty where
// the term is 1 or too large to be worth it.
struct Divisor {
  std::uint32_t d = 0;
  u64 magic = 0;
  std::vector<std::uint16_t> gcds;

  Divisor(u64 term, std::size_t uses) {
    if (term < 2 || term > 4096 || 8 * term > uses) return;
    d = static_cast<std::uint32_t>(term);
    magic = ~u64{0} / d + 1;
    for (std::uint32_t x = 0; x < d; ++x) {
      gcds.push_back(static_cast<std::uint16_t>(std::gcd(d, x)));
    }
  }

  // The greatest common divisor of the term with x, below 2^32.
  std::uint32_t with(std::uint32_t x) const {
    const u64 low = magic * x;  // modulo 2^64
    return gcds[static_cast<std::size_t>(mul128(low, d).first)];
  }
};

// The threads of a product and its double: the position's thread of
// ratio 1 over the ratio. Small terms are multiplied as they are, their
// double one division (below 2^53: exact); others are reduced first.
struct Maker {
  const std::vector<Rational> &base;
  const std::vector<Ratio> &rs;
  std::vector<Divisor> nums, dens;  // each position's base's, or none
  static constexpr u64 small = u64{1} << 35;

  const Rational &baseof(std::uint32_t at) const { return base[at & 63]; }
  const Ratio &ratioof(std::uint32_t at) const { return rs[at >> 6]; }
  static bool fast(const Rational &b) { return b.num < small && b.den < small; }

  // Not in lowest terms where they are small.
  Rational terms(std::uint32_t at) const {
    const Rational &b = baseof(at);
    const Ratio &r = ratioof(at);
    if (fast(b)) return Rational{b.num * r.den, b.den * r.num};
    Rational tpi{0, 1};
    (void)product(b, Rational{r.den, r.num}, tpi);
    return tpi;
  }

  double value(std::uint32_t at) const {
    const Rational &b = baseof(at);
    const Ratio &r = ratioof(at);
    if (fast(b)) {
      return static_cast<double>(b.num * r.den) / static_cast<double>(b.den * r.num);
    }
    return todouble(terms(at));
  }

  // In lowest terms: base and ratio are, so only their cross terms share
  // factors, each found from a ratio's term below 2^18; a term of 1
  // shares none.
  Rational lowest(std::uint32_t at) const {
    const Rational &b = baseof(at);
    const Ratio &r = ratioof(at);
    u64 bn = b.num, bd = b.den, rn = r.num, rd = r.den;
    const Divisor &n = nums[at & 63];
    const Divisor &e = dens[at & 63];
    if (rn > 1 && bn > 1) {
      const u64 g = n.d != 0 ? n.with(static_cast<std::uint32_t>(rn)) : gcdof(rn, bn);
      if (g > 1) {
        bn = quotient(bn, g);
        rn = quotient(rn, g);
      }
    }
    if (rd > 1 && bd > 1) {
      const u64 g = e.d != 0 ? e.with(static_cast<std::uint32_t>(rd)) : gcdof(rd, bd);
      if (g > 1) {
        bd = quotient(bd, g);
        rd = quotient(rd, g);
      }
    }
    return Rational{bn * rd, bd * rn};
  }
};

// A part's products in ascending key, each key below 2^14: a radix sort
// of two digits of 7 bits, least first, by way of `room`; a few by
// insertion.
void sortpart(std::vector<Product> &part, std::vector<Product> &room) {
  const std::size_t n = part.size();
  if (n < 48) {
    for (std::size_t k = 1; k < n; ++k) {
      const Product x = part[k];
      std::size_t j = k;
      for (; j > 0 && part[j - 1].key > x.key; --j) part[j] = part[j - 1];
      part[j] = x;
    }
    return;
  }
  room.resize(n);
  std::uint32_t counts[2][128] = {};
  for (const Product &x : part) {
    ++counts[0][x.key & 127];
    ++counts[1][(x.key >> 7) & 127];
  }
  Product *from = part.data();
  Product *to = room.data();
  for (int d = 0; d < 2; ++d) {
    std::uint32_t sum = 0;
    for (std::uint32_t &c : counts[d]) {
      const std::uint32_t here = c;
      c = sum;
      sum += here;
    }
    for (std::size_t k = 0; k < n; ++k) to[counts[d][(from[k].key >> (7 * d)) & 127]++] = from[k];
    std::swap(from, to);
  }
}

}  // namespace

std::uint64_t work(const Lathe &lathe) {
  const u64 n = lathe.gears.size();
  const u64 firsts = lathe.driver > 0 ? 1 : n;
  const u64 pinned = 2 * lathe.compound.size();
  const u64 trains =
      firsts * n + (lathe.stages == 2 ? firsts * n * n * n + firsts * pinned * n : 0);
  return trains * (lathe.hasbox ? lathe.box.tpi.size() : 1);
}

bool threads(const Lathe &lathe, std::vector<Thread> &list, std::uint64_t &most) {
  list.clear();
  const std::vector<Ratio> rs = ratios(lathe);
  const std::vector<Rational> base = bases(lathe);

  most = 0;
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  for (const Rational &b : base) {
    spans.push_back(b.num == 0 ? std::make_pair(std::size_t{0}, std::size_t{0})
                               : inrange(b, rs, lathe));
    most += spans.back().second - spans.back().first;
  }
  if (most > maxlist) return false;

  // Every position's threads, merged by a key from their doubles' bits
  // (which ascend with a positive double); equal keys settled by their
  // terms, or by value and then exactly.
  Maker make{base, rs, {}, {}};
  for (std::size_t p = 0; p < base.size(); ++p) {
    const std::size_t uses = spans[p].second - spans[p].first;
    make.nums.emplace_back(base[p].num, uses);
    make.dens.emplace_back(base[p].den, uses);
  }
  u64 lo = ~u64{0}, hi = 0;
  for (std::size_t p = 0; p < base.size(); ++p) {
    if (spans[p].first == spans[p].second) continue;
    lo = std::min(lo, bitsof(make.value(static_cast<std::uint32_t>(spans[p].first << 6 | p))));
    hi = std::max(hi,
                  bitsof(make.value(static_cast<std::uint32_t>((spans[p].second - 1) << 6 | p))));
  }
  const int shift = keyshift(lo, hi);
  const auto keyat = [&](std::size_t p, std::size_t k) {
    const Rational &b = base[p];
    const Ratio &r = rs[k];
    const double v = Maker::fast(b)
                         ? static_cast<double>(b.num * r.den) / static_cast<double>(b.den * r.num)
                         : make.value(static_cast<std::uint32_t>(k << 6 | p));
    return static_cast<std::uint32_t>((bitsof(v) - lo) >> shift);
  };

  // Each thread: how many setups cut it, the product it is worked out
  // from and the one of its simplest setup, each as its place (ratio * 64
  // + position).
  struct Made {
    u64 count;
    std::uint32_t first;
    std::uint32_t chosen;
  };
  std::vector<Made> made;
  if (base.size() == 1) {
    // One position's threads ascend as they are, each distinct.
    made.reserve(spans[0].second - spans[0].first);
    for (std::size_t k = spans[0].first; k < spans[0].second; ++k) {
      const auto at = static_cast<std::uint32_t>(k << 6);
      made.push_back(Made{rs[k].count, at, at});
    }
  } else {
    // A position whose threads' terms are all below 2^31 (its base's
    // below 2^31 over the ratios' largest term): two of them are told
    // apart exactly by their terms' cross products, below 2^62.
    u64 widest = 1;
    for (const Ratio &r : rs) widest = std::max<u64>(widest, std::max(r.num, r.den));
    const u64 limit = (u64{1} << 31) / widest;
    std::vector<char> plain(base.size(), 0);
    for (std::size_t p = 0; p < base.size(); ++p) {
      plain[p] = base[p].num < limit && base[p].den < limit ? 1 : 0;
    }
    made.reserve(static_cast<std::size_t>(most / 4));
    // Where the part's threads end in `all`.
    std::vector<std::uint32_t> ends;
    // The products are taken a part of the keys at a time, each part's
    // from every position's next, since each position's ascend: a part
    // small enough for a core's caches, sorted there.
    constexpr int partbits = 14;
    constexpr std::uint32_t none = ~0u;
    std::vector<std::size_t> next(base.size());
    std::vector<std::uint32_t> nextkey(base.size(), none);
    for (std::size_t p = 0; p < base.size(); ++p) {
      next[p] = spans[p].first;
      if (next[p] < spans[p].second) nextkey[p] = keyat(p, next[p]);
    }
    std::vector<Product> all, room;
    const auto at = [&](std::size_t k) { return all[k].at; };
    const auto valueat = [&](std::uint32_t x) { return make.value(x); };
    // A key's products of plain positions, with their terms.
    struct Termed {
      u64 num, den;
      std::uint32_t at;
    };
    std::vector<Termed> run;
    for (;;) {
      const std::uint32_t least = *std::min_element(nextkey.begin(), nextkey.end());
      if (least == none) break;
      const std::uint32_t part = least >> partbits;
      all.clear();
      for (std::size_t p = 0; p < base.size(); ++p) {
        while (nextkey[p] != none && nextkey[p] >> partbits == part) {
          all.push_back(Product{nextkey[p] & ((1u << partbits) - 1),
                                static_cast<std::uint32_t>(next[p] << 6 | p)});
          ++next[p];
          nextkey[p] = next[p] < spans[p].second ? keyat(p, next[p]) : none;
        }
      }
      sortpart(all, room);
      ends.clear();
      for (std::size_t from = 0; from < all.size();) {
        std::size_t to = from + 1;
        while (to < all.size() && all[to].key == all[from].key) ++to;
        if (to - from == 1) {
          ends.push_back(static_cast<std::uint32_t>(to));
          from = to;
          continue;
        }
        bool small = true;
        for (std::size_t k = from; k < to && small; ++k) small = plain[at(k) & 63] != 0;
        if (small) {
          // Mostly one thread, cut at several positions: told by its terms.
          run.clear();
          bool one = true;
          for (std::size_t k = from; k < to; ++k) {
            const std::uint32_t x = at(k);
            const Rational &b = make.baseof(x);
            const Ratio &r = make.ratioof(x);
            run.push_back(Termed{b.num * r.den, b.den * r.num, x});
            one = one && run.back().num * run[0].den == run[0].num * run.back().den;
          }
          if (!one) {
            // By value, exactly; then each thread's products.
            const auto below = [](const Termed &x, const Termed &y) {
              return x.num * y.den < y.num * x.den;
            };
            std::sort(run.begin(), run.end(), below);
            for (std::size_t k = 0; k < run.size(); ++k) {
              all[from + k].at = run[k].at;
              if (k > 0 && below(run[k - 1], run[k])) {
                ends.push_back(static_cast<std::uint32_t>(from + k));
              }
            }
          }
          ends.push_back(static_cast<std::uint32_t>(to));
          from = to;
          continue;
        }
        bool one = true;
        const Rational first = make.terms(at(from));
        for (std::size_t k = from + 1; k < to && one; ++k) one = same(make.terms(at(k)), first);
        if (one) {
          ends.push_back(static_cast<std::uint32_t>(to));
          from = to;
          continue;
        }
        std::sort(
            all.begin() + static_cast<std::ptrdiff_t>(from),
            all.begin() + static_cast<std::ptrdiff_t>(to),
            [&](const Product &x, const Product &y) { return valueat(x.at) < valueat(y.at); });
        for (std::size_t k = from; k < to;) {
          std::size_t j = k + 1;
          while (j < to && valueat(at(j)) == valueat(at(k))) ++j;
          // Equal doubles of distinct fractions, only ever of large terms.
          bool alike = true;
          for (std::size_t i = k + 1; i < j && alike; ++i) {
            alike = same(make.terms(at(i)), make.terms(at(k)));
          }
          if (alike) {
            ends.push_back(static_cast<std::uint32_t>(j));
          } else {
            std::sort(all.begin() + static_cast<std::ptrdiff_t>(k),
                      all.begin() + static_cast<std::ptrdiff_t>(j),
                      [&](const Product &x, const Product &y) {
                        return less(make.terms(x.at), make.terms(y.at));
                      });
            for (std::size_t i = k; i < j;) {
              std::size_t e = i + 1;
              while (e < j && same(make.terms(at(e)), make.terms(at(i)))) ++e;
              ends.push_back(static_cast<std::uint32_t>(e));
              i = e;
            }
          }
          k = j;
        }
        from = to;
      }
      // The lever alone first, at its lowest position; then the simplest
      // train, at the lowest position that gives it.
      std::size_t start = 0;
      for (const std::uint32_t end : ends) {
        const std::uint32_t first = all[start].at;
        u64 count = make.ratioof(first).count;
        u64 low = make.ratioof(first).pick | (first & 63);
        std::uint32_t chosen = first;
        for (std::size_t k = start + 1; k < end; ++k) {
          const std::uint32_t x = all[k].at;
          const Ratio &r = make.ratioof(x);
          count += r.count;
          if ((r.pick | (x & 63)) < low) {
            low = r.pick | (x & 63);
            chosen = x;
          }
        }
        made.push_back(Made{count, first, chosen});
        start = end;
      }
    }
  }

  // Each thread once: its simplest setup, its lowest terms.
  list.reserve(made.size());
  for (const Made &m : made) {
    const std::uint32_t chosen = m.chosen;
    const std::uint32_t first = m.first;
    const u64 count = m.count;
    const Ratio *best = &make.ratioof(chosen);
    const std::uint32_t chart = chosen & 63;
    Train t = best->fitted ? lathe.box.input : best->train();
    t.chart = lathe.hasbox ? static_cast<int>(chart) : -1;
    const Rational lowest = make.lowest(first);
    list.push_back(Thread{lowest, make.value(first), mmof(lowest), t, count, -1, best->fitted});
  }
  return true;
}

std::vector<Thread> threads(const Lathe &lathe) {
  std::vector<Thread> list;
  u64 most = 0;
  (void)threads(lathe, list, most);
  return list;
}

std::vector<Setup> setups(const Lathe &lathe, const Rational &tpi) {
  struct Found {
    Setup setup;
    std::uint32_t sum;
    std::uint32_t order;
  };
  std::vector<Found> found;
  const std::vector<Rational> base = bases(lathe);
  // The thread of train t at position p is base / ratio: it is tpi when
  // base.num * den * tpi.den = base.den * num * tpi.num, each side's first
  // product below 2^62 under the file's limits and the whole below 2^126.
  const auto cuts = [&](const Rational &b, u64 num, u64 den) {
    const auto n = mul128(b.num, den), d = mul128(b.den, num);
    if (n.first != 0 || d.first != 0) return false;
    return u128{n.second} * tpi.den == u128{d.second} * tpi.num;
  };
  const Train *in = lathe.hasbox ? &lathe.box.input : nullptr;
  const auto isinput = [&](const Train &t) {
    return in != nullptr && t.gears == in->gears &&
           std::equal(t.teeth, t.teeth + t.gears, in->teeth);
  };
  for (std::size_t p = 0; p < base.size(); ++p) {
    if (in != nullptr && lathe.box.tpi[p].num == tpi.num && lathe.box.tpi[p].den == tpi.den) {
      Train t = *in;
      t.chart = static_cast<int>(p);
      found.push_back(Found{Setup{t, true}, 0, 0});
    }
  }
  eachtrain(
      lathe, [&](const Train &t, unsigned num, unsigned den, unsigned sum, std::uint32_t order) {
        for (std::size_t p = 0; p < base.size(); ++p) {
          if (base[p].num == 0 || !cuts(base[p], num, den)) continue;
          // The chart's own train at a position: the fitted setup, had already.
          if (isinput(t) && lathe.box.tpi[p].num == tpi.num && lathe.box.tpi[p].den == tpi.den) {
            continue;
          }
          Train at = t;
          at.chart = lathe.hasbox ? static_cast<int>(p) : -1;
          found.push_back(Found{Setup{at, false}, sum, order});
        }
      });
  std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
    if (a.setup.fitted != b.setup.fitted) return a.setup.fitted;
    return std::make_tuple(a.setup.train.gears, a.sum, a.order, a.setup.train.chart) <
           std::make_tuple(b.setup.train.gears, b.sum, b.order, b.setup.train.chart);
  });
  std::vector<Setup> out;
  out.reserve(found.size());
  for (const Found &f : found) out.push_back(f.setup);
  return out;
}

const Thread *nearest(const std::vector<Thread> &list, double tpi) {
  if (list.empty()) return nullptr;
  const auto at = std::lower_bound(list.begin(), list.end(), tpi,
                                   [](const Thread &t, double v) { return t.value < v; });
  if (at == list.begin()) return &list.front();
  if (at == list.end()) return &list.back();
  const Thread &below = *(at - 1);
  return tpi - below.value <= at->value - tpi ? &below : &*at;
}

}  // namespace lathe
