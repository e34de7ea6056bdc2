#include <cstdio>
#include <cstring>
#include <string>

#include "detail.h"
#include "tio/tio.h"

namespace tio {
namespace {

// The value at its class's width, as printf would receive it.
detail::Arg fetch(std::int8_t fc, const void *value) {
  using detail::Arg;
  using detail::load;
  switch (fc) {
    case fc_char: return Arg::of_signed(load<std::int8_t>(value), 'c');
    case fc_string: return Arg::of_text(static_cast<const char *>(value));
    case fc_short:
    case fc_int: return Arg::of_signed(load<std::int16_t>(value));
    case fc_ushort:
    case fc_uint: return Arg::of_unsigned(load<std::uint16_t>(value));
    case fc_long: return Arg::of_signed(load<std::int32_t>(value));
    default: return Arg::of_unsigned(load<std::uint32_t>(value));
  }
}

// The value text of a value of the valid class `fc`: formatted first, then
// rewritten by engineering notation and digit grouping.
std::string value_text(std::int8_t fc, const void *value, const char *conv) {
  const bool whole_format = std::strchr(conv, '%') != nullptr;
  std::string fmt = whole_format ? std::string(conv) : "%" + std::string(conv);
  std::string text;
  std::size_t blank = std::string::npos;
  if (fc < fc_float) {
    text = detail::format(fmt.c_str(), {fetch(fc, value)});
  } else {
    const char *letter = std::strpbrk(conv, detail::float_letters);
    if (!whole_format) {
      // Decimals chosen for this value; the letter and what follows it stay.
      fmt = "%." + std::to_string(ndec(value, conv)) + (fc == fc_double ? "l" : "") +
            std::string(letter);
    }
    const double x = fc == fc_float ? static_cast<double>(detail::load<float>(value))
                                    : detail::load<double>(value);
    text = detail::format(fmt.c_str(), {detail::Arg::of_real(x, *letter)});
    if (text.find_first_of("eE") != std::string::npos) {
      blank = detail::engnot(fc, value, conv, text);
    }
  }
  if (fc >= fc_int) detail::digrp(text, blank);
  return text;
}

}  // namespace

// The value is formatted into a text first, which engineering notation and
// digit grouping rewrite before anything reaches the screen.
void vpr(const char *label, const void *value, const char *conv) {
  const std::int8_t fc = cf(conv);
  if (fc < fc_char || fc > fc_double) {
    std::printf("vpr ERROR\n");
    return;
  }
  const std::string text = value_text(fc, value, conv);
  if (*label != '\0') std::printf("%s = ", label);
  std::printf("%s", text.c_str());
  if (std::strchr(conv, '\n') != nullptr && text.find('\n') == std::string::npos) std::printf("\n");
}

int vtext(char *buf, std::size_t size, const void *value, const char *conv) {
  const std::int8_t fc = detail::fclass(conv);
  if (fc < fc_char || fc > fc_double) return -1;
  const std::string text = value_text(fc, value, conv);
  if (size > 0) {
    const std::size_t kept = text.size() < size ? text.size() : size - 1;
    std::memcpy(buf, text.data(), kept);
    buf[kept] = '\0';
  }
  return static_cast<int>(text.size());
}

}  // namespace tio
