/*
 * Formats a double by calling vtext twice, first to measure and then to write.
 */
#include "app/text.h"

#include "tio/tio.h"

namespace app {

std::string defaulttext(double v) {
  const int n = tio::vtext(nullptr, 0, &v, "lf");
  std::string text(n > 0 ? static_cast<std::size_t>(n) + 1 : 1, '\0');
  (void)tio::vtext(&text[0], text.size(), &v, "lf");
  // Drops the terminating NUL; a count of 0 or less leaves an empty text.
  text.resize(text.size() - 1);
  return text;
}

}  // namespace app
