// The texts that every front end makes of its numbers: a printf conversion
// of any length, and a value as the console shows a default.
#ifndef APP_TEXT_H
#define APP_TEXT_H

#include <cstddef>
#include <cstdio>
#include <string>

namespace app {

// What printf writes for `fmt` and `args`, however long: a desired pitch of
// 1e300 is a line of some 300 digits, never a cut one. Written into a small
// buffer first, which holds every line but those of huge numbers (a file of
// many lines passed over makes many texts); a longer one is written again
// into a text sized to fit. "" where printf fails.
template <class... Args>
std::string printed(const char *fmt, Args... args) {
  char small[128];
  const int n = std::snprintf(small, sizeof small, fmt, args...);
  if (n <= 0) return std::string();
  const auto size = static_cast<std::size_t>(n);
  if (size < sizeof small) return std::string(small, size);
  std::string text(size + 1, '\0');
  (void)std::snprintf(&text[0], text.size(), fmt, args...);
  text.resize(size);
  return text;
}

// `v` as the console shows a default in its prompt, "100" or "0.375",
// without units: tio's vin's digits.
std::string defaulttext(double v);

}  // namespace app

#endif  // APP_TEXT_H
