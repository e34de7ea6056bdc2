#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "detail.h"
#include "tio/tio.h"

namespace tio {
namespace {

constexpr std::size_t maxanswer = 39;  // characters a string answer keeps
// Characters of an answer kept for its conversion, 64 KiB: many more digits
// than any number needs, few enough that memory stays bounded.
constexpr std::size_t maxkept = std::size_t{64} * 1024;

// Whether an answer's leading blanks are dropped before it is kept: a
// number's conversion skips them anyway, "%c" and a string take them.
enum class Lead : std::uint8_t { keep, skip };

// What one answer line left behind besides its text: the errno of a failed
// flush of the prompt and of a failed read, 0 where that did not fail.
struct Faults {
  int write = 0;
  int read = 0;
};

// The next byte of standard input, or EOF at its end and after a read
// error, whose errno goes to `err`; the stream's error indicator then stays
// set, for the caller to see. A read that would block, on a non-blocking
// input, waits for input instead.
int next(int &err) {
  for (;;) {
    const int c = std::getchar();
    if (c != EOF || std::ferror(stdin) == 0) return c;
    const int e = errno;
    if (!detail::waitinput(stdin, e)) {
      err = e;
      return EOF;
    }
    std::clearerr(stdin);
  }
}

// What drop reads past.
enum class Past : std::uint8_t {
  blanks,  // the blanks that a numeric conversion skips, but for the line end
  rest     // everything up to the line end, which stays unread
};

// Reads and drops characters of standard input, through a suppressed scanf
// scan set, which takes them at stdio's own speed, however many there are.
// A read error ends it as in next; a read that would block waits.
void drop(Past past, int &err) {
  for (;;) {
    if (past == Past::blanks) {
      (void)std::scanf("%*[ \t\v\f\r]");
    } else {
      (void)std::scanf("%*[^\n]");
    }
    if (std::ferror(stdin) == 0) return;
    const int e = errno;
    if (!detail::waitinput(stdin, e)) {
      err = e;
      return;
    }
    std::clearerr(stdin);
  }
}

// One line from standard input, read to its line end, which is not kept:
// leading blanks dropped when `lead` says so, then at most maxkept
// characters, the rest of the line read and dropped. The end of input ends
// the line (an empty line when nothing came), and so does a read error,
// whose errno goes to faults.read. The prompt is flushed first so it is on
// screen; a failure of that goes to faults.write.
std::string readline(Lead lead, Faults &faults) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) faults.write = errno;
  if (lead == Lead::skip) drop(Past::blanks, faults.read);
  std::string line;
  int c = faults.read == 0 ? next(faults.read) : EOF;
  for (; c != EOF && c != '\n' && line.size() < maxkept; c = next(faults.read)) {
    line += static_cast<char>(c);
  }
  if (c != EOF && c != '\n') {
    drop(Past::rest, faults.read);
    if (faults.read == 0) (void)next(faults.read);  // the line end, or the end of input
  }
  return line;
}

// The default as a whole number: truncated toward zero, saturated at the
// 64-bit range (NaN gives 0), so that taking its low bits is defined.
long long whole(double def) {
  if (std::isnan(def)) return 0;
  if (def >= 9223372036854775807.0) return 9223372036854775807LL;
  if (def <= -9223372036854775808.0) return -9223372036854775807LL - 1;
  return static_cast<long long>(def);
}

template <class U>
U low_bits(unsigned long long v) {
  return static_cast<U>(v);
}

template <class S, class U>
S low_bits_signed(unsigned long long v) {
  // Two's complement reading of the low bits, without relying on how the
  // host converts out-of-range values to a signed type.
  const U u = static_cast<U>(v);
  constexpr U sign = static_cast<U>(U(1) << (sizeof(U) * 8 - 1));
  return u >= sign ? static_cast<S>(-static_cast<S>(static_cast<U>(~u)) - 1) : static_cast<S>(u);
}

// Stores the whole number v at the class's width.
void store_whole(std::int8_t fc, void *var, unsigned long long v) {
  switch (fc) {
    case fc_char: detail::store(var, low_bits_signed<std::int8_t, std::uint8_t>(v)); break;
    case fc_short:
    case fc_int: detail::store(var, low_bits_signed<std::int16_t, std::uint16_t>(v)); break;
    case fc_ushort:
    case fc_uint: detail::store(var, low_bits<std::uint16_t>(v)); break;
    case fc_long: detail::store(var, low_bits_signed<std::int32_t, std::uint32_t>(v)); break;
    default: detail::store(var, low_bits<std::uint32_t>(v)); break;
  }
}

void store_default(std::int8_t fc, void *var, double def) {
  if (fc == fc_double) {
    detail::store(var, def);
  } else if (fc == fc_float) {
    detail::store(var, static_cast<float>(def));
  } else {
    store_whole(fc, var, static_cast<unsigned long long>(whole(def)));
  }
}

// Converts the answer as scanf would with the class's conversion ("%c",
// "%hd", "%u", "%ld", "%f", "%lf", ...) and stores it at the class's width.
// Returns false when nothing was converted. Numbers too large for 64 bits
// saturate before their low bits are taken.
bool scan(std::int8_t fc, const char *line, void *var) {
  if (fc == fc_char) {
    if (line[0] == '\0') return false;
    detail::store(var, static_cast<std::int8_t>(line[0]));
    return true;
  }
  char *end = nullptr;
  switch (fc) {
    case fc_float: {
      const float v = std::strtof(line, &end);
      if (end == line) return false;
      detail::store(var, v);
      return true;
    }
    case fc_double: {
      const double v = std::strtod(line, &end);
      if (end == line) return false;
      detail::store(var, v);
      return true;
    }
    case fc_short:
    case fc_int:
    case fc_long: {
      const long long v = std::strtoll(line, &end, 10);
      if (end == line) return false;
      store_whole(fc, var, static_cast<unsigned long long>(v));
      return true;
    }
    default: {
      const unsigned long long v = std::strtoull(line, &end, 10);
      if (end == line) return false;
      store_whole(fc, var, v);
      return true;
    }
  }
}

// Prints the default of class `fc` as vpr does and the units with "] ? ",
// then reads the answer line, leading blanks skipped but for a character.
std::string ask(std::int8_t fc, const char *conv, double def, const char *units, Faults &faults) {
  unsigned char shown[8] = {};
  store_default(fc, shown, def);
  vpr("", shown, conv);
  std::printf("%s", *units != '\0' ? " " : "");
  std::printf("%s] ? ", units);
  return readline(fc == fc_char ? Lead::keep : Lead::skip, faults);
}

// The conversions may have set errno since; the caller is owed the cause
// of the failure that its stream's error indicator shows.
void owe(const Faults &faults) {
  if (faults.write != 0) {
    errno = faults.write;
  } else if (faults.read != 0) {
    errno = faults.read;
  }
}

}  // namespace

void vin(const char *label, void *var, const char *conv, double def, const char *units) {
  std::printf("%s [", label);
  const std::int8_t fc = cf(conv);
  Faults faults;

  if (fc == fc_string) {
    auto *text = static_cast<char *>(var);
    std::printf("%s] ? ", text);
    const std::string line = readline(Lead::keep, faults);
    const std::size_t n = std::strlen(line.c_str());
    if (n > 0) {
      const std::size_t kept = n < maxanswer ? n : maxanswer;
      std::memcpy(text, line.c_str(), kept);
      text[kept] = '\0';
    }
  } else if (fc < fc_char || fc > fc_double) {
    std::printf("VIN ERROR\n");
    return;
  } else {
    const std::string line = ask(fc, conv, def, units, faults);
    if (!scan(fc, line.c_str(), var)) store_default(fc, var, def);
  }
  owe(faults);
}

std::string vline(const char *label, const char *conv, double def, const char *units) {
  std::printf("%s [", label);
  const std::int8_t fc = cf(conv);
  if (fc <= fc_string || fc > fc_double) {
    std::printf("VIN ERROR\n");
    return std::string();
  }
  Faults faults;
  std::string line = ask(fc, conv, def, units, faults);
  owe(faults);
  return line;
}

}  // namespace tio
