// pc: the extended format in portable C++, for machines whose long double is
// not the x87's (see pc/extended.h). Integers only: a value is kept as its 80
// bits, and every operation works out the exact result in 64-bit halves and
// rounds it once, so that the bits are the x87's at its default precision
// with every exception masked:
// - a result beyond the format's range becomes an infinity; one below the
//   smallest normal is shifted to a denormal first and then rounded once;
// - an exact zero sum or difference is +0, and -0 only from -0 + -0;
// - an invalid operation (inf - inf, 0 * inf, 0 / 0, inf / inf) gives the
//   default NaN, negative with significand C000000000000000h;
// - a NaN operand gives that NaN quieted; of two NaNs the one with the larger
//   significand (a quiet one beats a signalling one), and on equal
//   significands the positive one, whichever the order.
//
// from_bits takes any 80 bits and keeps them as they are. Besides zeros,
// denormals, normals, infinities and NaNs the x87 has encodings that no
// operation of its produces, and they act as on the x87: a pseudo-denormal
// (exponent 0, integer bit set) is the normal of exponent 1 with the same
// significand; an unnormal, pseudo-infinity or pseudo-NaN (exponent not 0,
// integer bit clear) is an invalid operand: arithmetic on it gives the
// default NaN, whatever the other operand, rounding gives the default NaN of
// double or float, and it compares unordered.
#ifndef PC_EXTENDED_SOFT_H
#define PC_EXTENDED_SOFT_H

#include <cstdint>
#include <cstring>

#include "pc/extended_mixed.h"
#include "pc/pow10.h"

namespace pc {

namespace detail {

constexpr std::uint64_t integer_bit = 0x8000000000000000u;
constexpr std::uint64_t quiet_bit = 0x4000000000000000u;
constexpr std::uint64_t low32 = 0xFFFFFFFFu;
constexpr int exponent_max = 0x7FFF;  // infinities and NaNs
constexpr int bias = 16383;

// A whole number of 128 bits in two halves.
struct Wide {
  std::uint64_t hi;
  std::uint64_t lo;
};

// The number of zero bits above the highest set bit of x, which is not 0.
// A binary search whose steps are selections, not branches.
constexpr int leading_zeros(std::uint64_t x) {
  int n = 0;
  for (int step = 32; step > 0; step /= 2) {
    const int empty = (x >> (64 - step)) == 0 ? step : 0;
    n += empty;
    x <<= empty;
  }
  return n;
}

// The full 128-bit product a * b, from 32-bit halves.
inline Wide multiply(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a0 = a & low32, a1 = a >> 32, b0 = b & low32, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t mid = (p00 >> 32) + (p01 & low32) + (p10 & low32);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | (p00 & low32)};
}

// (hi:lo) / d for hi < d and d with its top bit set, so that the quotient
// fits in 64 bits: returns the quotient and writes the remainder to rem.
// Schoolbook division in 32-bit digits; with a divisor of two digits the
// estimate of each quotient digit, corrected against both, is exact.
inline std::uint64_t divide(std::uint64_t hi, std::uint64_t lo, std::uint64_t d,
                            std::uint64_t &rem) {
  constexpr std::uint64_t base = std::uint64_t{1} << 32;
  const std::uint64_t d1 = d >> 32, d0 = d & low32;
  // The next quotient digit of (top:next) / d, where top < d and next is a
  // 32-bit digit.
  const auto digit = [d1, d0](std::uint64_t top, std::uint64_t next) {
    std::uint64_t q = top / d1;
    std::uint64_t r = top - q * d1;
    while (q >= base || q * d0 > ((r << 32) | next)) {
      --q;
      r += d1;
      if (r >= base) break;
    }
    return q;
  };
  const std::uint64_t n1 = lo >> 32, n0 = lo & low32;
  const std::uint64_t q1 = digit(hi, n1);
  const std::uint64_t r1 = ((hi << 32) | n1) - q1 * d;  // < d, so the wrap is harmless
  const std::uint64_t q0 = digit(r1, n0);
  rem = ((r1 << 32) | n0) - q0 * d;
  return (q1 << 32) | q0;
}

// 1 when sig with the bits rest below it rounds up, to nearest with ties to
// even (rest above half, or half and sig odd), else 0: the carry out of rest
// plus half less one plus sig's lowest bit, so that no branch is taken.
inline std::uint64_t round_up(std::uint64_t sig, std::uint64_t rest) {
  const std::uint64_t sum = rest + (integer_bit - 1) + (sig & 1u);
  return sum < rest ? 1u : 0u;
}

// x shifted right by n >= 0, with every bit shifted out ORed into the
// lowest bit (the sticky bit that rounding needs).
inline Wide shift_right_sticky(Wide x, int n) {
  if (n < 64) {  // a shift up by 64 - n taken in two steps, defined for n = 0 too
    const std::uint64_t lost = (x.lo << 1) << (63 - n);
    return {x.hi >> n, ((x.hi << 1) << (63 - n)) | (x.lo >> n) | (lost != 0 ? 1u : 0u)};
  }
  if (n < 128) {
    const std::uint64_t lost = (n == 64 ? 0 : x.hi << (128 - n)) | x.lo;
    return {0, (n == 64 ? x.hi : x.hi >> (n - 64)) | (lost != 0 ? 1u : 0u)};
  }
  return {0, (x.hi | x.lo) != 0 ? 1u : 0u};
}

// The bits of a double or float rounded once from an extended value of
// biased exponent e and significand sig (a normal, or a denormal of e = 0,
// which is far below any subnormal), to nearest with ties to even:
// frac_bits stored fraction bits and exponent bias out_bias; subnormals
// below its normals and an infinity above them. Sign not included.
inline std::uint64_t narrow(int e, std::uint64_t sig, int frac_bits, int out_bias) {
  const int out_max = 2 * out_bias + 1;  // infinities and NaNs
  const int out_e = e - bias + out_bias;
  if (out_e >= out_max) return static_cast<std::uint64_t>(out_max) << frac_bits;
  // Bits dropped: those below the fraction, and for a subnormal as many
  // more as the exponent lies below the smallest normal's.
  const int drop = 63 - frac_bits + (out_e < 1 ? 1 - out_e : 0);
  if (drop > 64) return 0;
  const std::uint64_t kept = drop == 64 ? 0 : sig >> drop;
  const std::uint64_t rest = drop == 64 ? sig : sig << (64 - drop);
  // A normal's kept integer bit adds one to its exponent field, hence the
  // exponent less one; a subnormal's field is 0. A carry out of the kept
  // bits raises the exponent: a subnormal to the smallest normal, the
  // largest normal to the infinity.
  const int field = out_e < 1 ? 0 : out_e - 1;
  return (static_cast<std::uint64_t>(field) << frac_bits) + kept + round_up(kept, rest);
}

}  // namespace detail

class SoftExtended : public MixedWithDouble<SoftExtended> {
 public:
  constexpr SoftExtended() = default;

  // The double widened, exactly; a signalling NaN is quieted, as the x87's
  // load does.
  explicit SoftExtended(double d) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    const auto sign = static_cast<std::uint16_t>((bits >> 48) & 0x8000u);
    const int e = static_cast<int>((bits >> 52) & 0x7FFu);
    const std::uint64_t frac = bits & 0xFFFFFFFFFFFFFu;
    if (e == 0x7FF) {
      se_ = static_cast<std::uint16_t>(sign | detail::exponent_max);
      sig_ = detail::integer_bit | (frac << 11) | (frac != 0 ? detail::quiet_bit : 0);
    } else if (e != 0) {
      se_ = static_cast<std::uint16_t>(sign | (e - 1023 + detail::bias));
      sig_ = detail::integer_bit | (frac << 11);
    } else if (frac != 0) {  // subnormal: frac * 2^-1074
      const int n = detail::leading_zeros(frac);
      se_ = static_cast<std::uint16_t>(sign | (detail::bias + 63 - 1074 - n));
      sig_ = frac << n;
    } else {
      se_ = sign;
    }
  }

  // n exactly (every int64 fits in 64 bits of significand).
  static constexpr SoftExtended whole(std::int64_t n) {
    SoftExtended x;
    if (n == 0) return x;
    const auto sign = static_cast<std::uint16_t>(n < 0 ? 0x8000u : 0u);
    const std::uint64_t magnitude =
        n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    const int shift = detail::leading_zeros(magnitude);
    x.se_ = static_cast<std::uint16_t>(sign | (detail::bias + 63 - shift));
    x.sig_ = magnitude << shift;
    return x;
  }

  friend SoftExtended operator+(SoftExtended a, SoftExtended b) { return add(a, b, b.sign()); }
  friend SoftExtended operator-(SoftExtended a, SoftExtended b) {
    return add(a, b, b.sign() ^ 0x8000u);
  }
  friend SoftExtended operator*(SoftExtended a, SoftExtended b) { return multiply(a, b); }
  friend SoftExtended operator/(SoftExtended a, SoftExtended b) { return divide(a, b); }
  SoftExtended operator-() const { return bits(se_ ^ 0x8000u, sig_); }
  friend SoftExtended abs(SoftExtended a) { return bits(a.se_ & 0x7FFFu, a.sig_); }

  friend bool operator==(SoftExtended a, SoftExtended b) { return compare(a, b) == 0; }
  friend bool operator!=(SoftExtended a, SoftExtended b) { return compare(a, b) != 0; }
  friend bool operator<(SoftExtended a, SoftExtended b) { return compare(a, b) == -1; }
  friend bool operator<=(SoftExtended a, SoftExtended b) {
    const int c = compare(a, b);
    return c == -1 || c == 0;
  }
  friend bool operator>(SoftExtended a, SoftExtended b) { return compare(a, b) == 1; }
  friend bool operator>=(SoftExtended a, SoftExtended b) {
    const int c = compare(a, b);
    return c == 1 || c == 0;
  }

  double to_double() const {
    const std::uint64_t bits = narrowed(11, 52, 0xFFF8000000000000u);
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  float to_float() const {
    const auto bits = static_cast<std::uint32_t>(narrowed(8, 23, 0xFFC00000u));
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }

  static SoftExtended pow10(int n) {
    const Pow10 p = pow10_bits(n);
    return from_bits(p.sign_exponent, p.significand);
  }

  std::uint16_t sign_exponent() const { return se_; }
  std::uint64_t significand() const { return sig_; }
  static SoftExtended from_bits(std::uint16_t se, std::uint64_t sig) { return bits(se, sig); }

 private:
  static constexpr SoftExtended bits(unsigned se, std::uint64_t sig) {
    SoftExtended x;
    x.se_ = static_cast<std::uint16_t>(se);
    x.sig_ = sig;
    return x;
  }
  static SoftExtended zero(unsigned sign) { return bits(sign, 0); }
  static SoftExtended infinity(unsigned sign) {
    return bits(sign | detail::exponent_max, detail::integer_bit);
  }
  static SoftExtended default_nan() {
    return bits(0xFFFFu, detail::integer_bit | detail::quiet_bit);
  }

  unsigned sign() const { return se_ & 0x8000u; }
  int exponent() const { return se_ & 0x7FFF; }
  // The exponent that scales the significand: a denormal's is 1, as is a
  // pseudo-denormal's.
  int scale() const { return exponent() == 0 ? 1 : exponent(); }
  // Finite, and an encoding the x87 computes with: zero, denormal,
  // pseudo-denormal or normal.
  bool finite() const {
    return exponent() == 0 || (exponent() != detail::exponent_max && (sig_ >> 63) != 0);
  }
  // An encoding the x87 refuses as an operand: unnormal, pseudo-infinity,
  // pseudo-NaN.
  bool invalid() const { return exponent() != 0 && (sig_ >> 63) == 0; }
  bool nan() const { return exponent() == detail::exponent_max && (sig_ << 1) != 0; }

  // The result when an operand is a NaN: that NaN quieted; of two, the one
  // with the larger significand, or on a tie the positive one.
  static SoftExtended propagate(SoftExtended a, SoftExtended b) {
    SoftExtended r = a;
    if (!a.nan() || (b.nan() && (b.sig_ > a.sig_ || (b.sig_ == a.sig_ && b.sign() == 0)))) r = b;
    r.sig_ |= detail::quiet_bit;
    return r;
  }

  // Rounds x (its top bit set) once to 64 bits, to nearest with ties to even,
  // as the value of biased exponent e: an infinity at or above the format's
  // top, a denormal (or zero) below exponent 1.
  static SoftExtended round(unsigned sign, int e, detail::Wide x) {
    if (e >= detail::exponent_max) return infinity(sign);
    if (e < 1) return round_denormal(sign, detail::shift_right_sticky(x, 1 - e));
    const std::uint64_t sig = x.hi + detail::round_up(x.hi, x.lo);
    if (sig < x.hi) {  // carried out: 2^64
      return e + 1 == detail::exponent_max
                 ? infinity(sign)
                 : bits(sign | static_cast<unsigned>(e + 1), detail::integer_bit);
    }
    return bits(sign | static_cast<unsigned>(e), sig);
  }
  // Rounds x (below 2^63, already shifted to the denormals' scale) once; a
  // denormal that rounds up to 2^63 is the smallest normal, of exponent 1.
  static SoftExtended round_denormal(unsigned sign, detail::Wide x) {
    const std::uint64_t sig = x.hi + detail::round_up(x.hi, x.lo);
    return bits(sign | static_cast<unsigned>(sig >> 63), sig);
  }

  // Shifts x (not zero) left until its top bit is set, lowering e to match,
  // and rounds. Only exact results or those whose sticky bit lies far below
  // the rounding point are shifted more than one place.
  static SoftExtended normalize_round(unsigned sign, int e, detail::Wide x) {
    if ((x.hi >> 63) != 0) return round(sign, e, x);
    const int n = x.hi != 0 ? detail::leading_zeros(x.hi) : 64 + detail::leading_zeros(x.lo);
    if (n >= 64) {
      x = {x.lo << (n - 64), 0};
    } else {
      x = {(x.hi << n) | (x.lo >> (64 - n)), x.lo << n};
    }
    return round(sign, e - n, x);
  }

  // a + b where b's sign is taken as b_sign (so that a - b is a + (-b)
  // while a NaN b keeps its own sign).
  static SoftExtended add(SoftExtended a, SoftExtended b, unsigned b_sign) {
    if (!a.finite() || !b.finite()) {
      if (a.invalid() || b.invalid()) return default_nan();
      if (a.nan() || b.nan()) return propagate(a, b);
      if (a.exponent() != detail::exponent_max) return infinity(b_sign);
      if (b.exponent() == detail::exponent_max && a.sign() != b_sign) return default_nan();
      return a;
    }
    // The larger magnitude first, then the smaller shifted down to its
    // scale; chosen by selection rather than by branches, since which is
    // larger is as likely either way.
    const int ea = a.scale(), eb = b.scale();
    const bool swap = (eb > ea) | ((eb == ea) & (b.sig_ > a.sig_));
    const int e = swap ? eb : ea;
    const unsigned sign = swap ? b_sign : a.sign();
    const std::uint64_t big = swap ? b.sig_ : a.sig_;
    const detail::Wide small =
        detail::shift_right_sticky({swap ? a.sig_ : b.sig_, 0}, swap ? eb - ea : ea - eb);
    if (a.sign() == b_sign) {
      // A carry out of 64 bits shifts the sum down one place, the bit
      // shifted out kept as sticky.
      const std::uint64_t hi = big + small.hi;
      const std::uint64_t carry = hi < big ? 1u : 0u;
      const detail::Wide sum{(hi >> carry) | (carry << 63),
                             ((hi << 63) & (0 - carry)) | (small.lo >> carry) | (small.lo & carry)};
      if (sum.hi == 0) return zero(sign);  // two zeros
      return normalize_round(sign, e + static_cast<int>(carry), sum);
    }
    const detail::Wide diff{big - small.hi - (small.lo != 0 ? 1u : 0u),
                            std::uint64_t{0} - small.lo};
    if (diff.hi == 0 && diff.lo == 0) return zero(0);
    return normalize_round(sign, e, diff);
  }

  // The significand shifted up to its integer bit (for denormals), and the
  // exponent lowered to match. Not for zero.
  static void normalize(int &e, std::uint64_t &sig) {
    const int n = detail::leading_zeros(sig);
    sig <<= n;
    e -= n;
  }

  static SoftExtended multiply(SoftExtended a, SoftExtended b) {
    const unsigned sign = a.sign() ^ b.sign();
    if (!a.finite() || !b.finite() || a.sig_ == 0 || b.sig_ == 0) {
      if (a.invalid() || b.invalid()) return default_nan();
      if (a.nan() || b.nan()) return propagate(a, b);
      const bool a_inf = a.exponent() == detail::exponent_max;
      const bool b_inf = b.exponent() == detail::exponent_max;
      if (a_inf || b_inf) return (a.sig_ == 0 || b.sig_ == 0) ? default_nan() : infinity(sign);
      return zero(sign);
    }
    int ea = a.scale(), eb = b.scale();
    std::uint64_t ma = a.sig_, mb = b.sig_;
    if ((ma >> 63) == 0) normalize(ea, ma);
    if ((mb >> 63) == 0) normalize(eb, mb);
    // The product lies in [2^126, 2^128); below 2^127 it moves up a place.
    const detail::Wide p = detail::multiply(ma, mb);
    const std::uint64_t low = 1 - (p.hi >> 63);
    const detail::Wide x{(p.hi << low) | ((p.lo >> 63) & low), p.lo << low};
    return round(sign, ea + eb - detail::bias + 1 - static_cast<int>(low), x);
  }

  static SoftExtended divide(SoftExtended a, SoftExtended b) {
    const unsigned sign = a.sign() ^ b.sign();
    if (!a.finite() || !b.finite() || a.sig_ == 0 || b.sig_ == 0) {
      if (a.invalid() || b.invalid()) return default_nan();
      if (a.nan() || b.nan()) return propagate(a, b);
      const bool a_inf = a.exponent() == detail::exponent_max;
      const bool b_inf = b.exponent() == detail::exponent_max;
      if (a_inf) return b_inf ? default_nan() : infinity(sign);
      if (b_inf) return zero(sign);
      if (b.sig_ == 0) return a.sig_ == 0 ? default_nan() : infinity(sign);
      return zero(sign);
    }
    int ea = a.scale(), eb = b.scale();
    std::uint64_t ma = a.sig_, mb = b.sig_;
    if ((ma >> 63) == 0) normalize(ea, ma);
    if ((mb >> 63) == 0) normalize(eb, mb);
    // ma / mb lies in (1/2, 2), so ma 2^64 / mb, or ma 2^63 / mb when ma >=
    // mb, lies in [2^63, 2^64): the significand. Twice the remainder
    // against the divisor gives the round bit, and what is left the sticky
    // bit (compared without overflowing).
    const std::uint64_t high = ma >= mb ? 1u : 0u;
    std::uint64_t rem = 0;
    const std::uint64_t q = detail::divide(ma >> high, (ma << 63) & (0 - high), mb, rem);
    const bool half = rem >= mb - rem;
    const bool sticky = (rem != 0) & (rem != mb - rem);
    const detail::Wide x{q, (static_cast<std::uint64_t>(half) << 63) | (sticky ? 1u : 0u)};
    return round(sign, ea - eb + detail::bias - 1 + static_cast<int>(high), x);
  }

  // -1, 0 or 1 as a is below, equal to or above b; 2 when unordered.
  static int compare(SoftExtended a, SoftExtended b) {
    const bool a_ok =
        a.finite() || (a.exponent() == detail::exponent_max && a.sig_ == detail::integer_bit);
    const bool b_ok =
        b.finite() || (b.exponent() == detail::exponent_max && b.sig_ == detail::integer_bit);
    if (!a_ok || !b_ok) return 2;
    if (a.sig_ == 0 && b.sig_ == 0) return 0;  // +0 == -0
    if (a.sign() != b.sign()) return a.sign() != 0 ? -1 : 1;
    int c = 0;
    if (a.scale() != b.scale()) {
      c = a.scale() < b.scale() ? -1 : 1;
    } else if (a.sig_ != b.sig_) {
      c = a.sig_ < b.sig_ ? -1 : 1;
    }
    return a.sign() != 0 ? -c : c;
  }

  // The bits of the value rounded to a narrower IEEE format (exponent_bits
  // and frac_bits wide); invalid_nan is that format's default NaN. A NaN
  // keeps its sign and top fraction bits and is quiet.
  std::uint64_t narrowed(int exponent_bits, int frac_bits, std::uint64_t invalid_nan) const {
    if (invalid()) return invalid_nan;
    const std::uint64_t sign_bit = static_cast<std::uint64_t>(sign() >> 15)
                                   << (exponent_bits + frac_bits);
    const std::uint64_t inf = ((std::uint64_t{1} << exponent_bits) - 1) << frac_bits;
    if (exponent() == detail::exponent_max) {
      if ((sig_ << 1) == 0) return sign_bit | inf;
      const std::uint64_t quiet = std::uint64_t{1} << (frac_bits - 1);
      return sign_bit | inf | quiet | ((sig_ << 1) >> (64 - frac_bits));
    }
    const int out_bias = (1 << (exponent_bits - 1)) - 1;
    return sign_bit | detail::narrow(exponent(), sig_, frac_bits, out_bias);
  }

  std::uint16_t se_ = 0;   // sign in bit 15, biased exponent below
  std::uint64_t sig_ = 0;  // significand, integer bit included
};

}  // namespace pc

#endif  // PC_EXTENDED_SOFT_H
