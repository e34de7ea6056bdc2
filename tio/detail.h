// Internals of tio shared between its source files and its tests; not part
// of the library's interface.
#ifndef TIO_DETAIL_H
#define TIO_DETAIL_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

namespace tio::detail {

// The format class of a conversion text, as cf gives it, without cf's
// message for a text that names no type.
std::int8_t fclass(const char *conv);

// A value read or written at an address of any alignment.
template <class T>
T load(const void *p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
void store(void *p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// One argument of format(), with the conversion letter used when the
// format's own letter does not fit the argument's type.
struct Arg {
  enum Kind { signed_int, unsigned_int, real, text } kind;
  long long i = 0;
  unsigned long long u = 0;
  double d = 0;
  const char *s = nullptr;
  char fallback = 'd';

  static Arg of_signed(long long v, char letter = 'd') {
    Arg a{signed_int};
    a.i = v;
    a.fallback = letter;
    return a;
  }
  static Arg of_unsigned(unsigned long long v) {
    Arg a{unsigned_int};
    a.u = v;
    a.fallback = 'u';
    return a;
  }
  static Arg of_real(double v, char letter) {
    Arg a{real};
    a.d = v;
    a.fallback = letter;
    return a;
  }
  static Arg of_text(const char *v) {
    Arg a{text};
    a.s = v;
    a.fallback = 's';
    return a;
  }
};

// Formats like snprintf, but never lets the format text decide how an
// argument is read: each conversion takes the next argument at that
// argument's real type (a conversion letter that does not fit it is replaced
// by the argument's fallback letter, length letters and flags are chosen to
// match it, "*" widths are dropped, widths and precisions are capped at
// maxwidth). Conversions beyond the arguments are copied as plain text.
std::string format(const char *fmt, std::initializer_list<Arg> args);

constexpr int maxwidth = 4096;

// The letters that name a floating type in a conversion text; the first of
// them there is the text's conversion letter.
constexpr char float_letters[] = "eEfFgG";

// After a read of `in` failed with errno `err`: when that was a read that
// would have blocked (EAGAIN, EWOULDBLOCK on an input left non-blocking),
// waits until `in` has input or its end and returns true, so that the read
// can be made again; returns false for any other failure, and where the
// system gives no way to wait. One implementation per operating system.
bool waitinput(std::FILE *in, int err);

// The conversion letter of a conversion text, or '\0' when there is none.
char convletter(const char *conv);

// Rewrites the value text of a value whose first formatting shows an
// exponent into engineering notation ("12.345 E-6", trailing text kept).
// Returns the position of the blank in front of the "E", or npos when the
// text was left as it was (infinities and NaN).
std::size_t engnot(std::int8_t fc, const void *value, const char *conv, std::string &text);

// Inserts "," between the groups of three digits left of the decimal point.
// `blank` is the position of the blank in front of an engineering text's
// "E", or npos for any other text.
void digrp(std::string &text, std::size_t blank);

}  // namespace tio::detail

#endif  // TIO_DETAIL_H
