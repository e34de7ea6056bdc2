/*
 * Builds printf-style text without letting the format decide how an argument is read. format walks
 * the text, copies literal parts itself and splits each conversion into flags, width, precision
 * and letter. convert then assembles a new directive whose length and letter suit the argument's
 * kind, and append runs snprintf on that directive alone, so the caller's format string never
 * reaches snprintf.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "detail.h"

namespace tio::detail {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Appends what snprintf makes of one conversion and its argument.
template <class T>
void append(std::string &out, const std::string &directive, T value) {
  // The first call measures and the second writes. The extra byte holds snprintf's closing NUL and
  // is cut off again afterwards.
  const int n = std::snprintf(nullptr, 0, directive.c_str(), value);
  if (n <= 0) return;
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(n) + 1);
  (void)std::snprintf(&out[at], static_cast<std::size_t>(n) + 1, directive.c_str(), value);
  out.resize(at + static_cast<std::size_t>(n));
}

// Reads a width or precision, capped so that no conversion can ask for an
// absurd amount of padding.
std::string number_at(const char *&p) {
  long v = 0;
  while (is_digit(*p)) {
    // Digits past the cap are still consumed but no longer added, so v cannot overflow:
    // "99999999999" stops at 9999 and becomes 4096.
    if (v <= maxwidth) v = v * 10 + (*p - '0');
    ++p;
  }
  if (v > maxwidth) v = maxwidth;
  return std::to_string(v);
}

// Keeps only the flags that the C library defines for the conversion.
std::string flags_for(const std::string &flags, const char *allowed) {
  std::string kept;
  for (char c : flags) {
    if (std::strchr(allowed, c) != nullptr) kept += c;
  }
  return kept;
}

void convert(std::string &out, const std::string &flags, const std::string &width,
             const std::string &precision, char letter, const Arg &arg) {
  const auto directive = [&](const char *allowed, const char *length, char conv) {
    return "%" + flags_for(flags, allowed) + width + precision + length + conv;
  };
  switch (arg.kind) {
    case Arg::text: append(out, directive("-", "", 's'), arg.s); return;
    case Arg::real:
      // letter is not NUL here, because format stops at the end of the text first; strchr would
      // find a NUL in any list.
      if (std::strchr("eEfFgGaA", letter) == nullptr) letter = arg.fallback;
      append(out, directive("-+ #0", "", letter), arg.d);
      return;
    case Arg::signed_int:
    case Arg::unsigned_int: break;
  }
  const bool is_signed = arg.kind == Arg::signed_int;
  if (std::strchr("cdiouxX", letter) == nullptr) letter = arg.fallback;
  if (letter == 'c') {
    const auto ch = static_cast<unsigned char>(is_signed ? arg.i : static_cast<long long>(arg.u));
    append(out, "%" + flags_for(flags, "-") + width + "c", static_cast<int>(ch));
  } else if (letter == 'd' || letter == 'i') {
    const long long v = is_signed ? arg.i : static_cast<long long>(arg.u);
    append(out, directive("-+ 0", "ll", letter), v);
  } else {
    // A negative value shows in an unsigned conversion as its 32-bit two's
    // complement, as a promoted int or long does.
    const unsigned long long v =
        is_signed && arg.i < 0 ? static_cast<unsigned long long>(static_cast<std::uint32_t>(arg.i))
                               : (is_signed ? static_cast<unsigned long long>(arg.i) : arg.u);
    append(out, directive("-#0", "ll", letter), v);
  }
}

}  // namespace

std::string format(const char *fmt, std::initializer_list<Arg> args) {
  std::string out;
  const Arg *next = args.begin();
  const char *p = fmt;
  while (*p != '\0') {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    // This must come before the conversion is parsed, or "%%" would use up an argument.
    if (p[1] == '%') {
      out += '%';
      p += 2;
      continue;
    }
    const char *start = p++;
    std::string flags;
    while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) flags += *p++;
    std::string width;
    if (*p == '*') {
      ++p;
    } else if (is_digit(*p)) {
      width = number_at(p);
    }
    std::string precision;
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        ++p;
        // A lone "." marks a dropped "*" and is cleared before convert, so "%.*lf" prints 1.5 with
        // the default six decimals. A "." without digits becomes ".0" instead.
        precision = ".";
      } else {
        precision = "." + (is_digit(*p) ? number_at(p) : std::string("0"));
      }
    }
    while (*p != '\0' && std::strchr("hlLqjzt", *p) != nullptr) ++p;
    if (*p == '\0') {
      out.append(start);  // an unfinished conversion is plain text
      break;
    }
    const char letter = *p++;
    // With no argument left the conversion is copied as written, so "%lf %d" with one value ends
    // in "%d".
    if (next == args.end()) {
      out.append(start, p);
      continue;
    }
    if (precision == ".") precision.clear();
    convert(out, flags, width, precision, letter, *next++);
  }
  return out;
}

// The search covers literal words too, and the first match wins: "lg ft" gives 'g'.
char convletter(const char *conv) {
  const char *p = std::strpbrk(conv, float_letters);
  return p != nullptr ? *p : '\0';
}

}  // namespace tio::detail
