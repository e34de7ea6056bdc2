#include "app/answer.h"

#include <cstdlib>

#include "app/number.h"
#include "app/pitch.h"
#include "app/text.h"
#include "pc/extended.h"

namespace app {
namespace {

// Most characters of a typed number that a note repeats; a longer one is
// cut there.
constexpr std::size_t maxform = 24;

bool digit(char c) {
  return c >= '0' && c <= '9';
}

bool blank(char c) {
  return c == ' ' || c == '\t';
}

bool alnum(char c) {
  return digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

const char *digits(const char *p) {
  while (digit(*p)) ++p;
  return p;
}

const char *blanks(const char *p) {
  while (blank(*p)) ++p;
  return p;
}

// The run of digits from `from` to `to` as a double, rounded once.
double wholeof(const char *from, const char *to) {
  return rdnum(std::string(from, to).c_str());
}

// How a unit's number becomes the question's.
enum class Conv : std::uint8_t { own, mmlen, cmlen, mmpitch, inturn };

struct Unit {
  Measure m;
  const char *word;  // as typed, in lower case
  Conv conv;
  const char *phrase;  // the unit in a note
};

// Longer words before the ones they begin with.
constexpr Unit units[] = {
    {Measure::length, "inches", Conv::own, "in"},
    {Measure::length, "inch", Conv::own, "in"},
    {Measure::length, "in", Conv::own, "in"},
    {Measure::length, "\"", Conv::own, "in"},
    {Measure::length, "mm", Conv::mmlen, "mm"},
    {Measure::length, "cm", Conv::cmlen, "cm"},
    {Measure::thread, "tpi", Conv::own, "tpi"},
    {Measure::thread, "mm", Conv::mmpitch, "mm per thread"},
    {Measure::turn, "tpi", Conv::own, "tpi"},
    {Measure::turn, "mm", Conv::mmpitch, "mm per turn"},
    {Measure::turn, "in", Conv::inturn, "in per turn"},
};

// The unit of measure `m` that `p` begins with, in any case and ended by
// anything but a letter or digit; null when there is none.
const Unit *unitat(const char *p, Measure m) {
  for (const Unit &u : units) {
    if (u.m != m) continue;
    const char *q = p;
    const char *w = u.word;
    while (*w != '\0' && lower(*q) == *w) {
      ++q;
      ++w;
    }
    if (*w == '\0' && (!alnum(*q) || !alnum(q[-1]))) return &u;
  }
  return nullptr;
}

// `v` in the unit `conv` converted to the question's, rounded once.
double convert(double v, Conv conv) {
  switch (conv) {
    case Conv::mmlen: return (pc::Extended(v) / 25.4).to_double();
    case Conv::cmlen: return (pc::Extended(v) * 10.0 / 25.4).to_double();
    case Conv::mmpitch: return mmconv(v);
    case Conv::inturn: return (1.0 / pc::Extended(v)).to_double();
    case Conv::own: break;
  }
  return v;
}

const char *unitof(Measure m) {
  return m == Measure::length ? "in" : "tpi";
}

// The note for a default used in place of an answer, for the reason `why`.
std::string kept(const char *why, Measure m, double def) {
  return "(" + std::string(why) + "; the default " + defaulttext(def) + " " + unitof(m) +
         " is used)";
}

// Whether `p`, right after a number's form, goes on as more of a number:
// a "/", a sign, point or comma before a digit, or after blanks a digit or
// a point before one.
bool morenumber(const char *p) {
  if (*p == '/') return true;
  if ((*p == '.' || *p == ',' || *p == '-' || *p == '+') && digit(p[1])) return true;
  const char *q = blanks(p);
  return q != p && (digit(*q) || (*q == '.' && digit(q[1])));
}

}  // namespace

std::string nonumbernote(Measure m, double def) {
  return kept("no number", m, def);
}

Answer answer(const char *line, Measure m, double def) {
  char *after = nullptr;
  const double first = std::strtod(line, &after);
  const char *stop = after;
  if (stop == line) return Answer{Reading::none, def, std::string()};
  const auto unclear = [m, def] {
    return Answer{Reading::unclear, def, kept("did not understand this answer", m, def)};
  };

  // The number's text: strtod skipped the whitespace before it.
  const char *start = line;
  while (blank(*start) || (*start >= '\n' && *start <= '\r')) ++start;
  const char *end = stop;
  const char *sign = start;
  if (*sign == '+' || *sign == '-') ++sign;
  const bool negative = *start == '-';
  // Fractions, mixed numbers and commas go on from a whole number alone.
  const bool whole = digit(*sign) && digits(sign) == end;

  double value = first;
  std::string form;
  bool exact = false;  // a form other than strtod's number
  if (whole && *end == '/' && digit(end[1])) {
    const char *den = end + 1;
    end = digits(den);
    const double d = wholeof(den, end);
    if (d == 0.0) return unclear();
    const pc::Extended q = pc::Extended(wholeof(sign, stop)) / d;
    value = (negative ? -q : q).to_double();
    form = std::string(start, end);
    exact = true;
  } else if (whole && *end == ',' && digit(end[1])) {
    const char *frac = end + 1;
    end = digits(frac);
    value = rdnum((std::string(start, stop) + "." + std::string(frac, end)).c_str());
    form = std::string(start, end);
    exact = true;
  } else if (whole && (*end == '-' || blank(*end))) {
    // 1-3/8 or 11 1/2: the whole number, then a fraction of digits.
    const char *num = *end == '-' ? end + 1 : blanks(end);
    const char *bar = digits(num);
    if (num != bar && *bar == '/' && digit(bar[1])) {
      end = digits(bar + 1);
      const double d = wholeof(bar + 1, end);
      if (d == 0.0) return unclear();
      const pc::Extended q =
          pc::Extended(wholeof(sign, stop)) + pc::Extended(wholeof(num, bar)) / d;
      value = (negative ? -q : q).to_double();
      form = std::string(start, stop) + (*stop == '-' ? "-" : " ") + std::string(num, end);
      exact = true;
    }
  }
  if (morenumber(end)) return unclear();

  const Unit *u = unitat(blanks(end), m);
  const bool converted = u != nullptr && u->conv != Conv::own;
  if (!exact && !converted) return Answer{Reading::plain, first, std::string()};
  const double typed = value;
  if (converted) value = convert(value, u->conv);

  if (!exact) form = defaulttext(typed);
  if (form.size() > maxform) form.replace(maxform, std::string::npos, "...");
  if (converted) form += std::string(" ") + u->phrase;
  const std::string taken = converted ? printed("%.3lf", value) : defaulttext(value);
  return Answer{Reading::read, value, "(" + form + " = " + taken + " " + unitof(m) + ")"};
}

}  // namespace app
