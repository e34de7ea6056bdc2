#include "app/number.h"

#include <cstdint>
#include <cstdlib>

#include "app/trim.h"

namespace app {
namespace {

// True for the decimal digits 0 to 9, whatever the locale.
bool isdec(char c) {
  return c >= '0' && c <= '9';
}

// Returns p advanced over the decimal digits there.
const char *skipdigits(const char *p) {
  while (isdec(*p)) ++p;
  return p;
}

// Returns the end of the number that begins at `p`, or `p` itself when
// none begins there.
const char *scan(const char *p) {
  const char *q = p;
  if (*q == '+' || *q == '-') ++q;
  const char *digits = q;
  q = skipdigits(q);
  const bool whole = q != digits;
  if (*q == '.') {
    const char *decimals = q + 1;
    const char *after = skipdigits(decimals);
    if (!whole && after == decimals) return p;  // a lone point
    q = after;
  } else if (!whole) {
    return p;
  }
  if (*q == 'E' || *q == 'e' || *q == 'D' || *q == 'd') {
    const char *e = q + 1;
    if (*e == '+' || *e == '-') ++e;
    if (isdec(*e)) q = skipdigits(e);
  }
  return q;
}

// The number between `p` and `stop`, which scan has checked, when it is
// a decimal that one double operation gives correctly rounded: at most 19
// significant digits making at most 2^53, scaled by a power of ten from
// 10^-22 to 10^22, both exact doubles, so that the one product or quotient
// rounds once, as strtod would (Clinger's fast path). Returns false for any
// other number, which strtod then converts. A table of 400 values is read
// several times faster this way.
bool exact(const char *p, const char *stop, double &v) {
  static constexpr double tens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr std::uint64_t max_exact = std::uint64_t{1} << 53;
  constexpr int max_digits = 19;  // any 19 digits fit in 64 bits
  constexpr int max_ten = 22;

  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  std::uint64_t w = 0;
  int digits = 0;    // significant digits taken, leading zeros not counted
  int decimals = 0;  // of them, or of the zeros, after the point
  bool point = false;
  for (; p != stop && (isdec(*p) || *p == '.'); ++p) {
    if (*p == '.') {
      point = true;
      continue;
    }
    if (w == 0 && *p == '0') {
      if (point) ++decimals;
      continue;
    }
    if (++digits > max_digits) return false;
    w = w * 10 + static_cast<std::uint64_t>(*p - '0');
    if (point) ++decimals;
  }
  int ten = 0;
  if (p != stop) {  // the exponent, whose letter scan has checked
    ++p;
    const bool down = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    for (; p != stop; ++p) {
      if (ten > 1000) return false;
      ten = ten * 10 + (*p - '0');
    }
    if (down) ten = -ten;
  }
  ten -= decimals;
  if (w > max_exact) return false;
  if (w == 0) {
    v = negative ? -0.0 : 0.0;
    return true;
  }
  if (ten < -max_ten || ten > max_ten) return false;
  const double m = static_cast<double>(w);
  v = ten >= 0 ? m * tens[ten] : m / tens[-ten];
  if (negative) v = -v;
  return true;
}

}  // namespace

double rdnum(const char *text, const char **end) {
  const char *start = text;
  while (iswhite(*start)) ++start;
  const char *stop = scan(start);
  if (end != nullptr) *end = stop == start ? text : stop;
  if (stop == start) return 0.0;
  double v = 0.0;
  if (stop - start <= 80 && exact(start, stop, v)) return v;

  // strtod knows no D exponent, and its own grammar (hexadecimal, words)
  // is wider than ours: hand it only the checked number, with D made e.
  char num[81];
  std::size_t n = 0;
  for (const char *p = start; p != stop && n + 1 < sizeof num; ++p) {
    num[n++] = (*p == 'D' || *p == 'd') ? 'e' : *p;
  }
  num[n] = '\0';
  return std::strtod(num, nullptr);
}

}  // namespace app
