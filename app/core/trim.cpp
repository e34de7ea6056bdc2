/*
 * Strips white space from both ends of a C string in place.
 */
#include "app/trim.h"

#include <cstring>

namespace app {

bool iswhite(char c) {
  return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}

char *trim(char *text) {
  std::size_t end = std::strlen(text);
  while (end > 0 && iswhite(text[end - 1])) --end;
  // With the tail cut first, an all-blank text gives lead 0, so end - lead cannot wrap.
  text[end] = '\0';
  std::size_t lead = 0;
  while (iswhite(text[lead])) ++lead;
  std::memmove(text, text + lead, end - lead + 1);
  return text;
}

}  // namespace app
