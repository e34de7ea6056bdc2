#include "app/answer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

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

// The units that answers may name: the one table that the help texts'
// lists are made from or checked against (unitnames). A word matches only
// where no letter or digit goes on after it, so that "in" is not the
// start of "inch"; in the order the lists name them.
constexpr Unit units[] = {
    {Measure::length, "in", Conv::own, "in"},
    {Measure::length, "inch", Conv::own, "in"},
    {Measure::length, "inches", Conv::own, "in"},
    {Measure::length, "\"", Conv::own, "in"},
    {Measure::length, "mm", Conv::mmlen, "mm"},
    {Measure::length, "cm", Conv::cmlen, "cm"},
    {Measure::thread, "tpi", Conv::own, "tpi"},
    {Measure::thread, "mm", Conv::mmpitch, "mm per thread"},
    {Measure::turn, "tpi", Conv::own, "tpi"},
    {Measure::turn, "mm", Conv::mmpitch, "mm per turn"},
    {Measure::turn, "in", Conv::inturn, "in per turn"},
    {Measure::turn, "\"", Conv::inturn, "in per turn"},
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
// a "/"; a sign, point or comma before a digit; an exponent after a form
// strtod has not read, or the data file's D one; or after blanks a digit,
// a point before one, or a "/", sign or comma before one. Blanks never join
// the pieces of a number, except the one before a mixed number's fraction.
bool morenumber(const char *p) {
  if (*p == '/') return true;
  if ((*p == '.' || *p == ',' || *p == '-' || *p == '+') && digit(p[1])) return true;
  if (lower(*p) == 'e' || lower(*p) == 'd') {
    const char *q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    if (digit(*q)) return true;
  }
  const auto startsnumber = [](const char *q) { return digit(*q) || (*q == '.' && digit(q[1])); };
  const char *q = blanks(p);
  if (q == p) return false;
  if (startsnumber(q)) return true;
  return (*q == '/' || *q == '-' || *q == '+' || *q == ',') && startsnumber(blanks(q + 1));
}

// The letters a digit is mistyped as: O and o for 0, l and I for 1.
bool typoletter(char c) {
  return c == 'O' || c == 'o' || c == 'l' || c == 'I';
}

// Whether the text at `p`, where no number begins, is one spoilt by such a
// letter: a run of digits, points and those letters holding both, "O.5",
// "l2", ".O5". A line of letters alone holds no digit and is no typo.
bool typedigits(const char *p) {
  bool digits = false;
  bool letters = false;
  for (; digit(*p) || *p == '.' || typoletter(*p); ++p) {
    if (digit(*p)) digits = true;
    if (typoletter(*p)) letters = true;
  }
  return digits && letters;
}

// Whether `p` begins one of the words strtod reads as a number, "inf",
// "infinity" or "nan", or a hexadecimal number: forms the reading leaves
// to it.
bool strtodform(const char *p) {
  const auto word = [p](const char *w) {
    for (std::size_t k = 0; w[k] != '\0'; ++k) {
      if (lower(p[k]) != w[k]) return false;
    }
    return true;
  };
  return word("inf") || word("nan") || (p[0] == '0' && lower(p[1]) == 'x');
}

// A number in the grouped form the program prints, "19,227.857": groups of
// three digits after each comma behind a first group of one to three not
// starting with 0, then perhaps a point and decimals.
struct Grouped {
  const char *end;     // after the form; null when the text is not one
  std::size_t groups;  // the commas
  bool point;          // a point follows the groups
};

Grouped grouped(const char *sign) {
  const char *p = digits(sign);
  const auto first = static_cast<std::size_t>(p - sign);
  if (first < 1 || first > 3 || *sign == '0') return Grouped{nullptr, 0, false};
  std::size_t groups = 0;
  while (*p == ',' && digit(p[1]) && digit(p[2]) && digit(p[3]) && !digit(p[4])) {
    p += 4;
    ++groups;
  }
  // "1,234,5" is no grouping: that comma would start a group too short.
  if (groups == 0 || (*p == ',' && digit(p[1]))) return Grouped{nullptr, 0, false};
  const bool point = *p == '.';
  if (point) p = digits(p + 1);
  return Grouped{p, groups, point};
}

// `from` to `to` without its commas.
std::string ungrouped(const char *from, const char *to) {
  std::string text;
  for (const char *p = from; p != to; ++p) {
    if (*p != ',') text += *p;
  }
  return text;
}

// The significant digits of a printed number: those from its first digit
// other than 0.
int significant(const std::string &text) {
  int n = 0;
  for (const char c : text) {
    if (digit(c) && (n > 0 || c != '0')) ++n;
  }
  return n;
}

// `v` as a note shows the value used: "%.3lf" for a converted answer, as
// vin shows a default for another, ungrouped either way, so that it reads
// back as itself; and where those digits are not the value itself, at least
// four significant ones, so that no value but 0 shows as 0.
std::string notevalue(double v, bool converted) {
  std::string text;
  if (converted) {
    text = printed("%.3lf", v);
  } else {
    const std::string grouped = defaulttext(v);
    text = ungrouped(grouped.data(), grouped.data() + grouped.size());
  }
  if (!std::isfinite(v) || rdnum(text.c_str()) == v) return text;
  // The smallest double, 4.9e-324, shows four digits at 327 decimals.
  for (int decimals = 4; significant(text) < 4 && decimals <= 330; ++decimals) {
    const std::string fmt = "%." + std::to_string(decimals) + "lf";
    text = printed(fmt.c_str(), v);
  }
  return text;
}

}  // namespace

std::string unitnames(Measure m) {
  std::vector<const char *> words;
  for (const Unit &u : units) {
    if (u.m == m) words.push_back(u.word);
  }
  std::string list;
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (k > 0) list += k + 1 == words.size() ? " or " : ", ";
    list += words[k];
  }
  return list;
}

std::string nonumbernote(Measure m, double def) {
  return kept("no number", m, def);
}

Answer answer(const char *line, Measure m, double def) {
  const auto unclear = [m, def] {
    return Answer{Reading::unclear, def, kept("did not understand this answer", m, def)};
  };

  // The number's text: strtod skips the whitespace before it.
  const char *start = line;
  while (blank(*start) || (*start >= '\n' && *start <= '\r')) ++start;
  const char *sign = start;
  if (*sign == '+' || *sign == '-') ++sign;
  const bool negative = *start == '-';

  char *after = nullptr;
  const double first = std::strtod(line, &after);
  const char *stop = after;
  // "info" and "nanny" are words, not infinity and not-a-number.
  if (stop != line && strtodform(sign) && alnum(*stop) && !digit(*sign)) stop = line;
  if (stop == line) {
    if (typedigits(sign)) return unclear();
    return Answer{Reading::none, def, std::string()};
  }
  const char *end = stop;
  // Fractions, mixed numbers and commas go on from a whole number alone.
  const bool whole = digit(*sign) && digits(sign) == end;

  double value = first;
  std::string form;
  bool exact = false;  // a form other than strtod's number
  const Grouped g = whole && *end == ',' ? grouped(sign) : Grouped{nullptr, 0, false};
  if (g.end != nullptr) {
    end = g.end;
    form = std::string(start, end);
    // One comma and three digits are a decimal comma as much as a group,
    // unless they are a default as the prompt shows it, or three zeros,
    // which no one writes as decimals.
    const std::string three(stop + 1, stop + 4);
    if (g.groups == 1 && !g.point && three != "000" && form != defaulttext(def)) {
      std::string decimal = std::string(start, stop) + "." + three;
      while (decimal.back() == '0') decimal.pop_back();
      return Answer{Reading::unclear, def,
                    kept((form + " can be read as " + ungrouped(start, end) + " or as " + decimal +
                          ": write it without the comma")
                             .c_str(),
                         m, def)};
    }
    value = rdnum(ungrouped(start, end).c_str());
    exact = true;
  } else if (whole && *end == '/' && digit(end[1])) {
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
  // A letter for a digit, "2O", "1.O5" or "1/2l", unless it begins the
  // question's unit: "10IN" is ten inches.
  if (typoletter(*end) && unitat(end, m) == nullptr) return unclear();

  const Unit *u = unitat(blanks(end), m);
  const bool converted = u != nullptr && u->conv != Conv::own;
  const auto used =
      static_cast<std::size_t>((u != nullptr ? blanks(end) + std::strlen(u->word) : end) - line);
  if (!exact && !converted) return Answer{Reading::plain, first, std::string(), used};
  if (converted) value = convert(value, u->conv);

  // The form as typed, never regrouped: "5000 mm" is not "5,000 mm".
  if (!exact) form = std::string(start, end);
  if (form.size() > maxform) form.replace(maxform, std::string::npos, "...");
  if (converted) form += std::string(" ") + u->phrase;
  return Answer{Reading::read, value,
                "(" + form + " = " + notevalue(value, converted) + " " + unitof(m) + ")", used};
}

}  // namespace app
