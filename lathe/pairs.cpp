// The lathe's own pair search: every thread is an exact fraction, so pairs
// are ranked by their exact errors, and ties by what a machinist changes
// between the two setups and by the length of coarse thread the motion
// needs. A screen in double arithmetic with a proven bound finds the few
// pairs that can rank; only those are worked out exactly.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "app/core.h"
#include "lathe/lathe.h"
#include "rational.h"

namespace lathe {

namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;
__extension__ typedef unsigned __int128 u128;

// A natural number of up to 48 limbs of 32 bits, the lowest first: room
// for a pair's exact error against any double times any term of a pair,
// some 1,300 bits at most.
class Big {
 public:
  static constexpr std::size_t limbs = 48;

  Big() = default;
  explicit Big(u64 v) {
    w_[0] = static_cast<u32>(v);
    w_[1] = static_cast<u32>(v >> 32);
    n_ = 2;
    trim();
  }

  bool zero() const { return n_ == 0; }

  friend Big operator*(const Big &a, const Big &b) {
    Big p;
    for (std::size_t i = 0; i < a.n_; ++i) {
      u64 carry = 0;
      for (std::size_t j = 0; j < b.n_ && i + j < limbs; ++j) {
        const u64 t = u64{a.w_[i]} * b.w_[j] + p.w_[i + j] + carry;
        p.w_[i + j] = static_cast<u32>(t);
        carry = t >> 32;
      }
      if (i + b.n_ < limbs) p.w_[i + b.n_] = static_cast<u32>(carry);
    }
    p.n_ = std::min(limbs, a.n_ + b.n_);
    p.trim();
    return p;
  }

  friend Big operator+(const Big &a, const Big &b) {
    Big s;
    u64 carry = 0;
    const std::size_t n = std::max(a.n_, b.n_);
    for (std::size_t k = 0; k < n; ++k) {
      carry += u64{a.w_[k]} + b.w_[k];
      s.w_[k] = static_cast<u32>(carry);
      carry >>= 32;
    }
    s.n_ = n;
    if (carry != 0 && n < limbs) s.w_[s.n_++] = static_cast<u32>(carry);
    return s;
  }

  // a - b, for a >= b.
  friend Big operator-(const Big &a, const Big &b) {
    Big d;
    std::int64_t borrow = 0;
    for (std::size_t k = 0; k < a.n_; ++k) {
      std::int64_t t = std::int64_t{a.w_[k]} - b.w_[k] - borrow;
      borrow = t < 0 ? 1 : 0;
      if (t < 0) t += std::int64_t{1} << 32;
      d.w_[k] = static_cast<u32>(t);
    }
    d.n_ = a.n_;
    d.trim();
    return d;
  }

  // -1, 0 or 1 as a is below, equal to or above b.
  friend int compare(const Big &a, const Big &b) {
    if (a.n_ != b.n_) return a.n_ < b.n_ ? -1 : 1;
    for (std::size_t k = a.n_; k-- > 0;) {
      if (a.w_[k] != b.w_[k]) return a.w_[k] < b.w_[k] ? -1 : 1;
    }
    return 0;
  }

  // This times 2^bits.
  Big shifted(int bits) const {
    Big s;
    if (n_ == 0 || bits < 0) return bits < 0 ? s : *this;
    const auto whole = static_cast<std::size_t>(bits / 32);
    const int part = bits % 32;
    for (std::size_t k = 0; k < n_ && k + whole < limbs; ++k) {
      const u64 t = u64{w_[k]} << part;
      s.w_[k + whole] |= static_cast<u32>(t);
      if (k + whole + 1 < limbs) s.w_[k + whole + 1] |= static_cast<u32>(t >> 32);
    }
    s.n_ = std::min(limbs, n_ + whole + 1);
    s.trim();
    return s;
  }

  // The value within a relative 2^-60, from its top three limbs.
  double approx() const {
    double v = 0.0;
    const std::size_t low = n_ > 3 ? n_ - 3 : 0;
    for (std::size_t k = n_; k-- > low;) v = v * 4294967296.0 + w_[k];
    return std::ldexp(v, static_cast<int>(32 * low));
  }

  // The remainder of dividing by a small `d`, the quotient left in place.
  u32 divide(u32 d) {
    u64 rem = 0;
    for (std::size_t k = n_; k-- > 0;) {
      const u64 t = rem << 32 | w_[k];
      w_[k] = static_cast<u32>(t / d);
      rem = t % d;
    }
    trim();
    return static_cast<u32>(rem);
  }

  // How many bits it takes, a bound: 32 a limb.
  int bits() const { return static_cast<int>(32 * n_); }

  bool bit(int k) const {
    const auto limb = static_cast<std::size_t>(k / 32);
    return limb < n_ && ((w_[limb] >> (k % 32)) & 1) != 0;
  }

  // Whether the lowest bit is clear; and the number halved.
  bool even() const { return n_ == 0 || (w_[0] & 1) == 0; }
  void halve() {
    for (std::size_t k = 0; k < n_; ++k) {
      w_[k] = w_[k] >> 1 | (k + 1 < n_ ? w_[k + 1] << 31 : 0);
    }
    trim();
  }

 private:
  void trim() {
    while (n_ > 0 && w_[n_ - 1] == 0) --n_;
  }

  std::array<u32, limbs> w_{};
  std::size_t n_ = 0;
};

Big product(u64 a, u64 b) {
  return Big(a) * Big(b);
}

// a / b, b > 0, by shifting and subtracting.
Big quotient(const Big &a, const Big &b) {
  Big q;
  Big rem;
  for (int bit = a.bits() - 1; bit >= 0; --bit) {
    rem = rem.shifted(1);
    if (a.bit(bit)) rem = rem + Big(1);
    q = q.shifted(1);
    if (compare(rem, b) >= 0) {
      rem = rem - b;
      q = q + Big(1);
    }
  }
  return q;
}

// |a - b|.
Big distance(const Big &a, const Big &b) {
  return compare(a, b) >= 0 ? a - b : b - a;
}

// The desired pitch as an exact number: `m` 2^e, its sign apart.
struct Target {
  bool negative;
  Big m;
  int e;
};

Target target(double epitch) {
  int ex = 0;
  const double fr = std::frexp(std::fabs(epitch), &ex);
  const auto m = static_cast<u64>(std::ldexp(fr, 53));
  return Target{epitch < 0.0, Big(m), ex - 53};
}

// A pair worked out exactly. Its effective pitch is N / M, with
// N = nc nf and M = dc nf - df nc for the coarse nc / dc and the fine
// nf / df; its error is x / (M 2^k), 2^k the scale that makes the desired
// pitch whole (k = 0 when it is already), the same for every pair.
struct Exact {
  std::size_t coarse;
  std::size_t fine;
  Big x;
  Big m;
  Big length;     // nf dc: the coarse length's factor f / (f - c) is length / M
  double err;     // the error, near enough to print
  double factor;  // length / M, as near
  int changes;
};

// The positions A, B, C, D whose gear differs between two trains; a
// simple train leaves B and C empty. The chart position changes none.
int changes(const Train &a, const Train &b) {
  // A tap and die, a train of no gears, leaves the lathe's gears alone.
  if (a.gears == 0 || b.gears == 0) return 0;
  const auto at = [](const Train &t, int pos) -> unsigned {
    if (t.gears == 4) return t.teeth[pos];
    return pos == 0 ? t.teeth[0] : pos == 3 ? t.teeth[1] : 0u;
  };
  int n = 0;
  for (int pos = 0; pos < 4; ++pos) n += at(a, pos) != at(b, pos) ? 1 : 0;
  return n;
}

class Ranking {
 public:
  Ranking(const std::vector<Thread> &list, const Ask &ask)
      : list_(list), ask_(ask), target_(target(ask.epitch)) {
    scale_ = target_.e < 0 ? -target_.e : 0;
    // An error counts below 1e6: x < 1e6 M 2^k.
    million_ = Big(1000000).shifted(scale_);
  }

  // The pair (i, j), i < j, worked out; false when its error is 1e6 or more.
  bool work(std::size_t i, std::size_t j, Exact &out) const {
    const Rational c = list_[i].tpi;
    const Rational f = list_[j].tpi;
    const Big n = product(c.num, f.num);
    const Big m = product(c.den, f.num) - product(f.den, c.num);
    const Big whole = n.shifted(scale_);
    const Big want = (target_.m * m).shifted(target_.e > 0 ? target_.e : 0);
    out.x = target_.negative ? whole + want : distance(whole, want);
    if (compare(out.x, million_ * m) >= 0) return false;
    out.coarse = i;
    out.fine = j;
    out.m = m;
    out.length = product(f.num, c.den);
    out.factor = out.length.approx() / m.approx();
    out.err = std::ldexp(out.x.approx() / m.approx(), -scale_);
    out.changes = changes(list_[i].train, list_[j].train);
    return true;
  }

  // The order of the ranking: the exact error, then the fewest changes,
  // then the shorter coarse thread, then the positions in the list.
  bool before(const Exact &a, const Exact &b) const {
    const int e = errorder(a, b);
    if (e != 0) return e < 0;
    if (a.changes != b.changes) return a.changes < b.changes;
    if (ask_.motion != 0.0) {
      if (a.factor < b.factor * (1.0 - 0x1p-40)) return true;
      if (b.factor < a.factor * (1.0 - 0x1p-40)) return false;
      const int l = compare(a.length * b.m, b.length * a.m);
      if (l != 0) return l < 0;
    }
    if (a.coarse != b.coarse) return a.coarse < b.coarse;
    return a.fine < b.fine;
  }

  Ranked ranked(const Exact &p) const {
    const app::Pair pair{list_[p.coarse].value, list_[p.fine].value};
    double e = 0.0;
    Ranked r{p.coarse, p.fine, p.err, p.changes, 0.0, 0.0};
    if (app::effective(pair, e)) {
      const app::Travel t = app::travel(pair, e, ask_.cnut, ask_.fnut, ask_.motion);
      r.clen = t.clen;
      r.flen = t.flen;
    }
    return r;
  }

 private:
  // The errors compared, from their approximations where those differ by
  // far more than they can be off.
  static int errorder(const Exact &a, const Exact &b) {
    if (a.x.zero() || b.x.zero()) return a.x.zero() ? (b.x.zero() ? 0 : -1) : 1;
    if (a.err < b.err * (1.0 - 0x1p-40)) return -1;
    if (b.err < a.err * (1.0 - 0x1p-40)) return 1;
    return compare(a.x * b.m, b.x * a.m);
  }

  const std::vector<Thread> &list_;
  Ask ask_;
  Target target_;
  int scale_ = 0;
  Big million_;
};

// The pairs among `candidates` worked out, the `count` first in rank. Only
// the `count` first so far are kept, as a heap whose front ranks last: a
// list of many equal errors keeps none of the rest.
std::vector<Ranked> rankof(const std::vector<Thread> &list, const Ask &ask,
                           const std::vector<std::pair<std::size_t, std::size_t>> &candidates) {
  const Ranking ranking(list, ask);
  const auto before = [&](const Exact &a, const Exact &b) { return ranking.before(a, b); };
  std::vector<Exact> best;
  best.reserve(std::min(ask.count, candidates.size()));
  Exact e;
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    const auto &c = candidates[k];
#if defined(__GNUC__)
    // The threads of a list of many pairs lie far apart: fetched ahead.
    if (k + 8 < candidates.size()) {
      const auto &ahead = candidates[k + 8];
      if (ahead.second < list.size()) {
        __builtin_prefetch(&list[ahead.first]);
        __builtin_prefetch(&list[ahead.second]);
      }
    }
#endif
    if (c.first >= c.second || c.second >= list.size()) continue;
    // Behind a last pair of no error, a pair of more changes ranks after
    // it whatever its own error, and so does one of as many changes and a
    // longer coarse thread (its factor, from exact terms, within a few
    // roundings) or, without a motion, a later place: it is not worked out.
    if (best.size() == ask.count && !best.empty() && best.front().x.zero()) {
      const Exact &last = best.front();
      const int ch = changes(list[c.first].train, list[c.second].train);
      if (ch > last.changes) continue;
      if (ch == last.changes) {
        if (ask.motion == 0.0) {
          if (c > std::make_pair(last.coarse, last.fine)) continue;
        } else {
          const Rational &cc = list[c.first].tpi;
          const Rational &ff = list[c.second].tpi;
          const u128 a = u128{cc.den} * ff.num;
          const u128 b = u128{ff.den} * cc.num;
          if (a > b) {
            const double factor =
                static_cast<double>(u128{ff.num} * cc.den) / static_cast<double>(a - b);
            if (last.factor < factor * (1.0 - 0x1p-40)) continue;
          }
        }
      }
    }
    if (!ranking.work(c.first, c.second, e)) continue;
    if (best.size() < ask.count) {
      best.push_back(e);
      std::push_heap(best.begin(), best.end(), before);
    } else if (before(e, best.front())) {
      std::pop_heap(best.begin(), best.end(), before);
      best.back() = e;
      std::push_heap(best.begin(), best.end(), before);
    }
  }
  std::sort_heap(best.begin(), best.end(), before);
  std::vector<Ranked> out;
  out.reserve(best.size());
  for (const Exact &p : best) out.push_back(ranking.ranked(p));
  return out;
}

constexpr double none = std::numeric_limits<double>::infinity();

// Buckets of the index for each reciprocal, about.
constexpr u64 perrow = 64;

}  // namespace

std::vector<Ranked> rankexact(const std::vector<Thread> &list, const Ask &ask,
                              const std::vector<std::pair<std::size_t, std::size_t>> &candidates) {
  if (!std::isfinite(ask.epitch) || ask.count == 0) return {};
  return rankof(list, ask, candidates);
}

std::vector<Ranked> rankall(const std::vector<Thread> &list, const Ask &ask) {
  std::vector<std::pair<std::size_t, std::size_t>> all;
  for (std::size_t i = 0; i < list.size(); ++i) {
    for (std::size_t j = i + 1; j < list.size(); ++j) all.emplace_back(i, j);
  }
  return rankexact(list, ask, all);
}

Search::Search(const std::vector<Thread> &list, bool index) : list_(&list) {
  const std::size_t n = list.size();
  rec_.reserve(n + 1);
  for (const Thread &t : list) rec_.push_back(todouble(Rational{t.tpi.den, t.tpi.num}));
  // One more, below every reciprocal, so that the walk may read one past
  // the last row's cut without a test.
  rec_.push_back(-none);
  // The index: a bucket's key is a reciprocal's bits less their lowest
  // `shift_`, each binade cut into 2^(52 - shift_) buckets of one width
  // (shift_ <= 52, so none straddles two binades); a bit of `near_` for
  // each key from `base_` on, set where a reciprocal's key lies within one
  // of it; and in `below_`, for each word of `near_`, how many reciprocals
  // have a key below its first. Only for normal, positive, descending
  // reciprocals, as every list's are.
  if (!index || n < 2 || n >= (u64{1} << 31)) return;
  for (std::size_t k = 0; k < n; ++k) {
    const double v = rec_[k];
    if (!(v >= std::numeric_limits<double>::min()) || !std::isfinite(v)) return;
    if (k > 0 && v > rec_[k - 1]) return;
  }
  const u64 lo = bitsof(rec_[n - 1]);
  const u64 hi = bitsof(rec_[0]);
  int shift = 0;
  while (shift < 52 && (hi >> shift) - (lo >> shift) + 3 > perrow * n) ++shift;
  base_ = (lo >> shift) - 1;
  const u64 words = ((hi >> shift) - base_ + 2) / 64 + 1;
  near_.assign(words, 0);
  below_.assign(words + 1, 0);
  for (std::size_t k = 0; k < n; ++k) {
    const u64 key = (bitsof(rec_[k]) >> shift) - base_;
    for (u64 b = key - 1; b <= key + 1; ++b) near_[b / 64] |= u64{1} << (b % 64);
    ++below_[key / 64 + 1];
  }
  for (std::size_t w = 1; w <= words; ++w) below_[w] += below_[w - 1];
  shift_ = shift;
  // A second test for the rows that pass, of buckets 64 times finer, their
  // bits folded into a table of some 16 a reciprocal (at most 2^23, to stay
  // in a core's cache): a key shares its bit with others, which only ever
  // passes a row more, never fewer.
  if (shift < 6) return;
  u64 size = 64;
  while (size < 16 * n && size < (u64{1} << 23)) size *= 2;
  fine_.assign(size / 64, 0);
  fineshift_ = shift - 6;
  for (std::size_t k = 0; k < n; ++k) {
    const u64 key = bitsof(rec_[k]) >> fineshift_;
    for (u64 b = key - 1; b <= key + 1; ++b) {
      const u64 at = b & (size - 1);
      fine_[at / 64] |= u64{1} << (at % 64);
    }
  }
}

// In the reciprocals r, descending, the pair (i, j), i < j, has the
// difference x = r[i] - r[j], its effective pitch being 1 / x: its error
// is at most t exactly when x lies in [1 / (E + t), 1 / (E - t)] (to
// infinity where E <= t), E the desired pitch. The search first takes
// `count` pairs whose x lies nearest 1 / E, merging each row's two runs
// outwards from the first j whose x exceeds 1 / E, by a key that grows
// with the error, and works them out: the largest of their exact errors
// bounds the count-th error, t. Then every pair whose x may lie in t's
// interval is kept and worked out. Each x is the exact difference within
// a few units of the last place of r[i], each r being rounded once, and
// the interval is widened by 2^-49 r[i] in each row, which only ever
// keeps a pair in. Only subtractions and comparisons per row: a division
// only for the pairs the merge meets.
std::vector<Ranked> Search::ranked(const Ask &ask, std::size_t screenfrom) const {
  const std::vector<Thread> &list = *list_;
  const std::size_t n = list.size();
  if (!std::isfinite(ask.epitch) || ask.count == 0) return {};
  if (n < screenfrom || n < 2) return rankall(list, ask);
  const double epitch = ask.epitch;
  const std::vector<double> &r = rec_;
  // Where the pitch is positive and its reciprocal finite, the key
  // |x - y| / x is the error times the pitch; else every pair's pitch lies
  // above the desired one, and 1 / x grows with the error.
  const bool near = epitch > 0.0 && std::isfinite(1.0 / epitch);
  const double y = near ? 1.0 / epitch : none;
  const auto top = [&](double x) { return near ? std::fabs(x - y) : 1.0; };
  const auto key = [&](double x) { return top(x) / x; };
  // One pass over the rows: the count-th least key among each row's two
  // pairs beside its cut, and those pairs whose key lies within twice the
  // least so far and `extra`, the key of the widening below.
  struct Head {
    double key;
    std::size_t i;
    std::size_t j;
    bool left;
  };
  std::vector<double> least;
  least.reserve(std::min(ask.count, 2 * n));
  std::vector<Head> maybe;
  const double extra = near ? 8.0 * r[0] * 0x1p-49 * epitch : 0.0;
  double within = none;
  const auto offer = [&](std::size_t i, std::size_t j, bool left) {
    const double x = r[i] - r[j];
    if (within != none && !(top(x) <= within * x * (1.0 + 0x1p-30))) return;
    const double kx = key(x);
    if (kx <= within) maybe.push_back(Head{kx, i, j, left});
    if (least.size() < ask.count) {
      least.push_back(kx);
      std::push_heap(least.begin(), least.end());
    } else if (kx < least.front()) {
      std::pop_heap(least.begin(), least.end());
      least.back() = kx;
      std::push_heap(least.begin(), least.end());
    } else {
      return;
    }
    if (least.size() == ask.count) within = 2.0 * least.front() + extra;
  };
  // The index's pass, where the pitch is positive: row i may hold a pair
  // whose x lies near y only where some r_j lies near t = r_i - y, which
  // descends with i. Each row whose t is within the index (t >= the least
  // reciprocal) tests the bit of t's bucket: a bit that is clear says that
  // every r_j's bucket is two or more from t's, so that |r_j - t| passes
  // the width of the bucket beside t's on the near side, at least half the
  // width of t's own, 2^(e - 53 + shift_) for t in [2^e, 2^(e + 1)), and so
  // more than t 2^(shift_ - 54). The rows that pass, few, are kept with
  // their cuts and their heads offered; the bound the offers leave holds
  // only where it is narrower than those widths, which the end checks.
  std::vector<std::pair<std::size_t, std::size_t>> hits;
  bool screened = false;
  std::size_t tested = 0;
  const double *rp = r.data();
  // The first row whose t lies below v, or the last row's successor.
  const auto rowbelow = [&](double v) {
    std::size_t lo = 0;
    std::size_t hi = n - 1;
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (rp[mid] - y < v) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    return lo;
  };
  // Row i's cut, the first j > i whose x exceeds y, from a guess.
  const auto cutfrom = [&](std::size_t i, std::size_t j) {
    j = std::max(j, i + 1);
    while (j > i + 1 && rp[i] - rp[j - 1] > y) --j;
    while (j < n && !(rp[i] - rp[j] > y)) ++j;
    return j;
  };
  // Row i's cut from the index: a bucket's word's `below` is where the
  // reciprocals below its buckets start, next to the cut. It is counted
  // without a branch among eight places from just before there (x grows
  // with j, so those at or below y come first); the loops only where the
  // cut lies outside them.
  const auto cut = [&](std::size_t i) {
    const u64 b = (bitsof(rp[i] - y) >> shift_) - base_;
    const std::size_t guess = n - below_[b / 64 + 1];
    const std::size_t a = std::max(i + 1, guess > 3 ? guess - 3 : 0);
    if (a + 7 > n) return cutfrom(i, guess);
    std::size_t below_y = 0;
    for (std::size_t k = 0; k < 8; ++k) below_y += !(rp[i] - rp[a + k] > y) ? 1 : 0;
    const std::size_t j = a + below_y;
    return below_y == 8 || (below_y == 0 && a > i + 1) ? cutfrom(i, j) : j;
  };
  if (near && shift_ >= 0) {
    const int shift = shift_;
    const u64 base = base_;
    const u64 *bits = near_.data();
    // Without the finer table, its test passes every row.
    const bool finer = fineshift_ >= 0;
    const u64 one = ~u64{0};
    const int fshift = finer ? fineshift_ : 0;
    const u64 fmask = finer ? fine_.size() * 64 - 1 : 63;
    const u64 *fbits = finer ? fine_.data() : &one;
    tested = rowbelow(r[n - 1]);
    // In chunks: each chunk's rows that pass noted without a branch, then
    // gone through.
    constexpr std::size_t chunk = 512;
    std::array<std::size_t, chunk> pass{};
    for (std::size_t from = 0; from < tested; from += chunk) {
      const std::size_t to = std::min(tested, from + chunk);
      std::size_t m = 0;
      for (std::size_t i = from; i < to; ++i) {
        const u64 b = (bitsof(rp[i] - y) >> shift) - base;
        pass[m] = i;
        m += (bits[b / 64] >> (b % 64)) & 1;
      }
      // The finer test, also without a branch: the rows it passes go on;
      // where its bound may not hold, the end goes through the rest. A row it
      // leaves out has every r_j more than g = t 2^(fshift - 54) from t;
      // where g passes y W / (1 - W), W the offers' bound with its
      // widening, and the roundings of x and t, no head of the row would
      // pass offer's test either. Else the row goes on all the same, so
      // that the offers are those of the coarser test alone.
      double sure = none;
      if (within != none) {
        const double w = within * (1.0 + 0x1p-29);
        if (w < 0.5) {
          sure =
              std::ldexp((y * w / (1.0 - w) + (r[0] + y) * 0x1p-48) * (1.0 + 0x1p-40), 54 - fshift);
        }
      }
      std::size_t m2 = 0;
      for (std::size_t q = 0; q < m; ++q) {
        const std::size_t i = pass[q];
        const double t = rp[i] - y;
        const u64 at = (bitsof(t) >> fshift) & fmask;
        pass[m2] = i;
        m2 += ((fbits[at / 64] >> (at % 64)) & 1) | (t < sure ? 1 : 0);
      }
      for (std::size_t q = 0; q < m2; ++q) {
        const std::size_t i = pass[q];
        const std::size_t j = cut(i);
        hits.emplace_back(i, j);
        // Offer's own first test, here so that most rows skip the call.
        const double xl = j - 1 > i ? rp[i] - rp[j - 1] : 0.0;
        const double xr = rp[i] - rp[j];
        if (within == none || std::fabs(xl - y) <= within * xl * (1.0 + 0x1p-30) ||
            std::fabs(xr - y) <= within * xr * (1.0 + 0x1p-30)) {
          if (j - 1 > i) offer(i, j - 1, true);
          if (j < n) offer(i, j, false);
        }
      }
    }
    // The first rows past the index, whose t lies below every reciprocal:
    // their heads lie nearest y where t is least below.
    for (std::size_t i = tested; i < std::min(tested + 8, n - 1); ++i) {
      const std::size_t j = cutfrom(i, n);
      if (j - 1 > i) offer(i, j - 1, true);
      if (j < n) offer(i, j, false);
    }
    screened = least.size() == ask.count;
    if (!screened) {
      least.clear();
      maybe.clear();
      within = none;
    }
  }
  // The rows walked as merges of r and r - y: each step either moves a
  // row's cut on or ends the row at its cut, with no branch the data
  // decides. A merge's steps wait on each other, so the rows are cut into
  // `lanes` runs walked side by side, each run's first cut found by
  // bisection (r[i] - r[j] grows with j, each difference rounded once).
  // Only a row whose heads may pass the test `offer` starts with is
  // offered. The order of the offers leaves `least` the same, and `within`
  // only ever falls to twice some `count` keys' greatest and `extra`, never
  // below the final bound's: every head within that stays in `maybe`.
  if (!screened) {
    constexpr std::size_t lanes = 4;
    const std::size_t rows = n - 1;
    std::array<std::size_t, lanes> li{};
    std::array<std::size_t, lanes> lk{};
    std::array<std::size_t, lanes> lend{};
    // Row i's cut: the first j > i whose x exceeds y, or n.
    const auto cutof = [&](std::size_t i) {
      std::size_t lo = i + 1;
      std::size_t hi = n;
      while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (rp[i] - rp[mid] > y) {
          hi = mid;
        } else {
          lo = mid + 1;
        }
      }
      return lo;
    };
    // A run from row a to row b takes b - a + cut(b) - cut(a) steps, near
    // enough: the runs start where b + cut(b) passes equal shares of its
    // whole growth, so that they end together.
    const std::size_t first = cutof(0);
    const std::size_t growth = rows + n - first;
    for (std::size_t s = 0; s < lanes; ++s) {
      const std::size_t share = growth / lanes * s + growth % lanes * s / lanes;
      std::size_t lo = 0;
      std::size_t hi = rows;
      while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (mid + cutof(mid) - first >= share) {
          hi = mid;
        } else {
          lo = mid + 1;
        }
      }
      li[s] = lo;
      lk[s] = cutof(lo);
    }
    for (std::size_t s = 0; s < lanes; ++s) lend[s] = s + 1 < lanes ? li[s + 1] : rows;
    // In batches of as many steps as the shortest run has rows left, so
    // that no run passes its end within a batch; a finished run drops out.
    std::size_t live = lanes;
    while (live > 0) {
      std::size_t steps = rows;
      for (std::size_t s = 0; s < live; ++s) steps = std::min(steps, lend[s] - li[s]);
      if (steps == 0) {
        std::size_t kept = 0;
        for (std::size_t s = 0; s < live; ++s) {
          if (li[s] < lend[s]) {
            li[kept] = li[s];
            lk[kept] = lk[s];
            lend[kept] = lend[s];
            ++kept;
          }
        }
        live = kept;
        continue;
      }
      // The runs' places in locals, free of the arrays above.
      std::array<std::size_t, lanes> bi = li;
      std::array<std::size_t, lanes> bk = lk;
      const double yy = y;
      const bool nearer = near;
      // Offer's test |x - y| <= w x as an interval of x, looser than the
      // test itself: its roundings, each within 2^-53, are covered by w's
      // 2^-29 and the ends' 2^-48. At a row's end the right head's x lies
      // above y, the left head's at or below it (or is 0, no head): the
      // test is x <= y / (1 - w) for the one, x >= y / (1 + w) for the
      // other; where y is infinite, 1 <= w x.
      double lox = 0.0;
      double hix = none;
      bool open = true;
      const auto limits = [&]() {
        open = within == none;
        const double w = within * (1.0 + 0x1p-29);
        if (!nearer) {
          lox = (1.0 / w) * (1.0 - 0x1p-48);
          return;
        }
        lox = (yy / (1.0 + w)) * (1.0 - 0x1p-48);
        hix = w < 1.0 ? (yy / (1.0 - w)) * (1.0 + 0x1p-48) : none;
      };
      limits();
      // The run moved on before any offer, so that the move stays free of
      // the rare offer's branch. A row may start with its cut at itself,
      // where the previous row's cut was the next row: x is then 0, below
      // y, and the step only moves the cut on.
      const auto step = [&](std::size_t &i, std::size_t &k) {
        const std::size_t oi = i;
        const std::size_t ok = k;
        const double xk = rp[oi] - rp[ok];
        const double xl = rp[oi] - rp[ok - 1];
        const bool inrange = ok < n;
        const bool moves = inrange & !(xk > yy);
        const bool hit = (inrange & (xk <= hix)) | (xl >= lox) | open;
        const auto m = static_cast<std::size_t>(moves);
        i = oi + 1 - m;
        k = ok + m;
        if (static_cast<int>(hit) > static_cast<int>(moves)) {
          if (ok - 1 > oi) offer(oi, ok - 1, true);
          if (inrange) offer(oi, ok, false);
          limits();
        }
      };
      if (live == lanes) {
        // The four runs in scalars, which stay in registers.
        std::size_t i0 = bi[0];
        std::size_t k0 = bk[0];
        std::size_t i1 = bi[1];
        std::size_t k1 = bk[1];
        std::size_t i2 = bi[2];
        std::size_t k2 = bk[2];
        std::size_t i3 = bi[3];
        std::size_t k3 = bk[3];
        for (std::size_t t = 0; t < steps; ++t) {
          step(i0, k0);
          step(i1, k1);
          step(i2, k2);
          step(i3, k3);
        }
        bi = {i0, i1, i2, i3};
        bk = {k0, k1, k2, k3};
      } else {
        for (std::size_t t = 0; t < steps; ++t) {
          for (std::size_t s = 0; s < live; ++s) step(bi[s], bk[s]);
        }
      }
      li = bi;
      lk = bk;
    }
  }
  double bound = none;
  if (least.size() == ask.count) bound = least.front();

  // The runs merged from the heads within the bound, those beyond it left
  // out: at least `count` pairs lie within it.
  const auto after = [](const Head &a, const Head &b) { return a.key > b.key; };
  std::vector<Head> heads;
  for (const Head &h : maybe) {
    if (h.key <= bound) heads.push_back(h);
  }
  const auto head = [&](std::size_t i, std::size_t j, bool left) {
    // The product only spares the division: with room for its rounding,
    // it leaves out no pair whose key is within the bound.
    const double x = r[i] - r[j];
    if (bound == none || top(x) <= bound * x * (1.0 + 0x1p-30)) {
      const double kx = key(x);
      if (kx <= bound) heads.push_back(Head{kx, i, j, left});
    }
  };
  std::make_heap(heads.begin(), heads.end(), after);
  const Ranking ranking(list, ask);
  double tau = 0.0;
  std::size_t met = 0;
  for (; met < ask.count && !heads.empty(); ++met) {
    std::pop_heap(heads.begin(), heads.end(), after);
    const Head h = heads.back();
    heads.pop_back();
    Exact e;
    // An error of 1e6 or more counts for none.
    tau = std::max(tau, ranking.work(h.i, h.j, e) ? e.err * (1.0 + 0x1p-40) : 1e6);
    const std::size_t before = heads.size();
    if (h.left && h.j - 1 > h.i) head(h.i, h.j - 1, true);
    if (!h.left && h.j + 1 < n) head(h.i, h.j + 1, false);
    if (heads.size() > before) std::push_heap(heads.begin(), heads.end(), after);
  }
  if (met < ask.count) tau = none;
  tau = std::min(tau, 1e6);

  // The interval of x, rounded outwards, and the least x of each row that
  // lies in it widened by the row's slack.
  const double sum = (epitch + tau) * (1.0 + 0x1p-50);
  const double low = sum > 0.0 ? (1.0 / sum) * (1.0 - 0x1p-50) : none;
  const double diff = epitch - tau;
  const double under = diff - std::fabs(diff) * 0x1p-50;
  const double high = under > 0.0 ? (1.0 / under) * (1.0 + 0x1p-50) : none;
  const auto inside = [&](std::size_t i, std::size_t j) {
    const double x = r[i] - r[j];
    const double slack = r[i] * 0x1p-49;
    return x >= low - slack && x <= high + slack;
  };
  std::vector<std::pair<std::size_t, std::size_t>> kept;
  if (low == none) return {};
  // Every pair of the rows [from, to) whose x lies in the interval, by two
  // pointers that move on with the rows, from `lo`, at or before the first
  // row's least such j.
  const auto walk = [&](std::size_t from, std::size_t to, std::size_t lo) {
    std::size_t hi = lo;
    for (std::size_t i = from; i < to; ++i) {
      const double slack = r[i] * 0x1p-49;
      lo = std::max(lo, i + 1);
      while (lo < n && !(r[i] - r[lo] >= low - slack)) ++lo;
      hi = std::max(hi, lo);
      while (hi < n && !(r[i] - r[hi] > high + slack)) ++hi;
      for (std::size_t j = lo; j < hi; ++j) kept.emplace_back(i, j);
    }
  };
  if (screened) {
    // A kept pair's r_j lies within `reach` of its row's t: |x - y| is
    // within the interval's widened ends, and x and t are each one
    // rounding from exact (the margins here pass every rounding). Rows
    // whose t is at least `sure` and within the index have their pairs
    // among the rows that passed; rows whose t lies more than `reach` below
    // every reciprocal have none; the rows between are walked.
    const double margin = r[0] * 0x1p-49;
    const double reach =
        std::max(high + margin - y, y - (low - margin)) * (1.0 + 0x1p-40) + (r[0] + y) * 0x1p-48;
    const double sure = std::ldexp(reach, 54 - shift_);
    const std::size_t from = std::min(tested, rowbelow(sure));
    const std::size_t to = rowbelow(r[n - 1] - 2.0 * reach);
    const auto around = [&](std::size_t i, std::size_t j0) {
      for (std::size_t j = j0; j-- > i + 1 && inside(i, j);) kept.emplace_back(i, j);
      for (std::size_t j = j0; j < n && inside(i, j); ++j) kept.emplace_back(i, j);
    };
    // The finer test's bound, the same with its buckets: it holds for the
    // rows whose t is at least `finesure`. The rows above `fine` that
    // passed both tests are gone through; those from `fine` to `from` that
    // pass the coarser test, whatever the finer one said, are cut afresh.
    const double finesure = fineshift_ >= 0 ? std::ldexp(reach, 54 - fineshift_) : none;
    const std::size_t fine = std::min(from, rowbelow(finesure));
    for (const auto &h : hits) {
      if (h.first >= fine) break;
      around(h.first, h.second);
    }
    for (std::size_t i = fine; i < from; ++i) {
      const u64 b = (bitsof(rp[i] - y) >> shift_) - base_;
      if (((near_[b / 64] >> (b % 64)) & 1) != 0) around(i, cut(i));
    }
    // The rows between, by two pointers from the first row's by bisection.
    std::size_t lo = from + 1;
    std::size_t hi = n;
    if (from < to) {
      const double slack = r[from] * 0x1p-49;
      while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (r[from] - r[mid] >= low - slack) {
          hi = mid;
        } else {
          lo = mid + 1;
        }
      }
    }
    walk(from, to, lo);
    return rankof(list, ask, kept);
  }
  // A row holds a pair in the interval only where a pair beside its cut
  // lies in it, the interval holding y: its key is then at most the key
  // of the interval's ends. Where the pass above kept every such pair,
  // only their rows are walked.
  const double s0 = r[0] * 0x1p-49;
  const double lowest = low - s0;
  const double highest = high + s0;
  const double ends = lowest > 0.0 && highest != none
                          ? std::max(key(lowest), key(highest)) * (1.0 + 0x1p-40)
                          : none;
  if (near && bound != none && ends <= 2.0 * bound + extra) {
    // Each row with its cut, once.
    std::vector<std::pair<std::size_t, std::size_t>> rows;
    for (const Head &h : maybe) {
      if (h.key <= ends) rows.emplace_back(h.i, h.left ? h.j + 1 : h.j);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const auto &row : rows) {
      const std::size_t i = row.first;
      for (std::size_t j = row.second; j-- > i + 1 && inside(i, j);) kept.emplace_back(i, j);
      for (std::size_t j = row.second; j < n && inside(i, j); ++j) kept.emplace_back(i, j);
    }
    return rankof(list, ask, kept);
  }
  walk(0, n - 1, 0);
  return rankof(list, ask, kept);
}

std::string effectivetext(const Rational &c, const Rational &f) {
  Big n = product(c.num, f.num);
  Big m = product(c.den, f.num);
  const Big other = product(f.den, c.num);
  if (compare(m, other) <= 0) return "0/1";
  m = m - other;
  // Binary gcd: the common factor 2^twos times the odd g.
  Big a = n;
  Big b = m;
  int twos = 0;
  while (a.even() && b.even() && !a.zero()) {
    a.halve();
    b.halve();
    ++twos;
  }
  while (!a.zero()) {
    while (a.even()) a.halve();
    while (b.even()) b.halve();
    if (compare(a, b) >= 0) {
      a = a - b;
    } else {
      b = b - a;
    }
  }
  const Big g = b.shifted(twos);
  const auto text = [](Big v) {
    std::string digits;
    do {
      digits += static_cast<char>('0' + v.divide(10));
    } while (!v.zero());
    return std::string(digits.rbegin(), digits.rend());
  };
  return text(quotient(n, g)) + "/" + text(quotient(m, g));
}

std::vector<Ranked> rankpairs(const std::vector<Thread> &list, const Ask &ask) {
  return Search(list, false).ranked(ask);
}

}  // namespace lathe
