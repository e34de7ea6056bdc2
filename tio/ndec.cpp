#include <cmath>
#include <cstdlib>
#include <string>

#include "detail.h"
#include "pc/extended.h"
#include "tio/tio.h"

namespace tio {

// Tries 0 to 9 decimals; the tolerance is absolute, so tiny values pass at
// none. A float is compared as the float its printed text reads back to.
std::int16_t ndec(const void *value, const char *conv) {
  const bool single = cf(conv) == fc_float;
  char letter = detail::convletter(conv);
  if (letter == '\0') letter = 'f';
  const double x =
      single ? static_cast<double>(detail::load<float>(value)) : detail::load<double>(value);

  for (std::int16_t i = 0; i <= 9; ++i) {
    const std::string trial = "%." + std::to_string(i) + (single ? "" : "l") + letter;
    const std::string text = detail::format(trial.c_str(), {detail::Arg::of_real(x, letter)});
    const double back = std::strtod(text.c_str(), nullptr);
    const double readback = single ? static_cast<double>(static_cast<float>(back)) : back;
    // The difference in extended, rounded once: not a double subtraction.
    const double diff = abs(pc::Extended(x) - readback).to_double();
    if (diff < 1e-9) return i;
  }
  return 10;
}

}  // namespace tio
