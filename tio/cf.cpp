#include <cstdio>
#include <cstring>

#include "detail.h"
#include "tio/tio.h"

namespace tio {

// The letters that name a type are searched anywhere in the text, literal
// words included; a later match outweighs an earlier one.
std::int8_t detail::fclass(const char *conv) {
  if (std::strchr(conv, 'c') != nullptr) return fc_char;
  if (std::strchr(conv, 's') != nullptr) return fc_string;

  int fc = -1;
  if (std::strpbrk(conv, "di") != nullptr) fc = fc_int;
  if (std::strchr(conv, 'u') != nullptr) fc = fc_uint;
  if (std::strpbrk(conv, detail::float_letters) != nullptr) fc = fc_float;
  if (std::strchr(conv, 'h') != nullptr) fc -= 2;
  if (std::strpbrk(conv, "lL") != nullptr) fc += (fc == fc_float) ? 1 : 2;

  return static_cast<std::int8_t>(fc);
}

std::int8_t cf(const char *conv) {
  const std::int8_t fc = detail::fclass(conv);
  if (fc < 0) std::printf("cf ERROR\n");
  return fc;
}

}  // namespace tio
