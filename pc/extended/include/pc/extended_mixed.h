// pc: the operators between an extended value and a double, the same for
// every implementation of the format: the double is widened (exactly) and
// the operation is the extended one, rounded once.
#ifndef PC_EXTENDED_MIXED_H
#define PC_EXTENDED_MIXED_H

namespace pc {

// A base of each implementation E, so that its users find these operators.
template <class E>
class MixedWithDouble {
  friend E operator+(E a, double b) { return a + E(b); }
  friend E operator-(E a, double b) { return a - E(b); }
  friend E operator*(E a, double b) { return a * E(b); }
  friend E operator/(E a, double b) { return a / E(b); }
  friend E operator+(double a, E b) { return E(a) + b; }
  friend E operator-(double a, E b) { return E(a) - b; }
  friend E operator*(double a, E b) { return E(a) * b; }
  friend E operator/(double a, E b) { return E(a) / b; }
};

}  // namespace pc

#endif  // PC_EXTENDED_MIXED_H
