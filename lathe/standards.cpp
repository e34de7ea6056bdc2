// The catalogue of standard threads, typed from the series' tables of
// sizes and pitches; every diameter beyond the major one follows from the
// thread form, exactly.
#include "lathe/standards.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numeric>
#include <string>
#include <utility>

#include "app/text.h"
#include "rational.h"

namespace lathe {

namespace {

using u64 = std::uint64_t;

// a * b, false on overflow of 64 bits.
bool times(u64 a, u64 b, u64 &out) {
  if (a != 0 && b > UINT64_MAX / a) return false;
  out = a * b;
  return true;
}

// a + b or, with `minus`, a - b (which must not be below 0), in lowest
// terms; false when a term would exceed maxterm.
bool combine(const Rational &a, const Rational &b, bool minus, Rational &out) {
  const u64 g = std::gcd(a.den, b.den);
  u64 den = 0, x = 0, y = 0;
  if (!times(a.den / g, b.den, den) || !times(a.num, b.den / g, x) || !times(b.num, a.den / g, y)) {
    return false;
  }
  if (minus && y > x) return false;
  if (!minus && x > UINT64_MAX - y) return false;
  const Rational r = reduced(minus ? x - y : x + y, den);
  if (r.num > maxterm || r.den > maxterm) return false;
  out = r.num == 0 ? Rational{0, 1} : r;
  return true;
}

// The exact decimal `text`, "2.5", "0.45".
Rational decimaltext(const char *text) {
  u64 num = 0, den = 1;
  bool point = false;
  for (const char *c = text; *c != '\0'; ++c) {
    if (*c == '.') {
      point = true;
      continue;
    }
    num = num * 10 + static_cast<u64>(*c - '0');
    if (point) den *= 10;
  }
  return reduced(num, den);
}

// An inch size as its series' tables write it, "3/8", "1", "1-1/8", or a
// numbered one, "#10" (0.060 in + 0.013 in a number), in inches.
Rational inchsize(const std::string &size) {
  // The digits read so far, as the whole, the numerator, the denominator.
  u64 terms[3] = {0, 0, 0};
  std::size_t at = 0;
  for (const char c : size) {
    if (c == '-') at = 1;
    if (c == '/') at = 2;
    if (c >= '0' && c <= '9') terms[at] = terms[at] * 10 + static_cast<u64>(c - '0');
  }
  if (size[0] == '#') return reduced(60 + 13 * terms[0], 1000);
  if (at == 0) return Rational{terms[0], 1};
  // 3/8 is read as a whole 0 and a numerator 3 only after its slash.
  if (size.find('-') == std::string::npos) std::swap(terms[0], terms[1]);
  return reduced(terms[0] * terms[2] + terms[1], terms[2]);
}

const Rational mmperinch{127, 5};

// The form's depth factors for D1 and d3, exact: D - k P.
void depths(Form form, Rational &nut, Rational &screw) {
  switch (form) {
    case Form::iso:
    case Form::unified:
      nut = reduced(1082532, 1000000);
      screw = reduced(1226869, 1000000);
      return;
    case Form::whitworth: nut = screw = reduced(1280654, 1000000); return;
    case Form::ba: nut = screw = Rational{6, 5}; return;
  }
}

Form formof(Series s) {
  switch (s) {
    case Series::metriccoarse:
    case Series::metricfine: return Form::iso;
    case Series::unc:
    case Series::unf:
    case Series::unef: return Form::unified;
    case Series::ba: return Form::ba;
    case Series::bsw:
    case Series::bsf:
    case Series::me32:
    case Series::me40: return Form::whitworth;
  }
  return Form::iso;
}

// A thread of diameter `major` mm and pitch `pitch` mm (tpi `tpi`).
Standard make(std::string designation, Series series, const Rational &major, const Rational &pitch,
              const Rational &tpi) {
  Standard s{
      std::move(designation), series, formof(series), tpi, major, {0, 1}, {0, 1}, 0.0, 0.0, 0.0};
  Rational kn{0, 1}, ks{0, 1}, dn{0, 1}, ds{0, 1};
  depths(s.form, kn, ks);
  // The table's terms are small: none of these can overflow.
  (void)product(kn, pitch, dn);
  (void)product(ks, pitch, ds);
  (void)combine(major, dn, true, s.minornut);
  (void)combine(major, ds, true, s.minorscrew);
  s.majormm = todouble(s.major);
  s.minornutmm = todouble(s.minornut);
  s.minorscrewmm = todouble(s.minorscrew);
  return s;
}

// A metric thread: diameter and pitch in mm as decimals.
Standard metric(Series series, const char *d, const char *p) {
  const Rational pitch = decimaltext(p);
  const std::string name = std::string("M") + d;
  return make(series == Series::metriccoarse ? name : name + "x" + p, series, decimaltext(d), pitch,
              reduced(127 * pitch.den, 5 * pitch.num));
}

// An inch thread: its size as the tables write it and its tpi.
Standard inch(Series series, const std::string &size, unsigned tpi) {
  Rational major{0, 1};
  (void)product(inchsize(size), mmperinch, major);
  const Rational pitch = reduced(127, 5 * u64{tpi});
  const std::string t = std::to_string(tpi);
  std::string name;
  switch (series) {
    case Series::unc: name = size + "-" + t + " UNC"; break;
    case Series::unf: name = size + "-" + t + " UNF"; break;
    case Series::unef: name = size + "-" + t + " UNEF"; break;
    case Series::bsw: name = size + " BSW"; break;
    case Series::bsf: name = size + " BSF"; break;
    default: name = size + "x" + t + " ME"; break;
  }
  return make(name, series, major, pitch, Rational{tpi, 1});
}

struct Sized {
  const char *size;
  unsigned tpi;
};

struct Metric {
  const char *d;
  const char *pitches;  // blank-separated, coarse first
};

// ISO 261, first and second choice diameters from 1 to 64 mm: the coarse
// pitch, then the fine ones.
const Metric metrics[] = {
    {"1", "0.25 0.2"},         {"1.1", "0.25 0.2"},     {"1.2", "0.25 0.2"},
    {"1.4", "0.3 0.2"},        {"1.6", "0.35 0.2"},     {"1.8", "0.35 0.2"},
    {"2", "0.4 0.25"},         {"2.2", "0.45 0.25"},    {"2.5", "0.45 0.35"},
    {"3", "0.5 0.35"},         {"3.5", "0.6 0.35"},     {"4", "0.7 0.5"},
    {"4.5", "0.75 0.5"},       {"5", "0.8 0.5"},        {"6", "1 0.75"},
    {"7", "1 0.75"},           {"8", "1.25 1 0.75"},    {"10", "1.5 1.25 1 0.75"},
    {"12", "1.75 1.5 1.25 1"}, {"14", "2 1.5 1.25 1"},  {"16", "2 1.5 1"},
    {"18", "2.5 2 1.5 1"},     {"20", "2.5 2 1.5 1"},   {"22", "2.5 2 1.5 1"},
    {"24", "3 2 1.5 1"},       {"27", "3 2 1.5 1"},     {"30", "3.5 3 2 1.5 1"},
    {"33", "3.5 3 2 1.5"},     {"36", "4 3 2 1.5"},     {"39", "4 3 2 1.5"},
    {"42", "4.5 4 3 2 1.5"},   {"45", "4.5 4 3 2 1.5"}, {"48", "5 4 3 2 1.5"},
    {"52", "5 4 3 2 1.5"},     {"56", "5.5 4 3 2 1.5"}, {"60", "5.5 4 3 2 1.5"},
    {"64", "6 4 3 2 1.5"},
};

const Sized unc[] = {
    {"#1", 64},   {"#2", 56},   {"#3", 48},   {"#4", 40},   {"#5", 40},   {"#6", 32},
    {"#8", 32},   {"#10", 24},  {"#12", 24},  {"1/4", 20},  {"5/16", 18}, {"3/8", 16},
    {"7/16", 14}, {"1/2", 13},  {"9/16", 12}, {"5/8", 11},  {"3/4", 10},  {"7/8", 9},
    {"1", 8},     {"1-1/8", 7}, {"1-1/4", 7}, {"1-3/8", 6}, {"1-1/2", 6},
};

const Sized unf[] = {
    {"#0", 80},  {"#1", 72},   {"#2", 64},    {"#3", 56},    {"#4", 48},    {"#5", 44},
    {"#6", 40},  {"#8", 36},   {"#10", 32},   {"#12", 28},   {"1/4", 28},   {"5/16", 24},
    {"3/8", 24}, {"7/16", 20}, {"1/2", 20},   {"9/16", 18},  {"5/8", 18},   {"3/4", 16},
    {"7/8", 14}, {"1", 12},    {"1-1/8", 12}, {"1-1/4", 12}, {"1-3/8", 12}, {"1-1/2", 12},
};

const Sized unef[] = {
    {"#12", 32},    {"1/4", 32},   {"5/16", 32},   {"3/8", 32},   {"7/16", 28},   {"1/2", 28},
    {"9/16", 24},   {"5/8", 24},   {"11/16", 24},  {"3/4", 20},   {"13/16", 20},  {"7/8", 20},
    {"15/16", 20},  {"1", 20},     {"1-1/16", 18}, {"1-1/8", 18}, {"1-3/16", 18}, {"1-1/4", 18},
    {"1-5/16", 18}, {"1-3/8", 18}, {"1-7/16", 18}, {"1-1/2", 18},
};

const Sized bsw[] = {
    {"1/8", 40}, {"3/16", 24}, {"1/4", 20},  {"5/16", 18},  {"3/8", 16}, {"7/16", 14},
    {"1/2", 12}, {"9/16", 12}, {"5/8", 11},  {"11/16", 11}, {"3/4", 10}, {"7/8", 9},
    {"1", 8},    {"1-1/8", 7}, {"1-1/4", 7}, {"1-1/2", 6},
};

const Sized bsf[] = {
    {"3/16", 32}, {"7/32", 28}, {"1/4", 26},  {"9/32", 26}, {"5/16", 22},  {"3/8", 20},
    {"7/16", 18}, {"1/2", 16},  {"9/16", 16}, {"5/8", 14},  {"11/16", 14}, {"3/4", 12},
    {"7/8", 11},  {"1", 10},    {"1-1/8", 9}, {"1-1/4", 9}, {"1-3/8", 8},  {"1-1/2", 8},
};

const char *const me32[] = {"1/8",  "5/32", "3/16", "7/32", "1/4",
                            "9/32", "5/16", "3/8",  "7/16", "1/2"};
const char *const me40[] = {"1/8", "5/32", "3/16", "7/32", "1/4", "9/32", "5/16", "3/8"};

// BS 93: number, major diameter and pitch in mm.
struct Ba {
  unsigned n;
  const char *d;
  const char *p;
};
const Ba bas[] = {
    {0, "6", "1"},        {1, "5.3", "0.9"},   {2, "4.7", "0.81"},  {3, "4.1", "0.73"},
    {4, "3.6", "0.66"},   {5, "3.2", "0.59"},  {6, "2.8", "0.53"},  {7, "2.5", "0.48"},
    {8, "2.2", "0.43"},   {9, "1.9", "0.39"},  {10, "1.7", "0.35"}, {11, "1.5", "0.31"},
    {12, "1.3", "0.28"},  {13, "1.2", "0.25"}, {14, "1", "0.23"},   {15, "0.9", "0.21"},
    {16, "0.79", "0.19"},
};

std::vector<Standard> catalogue() {
  std::vector<Standard> all;
  for (const Metric &m : metrics) {
    const std::string pitches = m.pitches;
    all.push_back(metric(Series::metriccoarse, m.d, pitches.substr(0, pitches.find(' ')).c_str()));
  }
  for (const Metric &m : metrics) {
    const std::string pitches = m.pitches;
    for (std::size_t at = pitches.find(' '); at != std::string::npos;) {
      const std::size_t next = pitches.find(' ', at + 1);
      const std::string p =
          pitches.substr(at + 1, next == std::string::npos ? next : next - at - 1);
      all.push_back(metric(Series::metricfine, m.d, p.c_str()));
      at = next;
    }
  }
  for (const Sized &s : unc) all.push_back(inch(Series::unc, s.size, s.tpi));
  for (const Sized &s : unf) all.push_back(inch(Series::unf, s.size, s.tpi));
  for (const Sized &s : unef) all.push_back(inch(Series::unef, s.size, s.tpi));
  for (const Sized &s : bsw) all.push_back(inch(Series::bsw, s.size, s.tpi));
  for (const Sized &s : bsf) all.push_back(inch(Series::bsf, s.size, s.tpi));
  for (const Ba &b : bas) {
    const Rational pitch = decimaltext(b.p);
    all.push_back(make(std::to_string(b.n) + "BA", Series::ba, decimaltext(b.d), pitch,
                       reduced(127 * pitch.den, 5 * pitch.num)));
  }
  for (const char *s : me32) all.push_back(inch(Series::me32, s, 32));
  for (const char *s : me40) all.push_back(inch(Series::me40, s, 40));
  return all;
}

// `text` as designations are compared: lower case, "×" as "x", a blank
// between two digits as "-" (1 1/8 as 1-1/8), other blanks gone.
std::string folded(std::string_view text) {
  std::string out;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto c = static_cast<unsigned char>(text[k]);
    if (c == 0xc3 && k + 1 < text.size() && static_cast<unsigned char>(text[k + 1]) == 0x97) {
      out += 'x';
      ++k;
    } else if (c == ' ' || c == '\t') {
      std::size_t next = k;
      while (next < text.size() && (text[next] == ' ' || text[next] == '\t')) ++next;
      if (!out.empty() && std::isdigit(static_cast<unsigned char>(out.back())) &&
          next < text.size() && std::isdigit(static_cast<unsigned char>(text[next]))) {
        out += '-';
      }
      k = next - 1;
    } else {
      // ASCII letters only, whatever the locale.
      out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
  }
  return out;
}

struct Alias {
  std::string key;
  std::size_t index;
};

// The folded names each thread is found by, the first given first so
// that a shorter form names the thread of the series listed earlier.
std::vector<Alias> aliases(const std::vector<Standard> &all) {
  std::vector<Alias> out;
  const auto add = [&](std::initializer_list<std::string_view> pieces, std::size_t k) {
    std::string text;
    for (const std::string_view p : pieces) text += p;
    const std::string key = folded(text);
    for (const Alias &a : out) {
      if (a.key == key) return;
    }
    out.push_back(Alias{key, k});
  };
  for (std::size_t k = 0; k < all.size(); ++k) {
    const Standard &s = all[k];
    add({s.designation}, k);
  }
  for (std::size_t k = 0; k < all.size(); ++k) {
    const Standard &s = all[k];
    const std::string &d = s.designation;
    const std::string tpi = std::to_string(s.tpi.num);
    switch (s.series) {
      case Series::metriccoarse: {
        // M5 is also written M5x0.8 and M5-0.8.
        const std::string p = shortest(todouble(Rational{127 * s.tpi.den, 5 * s.tpi.num}));
        add({d, "x", p}, k);
        add({d, "-", p}, k);
        break;
      }
      case Series::metricfine:
        add({d.substr(0, d.find('x')), "-", d.substr(d.find('x') + 1)}, k);
        break;
      case Series::unc:
      case Series::unf:
      case Series::unef: {
        const std::string size = d.substr(0, d.rfind('-'));
        const std::string sized = d.substr(0, d.find(' '));
        add({sized}, k);
        add({size, d.substr(d.find(' '))}, k);  // 1/4 UNF: the series' pitch
        // #10-32 is also written 10-32; "10 UNF" is not, 1 UNF being an inch.
        if (size[0] == '#') {
          add({sized.substr(1)}, k);
          add({sized.substr(1), d.substr(d.find(' '))}, k);
        }
        break;
      }
      case Series::bsw:
      case Series::bsf: {
        const std::string size = d.substr(0, d.find(' '));
        add({size, "-", tpi, d.substr(d.find(' '))}, k);
        add({size, "x", tpi, d.substr(d.find(' '))}, k);
        break;
      }
      case Series::ba: break;
      case Series::me32:
      case Series::me40: add({d.substr(0, d.find('x')), "-", d.substr(d.find('x') + 1)}, k); break;
    }
  }
  return out;
}

struct Named {
  Series series;
  const char *names;  // folded, blank-separated; the first is seriesname's
};
const Named seriesnames[] = {
    {Series::metriccoarse, "ISO metric coarse|isometriccoarse|metriccoarse"},
    {Series::metricfine, "ISO metric fine|isometricfine|metricfine"},
    {Series::unc, "UNC|unc"},
    {Series::unf, "UNF|unf"},
    {Series::unef, "UNEF|unef"},
    {Series::bsw, "BSW|bsw"},
    {Series::bsf, "BSF|bsf"},
    {Series::ba, "BA|ba"},
    {Series::me32, "ME 32|me32|me32tpi"},
    {Series::me40, "ME 40|me40|me40tpi"},
};

}  // namespace

const std::vector<Standard> &standards() {
  static const std::vector<Standard> all = catalogue();
  return all;
}

const Standard *findstandard(std::string_view text) {
  static const std::vector<Alias> keys = aliases(standards());
  const std::string key = folded(text);
  for (const Alias &a : keys) {
    if (a.key == key) return &standards()[a.index];
  }
  return nullptr;
}

bool findseries(std::string_view text, Series &series) {
  std::string key;
  for (const char c : folded(text)) {
    if (c != '-') key += c;  // "ME 32" folds to "me-32"
  }
  for (const Named &n : seriesnames) {
    const std::string names = n.names;
    for (std::size_t from = names.find('|'); from != std::string::npos;) {
      const std::size_t next = names.find('|', from + 1);
      if (names.compare(from + 1, next == std::string::npos ? next : next - from - 1, key) == 0) {
        series = n.series;
        return true;
      }
      from = next;
    }
  }
  return false;
}

const char *seriesname(Series series) {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const Named &n : seriesnames) {
      const std::string all = n.names;
      v.push_back(all.substr(0, all.find('|')));
    }
    return v;
  }();
  return names[static_cast<std::size_t>(series)].c_str();
}

Fit fit(const Standard &a, const Standard &b, Nest how, const Rational &least) {
  if (how == Nest::none) return Fit{true, false, 0.0};
  const auto roomof = [how](const Standard &s) -> const Rational & {
    return how == Nest::through ? s.minornut : s.minorscrew;
  };
  // The larger outside; of one diameter, the one that leaves more room
  // (which still leaves none), so the order of a and b does not matter.
  const bool afirst =
      less(b.major, a.major) || (!less(a.major, b.major) && less(roomof(b), roomof(a)));
  const Standard &outer = afirst ? a : b;
  const Standard &inner = afirst ? b : a;
  const Rational &room = roomof(outer);
  // Twice the clearance, exact, and its sign.
  const bool overlap = less(room, inner.major);
  Rational twice{0, 1};
  if (!combine(overlap ? inner.major : room, overlap ? room : inner.major, true, twice)) {
    return Fit{false, true, 0.0};
  }
  Rational clearance{0, 1};
  (void)product(twice, Rational{1, 2}, clearance);
  const double mm = overlap ? -todouble(clearance) : todouble(clearance);
  const bool enough =
      least.num == 0 ? !overlap && twice.num != 0 : !overlap && !less(clearance, least);
  return Fit{enough, true, mm};
}

Factors factors(const Rational &c, const Rational &f) {
  Rational diff{0, 1};
  Rational coarse{0, 1};
  Rational fine{0, 1};
  // Exact where the terms allow, as the threads of a shelf and most
  // lathes have them; else in double arithmetic from the rounded values.
  if (combine(f, c, true, diff) && diff.num != 0 &&
      product(f, Rational{diff.den, diff.num}, coarse) &&
      product(c, Rational{diff.den, diff.num}, fine)) {
    return Factors{todouble(coarse), todouble(fine)};
  }
  const double cv = todouble(c);
  const double fv = todouble(f);
  const double d = fv - cv;
  return Factors{fv / d, cv / d};
}

namespace {

// A percentage with three significant digits and no exponent.
std::string percent(double v) {
  const double a = std::fabs(v);
  const int decimals = a >= 100.0 ? 0 : a >= 10.0 ? 1 : a >= 1.0 ? 2 : 3;
  return app::printed("%.*f", decimals, v);
}

}  // namespace

std::string factorwords(const Factors &f, const char *between) {
  return "a pitch error of 0.1 % in the coarse thread moves the travel by " +
         percent(0.1 * f.coarse) + " %" + between + "in the fine thread by " +
         percent(-0.1 * f.fine) + " %";
}

}  // namespace lathe
