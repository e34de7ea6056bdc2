#include <cmath>
#include <string>

#include "detail.h"
#include "pc/extended.h"
#include "tio/tio.h"

namespace tio::detail {
namespace {

// An extended product rounded to T, as a stored intermediate is: once, and
// straight to T's precision (a float is not rounded to double on the way).
float rounded(float, pc::Extended x) {
  return x.to_float();
}
double rounded(double, pc::Extended x) {
  return x.to_double();
}

// Works the mantissa at T's precision: every product is formed in extended
// precision and rounded to T.
template <class T>
std::size_t rewrite(T x, const char *mantissa_conv, const char *format_tail, const char *trailing,
                    std::string &text) {
  if (!std::isfinite(x)) return std::string::npos;

  T m = 0;
  std::int16_t e = 0;
  if (x != 0) {
    const T a = x >= 0 ? x : -x;
    // a is positive: zero took the other branch.
    // cppcheck-suppress invalidFunctionArg
    e = static_cast<std::int16_t>(std::floor(std::log10(static_cast<double>(a))));
    const double scale = std::pow(10.0, -e);
    // Below 1e-308 the double power overflows; the extended one does not.
    m = rounded(a, std::isfinite(scale) ? pc::Extended(a) * scale
                                        : pc::Extended(a) * pc::Extended::pow10(-e));
    // m is of order 1 here, so the loop ends within a few steps.
    while (e % 3 != 0 || m < 1) {
      m = rounded(m, pc::Extended(m) * 10.0);
      --e;
    }
    if (x < 0) m = -m;
  }

  const std::int16_t n = ndec(&m, mantissa_conv);
  const std::string fmt = "%." + std::to_string(n) + format_tail + trailing;
  text = format(fmt.c_str(), {Arg::of_real(static_cast<double>(m), 'f'), Arg::of_signed(e)});
  return text.find(' ');
}

}  // namespace

std::size_t engnot(std::int8_t fc, const void *value, const char *conv, std::string &text) {
  const char *letter = std::strpbrk(conv, float_letters);
  const char *trailing = letter != nullptr ? letter + 1 : "";
  if (fc == fc_float) return rewrite(load<float>(value), "f", "f E%-d", trailing, text);
  return rewrite(load<double>(value), "lf", "lf E%-d", trailing, text);
}

}  // namespace tio::detail
