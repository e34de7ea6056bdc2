#include <string>

#include "detail.h"

namespace tio::detail {

// Counts back from the last "." or, without one, from the number's last
// digit, so that neither decimals nor an exponent are ever grouped.
void digrp(std::string &text, std::size_t blank) {
  const auto digit = [&](std::ptrdiff_t i) {
    return text[static_cast<std::size_t>(i)] >= '0' && text[static_cast<std::size_t>(i)] <= '9';
  };
  if (text.empty()) return;

  std::ptrdiff_t at;
  const std::size_t point = text.rfind('.');
  if (point != std::string::npos) {
    at = static_cast<std::ptrdiff_t>(point) - 3;
  } else {
    std::ptrdiff_t last = blank != std::string::npos && blank < text.size()
                              ? static_cast<std::ptrdiff_t>(blank)
                              : static_cast<std::ptrdiff_t>(text.size()) - 1;
    while (last > 0 && !digit(last)) --last;
    if (!digit(last)) return;
    at = last - 2;
  }

  for (; at > 0; at -= 3) {
    if (digit(at - 1)) text.insert(static_cast<std::size_t>(at), 1, ',');
  }
}

}  // namespace tio::detail
