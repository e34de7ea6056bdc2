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

// The number from `from` to the comma at `comma` as it is to be written, the
// comma a point: empty unless it is a sign and digits.
std::string pointed(const char *from, const char *comma) {
  const char *p = from + (*from == '+' || *from == '-' ? 1 : 0);
  for (const char *q = p; q != comma; ++q) {
    if (!digit(*q)) return std::string();
  }
  const char *after = comma + 1;
  while (digit(*after)) ++after;
  return p == comma ? std::string()
                    : std::string(from, comma) + "." + std::string(comma + 1, after);
}

}  // namespace

Load loadtab(Pieces &in, double *tab, std::int16_t &n, const Passed &passed, bool *started) {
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
      passover(here, "decimal comma", pointed(piece, end));
    } else if (number == 0.0) {
      passover(here, "a pitch of 0");
    } else {
      const double pitch = unit == Unit::mm ? mmconv(number) : number;
      if (pitch == 0.0 || !std::isfinite(pitch)) {
        passover(here, "pitch out of range");
      } else {
        tab[n++] = pitch;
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
