#include "app/load.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "app/number.h"
#include "app/pitch.h"
#include "app/trim.h"

namespace app {
namespace {

constexpr std::size_t maxpiece = 80;  // most characters of text one read delivers

// The unit that a data section's value lines are written in.
enum class Unit : std::uint8_t { tpi, mm };

// A unit line: a trimmed piece of the data section that begins with
// `prefix` sets the unit of the value lines after it. The rule is the
// prefix, not the whole word, since stored files write tpi, tp, mm and
// mmpitch alike; so a new name must begin no value line or remark that a
// file may hold ("in" would take the "inf" and "inch" lines).
struct Unitline {
  const char *prefix;
  Unit unit;
};

constexpr Unitline unitlines[] = {{"tp", Unit::tpi}, {"mm", Unit::mm}};

// The unit line that `piece` is, or null when it is none.
const Unitline *unitline(const char *piece) {
  for (const Unitline &u : unitlines) {
    if (std::strncmp(piece, u.prefix, std::strlen(u.prefix)) == 0) return &u;
  }
  return nullptr;
}

bool digit(char c) {
  return c >= '0' && c <= '9';
}

// Whether `piece` begins with a unit line's prefix in another case: a
// unit line that the rules pass over for its capitals.
bool capitalunit(const char *piece) {
  for (const Unitline &u : unitlines) {
    std::size_t k = 0;
    while (u.prefix[k] != '\0' &&
           (piece[k] == u.prefix[k] || piece[k] == u.prefix[k] - 'a' + 'A')) {
      ++k;
    }
    if (u.prefix[k] == '\0') return true;
  }
  return false;
}

const char *skipdigits(const char *p) {
  while (digit(*p)) ++p;
  return p;
}

// Why a number with a comma at `comma`, from `from`, is passed over, and
// in `write` the number as it is to be written: a decimal comma, "1,25"
// as 1.25; the digit grouping the program prints, of more than one group
// or with decimals, "1,234.5" as 1234.5; or no number a line can hold,
// "12.5,7" or "1,5,2", with nothing to write.
const char *commawhy(const char *from, const char *comma, std::string &write) {
  const char *p = from + (*from == '+' || *from == '-' ? 1 : 0);
  write.clear();
  if (p == comma || skipdigits(p) != comma) return "not one number";
  const char *q = comma;
  std::size_t groups = 0;
  while (*q == ',' && digit(q[1]) && digit(q[2]) && digit(q[3]) && !digit(q[4])) {
    q += 4;
    ++groups;
  }
  const bool lead = comma - p <= 3 && *p != '0';
  const bool point = *q == '.' && digit(q[1]);
  if (lead && !(*q == ',' && digit(q[1])) && (groups > 1 || (groups == 1 && point))) {
    if (point) q = skipdigits(q + 1);
    for (const char *c = from; c != q; ++c) {
      if (*c != ',') write += *c;
    }
    return "digit grouping";
  }
  const char *after = skipdigits(comma + 1);
  if ((*after == ',' || *after == '.') && digit(after[1])) return "not one number";
  write = std::string(from, comma) + "." + std::string(comma + 1, after);
  return "decimal comma";
}

// The remark of a value line's trimmed `piece` whose number ends at
// `end`: past the rest of the number's field, then past the blanks, tabs
// and ";" that separate it.
const char *remarkof(const char *end) {
  const auto separator = [](char c) { return c == ' ' || c == '\t' || c == ';'; };
  while (*end != '\0' && !separator(*end)) ++end;
  while (separator(*end)) ++end;
  return end;
}

}  // namespace

Load loadtab(Pieces &in, double *tab, std::int16_t &n, const Passed &passed, bool *started) {
  return loadtab(in, tab, n, passed, Kept(), started);
}

Load loadtab(Pieces &in, double *tab, std::int16_t &n, const Passed &passed, const Kept &kept,
             bool *started) {
  bool indata = false;
  Unit unit = Unit::tpi;
  long line = 1;   // the line of the file that the next piece comes from
  long named = 0;  // the last line passed over
  // A read is handed maxpiece + 1 bytes, 80 characters and the NUL, and
  // writes all of them for a long line: the buffer must hold at least that.
  // The one byte more is the spare of the original 82-byte line buffer.
  char piece[maxpiece + 2];
  n = 0;

  const auto passover = [&](long here, const char *why, std::string write = std::string()) {
    if (here == named) return;
    named = here;
    passed(Passover{here, why, std::move(write)});
  };

  std::size_t got;
  while ((got = in.next(piece, maxpiece + 1)) != 0) {
    const long here = line;
    if (piece[got - 1] == '\n') ++line;
    trim(piece);

    // Classified by the first rule that the piece meets.
    if (std::strstr(piece, "STARTOFDATA") != nullptr) {
      indata = true;
      continue;
    }
    if (!indata) continue;  // outside the data section everything is a remark
    if (std::strstr(piece, "ENDOFDATA") != nullptr) break;
    if (const Unitline *u = unitline(piece)) {
      unit = u->unit;
      continue;
    }
    if (piece[0] == '\0' || piece[0] == ';') continue;  // empty line or comment

    // A value line. The number cannot run on past the tab or ";" that ends
    // the field, so the piece needs no cutting first.
    if (n == maxtab) {
      if (started != nullptr) *started = true;
      return Load::overflow;
    }
    const char *end = piece;
    const double number = rdnum(piece, &end);
    if (end == piece) {
      const bool capitals = capitalunit(piece);
      passover(here, capitals ? "unit lines are written in lower case" : "no number");
    } else if (*end == ',' && digit(end[1])) {
      // Read as its whole part, 1,25 would be a wrong pitch without a word.
      std::string write;
      const char *why = commawhy(piece, end, write);
      passover(here, why, write);
    } else if (number == 0.0) {
      passover(here, "a pitch of 0");
    } else {
      const double pitch = unit == Unit::mm ? mmconv(number) : number;
      if (pitch == 0.0 || !std::isfinite(pitch)) {
        passover(here, "pitch out of range");
      } else {
        tab[n++] = pitch;
        if (kept) kept(Stored{here, pitch, remarkof(end)});
      }
    }
  }
  if (started != nullptr) *started = indata;
  return in.error() != 0 ? Load::failed : Load::read;
}

void sorttab(double *tab, std::int16_t n) {
  std::stable_sort(tab, tab + n);
}

double readnumber(const char *text, const char **end) {
  return rdnum(text, end);
}

}  // namespace app
