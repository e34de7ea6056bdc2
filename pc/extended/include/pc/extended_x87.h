// pc: the extended format in the hardware that has it, the x87's long double.
// Only for builds whose long double is that format; see pc/extended.h.
#ifndef PC_EXTENDED_X87_H
#define PC_EXTENDED_X87_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "pc/extended_mixed.h"
#include "pc/pow10.h"

namespace pc {

// Wraps a long double so that arithmetic and comparisons are the hardware's own, while the bit
// accessors copy its bytes to and from a sign-exponent word and a significand. Operator results,
// powers of ten and whole numbers all pass through the private factory. The digits test matters
// because a 128-bit IEEE long double has the same max_exponent but 113 digits.
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "X87Extended needs long double to be the x87 80-bit format");

class X87Extended : public MixedWithDouble<X87Extended> {
 public:
  constexpr X87Extended() = default;
  constexpr explicit X87Extended(double d) : v_(d) {}
  static constexpr X87Extended whole(std::int64_t n) { return of(static_cast<long double>(n)); }

  friend X87Extended operator+(X87Extended a, X87Extended b) { return of(a.v_ + b.v_); }
  friend X87Extended operator-(X87Extended a, X87Extended b) { return of(a.v_ - b.v_); }
  friend X87Extended operator*(X87Extended a, X87Extended b) { return of(a.v_ * b.v_); }
  friend X87Extended operator/(X87Extended a, X87Extended b) { return of(a.v_ / b.v_); }
  X87Extended operator-() const { return of(-v_); }
  friend X87Extended abs(X87Extended a) { return of(std::fabs(a.v_)); }

  friend bool operator==(X87Extended a, X87Extended b) { return a.v_ == b.v_; }
  // True when either side is a NaN, whereas the other five comparisons are then false.
  friend bool operator!=(X87Extended a, X87Extended b) { return a.v_ != b.v_; }
  friend bool operator<(X87Extended a, X87Extended b) { return a.v_ < b.v_; }
  friend bool operator<=(X87Extended a, X87Extended b) { return a.v_ <= b.v_; }
  friend bool operator>(X87Extended a, X87Extended b) { return a.v_ > b.v_; }
  friend bool operator>=(X87Extended a, X87Extended b) { return a.v_ >= b.v_; }

  double to_double() const { return static_cast<double>(v_); }
  float to_float() const { return static_cast<float>(v_); }

  // For n = 1 the integer routine gives 4002h and A000000000000000h, that is 1.25 * 2^3.
  static X87Extended pow10(int n) {
    const Pow10 p = pow10_bits(n);
    return from_bits(p.sign_exponent, p.significand);
  }

  // The significand fills bytes 0 to 7, lowest first, so sign and exponent are bytes 8 and 9;
  // anything beyond is padding and is not read.
  std::uint16_t sign_exponent() const {
    std::uint16_t se;
    std::memcpy(&se, reinterpret_cast<const unsigned char *>(&v_) + 8, sizeof se);
    return se;
  }
  std::uint64_t significand() const {
    std::uint64_t s;
    std::memcpy(&s, &v_, sizeof s);
    return s;
  }
  static X87Extended from_bits(std::uint16_t se, std::uint64_t sig) {
    long double v = 0;
    std::memcpy(&v, &sig, sizeof sig);
    std::memcpy(reinterpret_cast<unsigned char *>(&v) + 8, &se, sizeof se);
    return of(v);
  }

 private:
  // A factory rather than a constructor call: X87Extended(v) would convert v to double first and
  // drop the low 11 bits of its significand.
  static constexpr X87Extended of(long double v) {
    X87Extended x;
    x.v_ = v;
    return x;
  }
  long double v_ = 0;
};

}  // namespace pc

#endif  // PC_EXTENDED_X87_H
