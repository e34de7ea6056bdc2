#include "app/number.h"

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

}  // namespace

double rdnum(const char *text, const char **end) {
  const char *start = text;
  while (iswhite(*start)) ++start;
  const char *stop = scan(start);
  if (end != nullptr) *end = stop == start ? text : stop;
  if (stop == start) return 0.0;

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
