// The exact arithmetic of the thread list, inside the lathe library.
#ifndef LATHE_RATIONAL_H
#define LATHE_RATIONAL_H

#include <cstdint>
#include <cstring>
#include <string>

#include "lathe/lathe.h"

namespace lathe {

// The largest term a number may reach while it is read from the file,
// before it is reduced to its lowest terms.
constexpr std::uint64_t maxterm = std::uint64_t{1} << 55;

// a * b in lowest terms into `out`; false, leaving it alone, when a term
// would not fit 64 bits.
bool product(const Rational &a, const Rational &b, Rational &out);

// num / den in lowest terms; 0 / 1 for 0 / 0.
Rational reduced(std::uint64_t num, std::uint64_t den);

// The bits of a double, which ascend with a positive double's value: the
// keys the thread list is merged by and the pair search's index is cut by.
inline std::uint64_t bitsof(double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// The fewest significant digits, "%.*g", that read back to `v`.
std::string shortest(double v);

}  // namespace lathe

#endif  // LATHE_RATIONAL_H
