// The lathe file, read with toml++ in its mode without exceptions, which
// the browser build has none of.
#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
// toml++'s own checks stay checks in every build: without them its release
// build takes each as given, an assumption of the optimiser, and a false
// one is undefined behaviour; with them it ends the program, with its
// message. The file's shape is bounded before toml++ reads it (Shape,
// below), so that none is false; the fuzz stage holds it so.
#ifdef NDEBUG
#define DIFFTHREAD_NDEBUG
#undef NDEBUG
#endif
#include <toml++/toml.h>
#ifdef DIFFTHREAD_NDEBUG
#define NDEBUG
#undef DIFFTHREAD_NDEBUG
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lathe/lathe.h"
#include "lathe/standards.h"
#include "rational.h"
#include "shelf.h"

namespace lathe {

namespace {

// The largest term of a number typed in the file: with it, the product of
// a chart's thread, two trains and 127 / 5 stays within maxterm.
constexpr std::uint64_t maxtyped = std::uint64_t{1} << 20;

constexpr char toothrule[] = "a tooth count is a whole number from 8 to 400";

// A fault found: thrown nowhere, passed back up.
struct Fault {
  bool found = false;
  Problem problem;
};

long lineof(const toml::source_region &s) {
  return static_cast<long>(s.begin.line);
}

// Reads a positive decimal, "16", "1.5", "2.5e-1", exactly into `out`:
// false for anything else or a term beyond maxtyped.
bool decimal(std::string_view text, Rational &out) {
  std::uint64_t num = 0;
  std::uint64_t den = 1;
  std::size_t k = 0;
  bool digits = false;
  bool point = false;
  for (; k < text.size(); ++k) {
    const char c = text[k];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    digits = true;
    if (num > maxterm / 10 || (point && den > maxterm / 10)) return false;
    num = num * 10 + static_cast<std::uint64_t>(c - '0');
    if (point) den *= 10;
  }
  if (!digits) return false;
  if (k < text.size() && (text[k] == 'e' || text[k] == 'E')) {
    ++k;
    bool minus = false;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) minus = text[k++] == '-';
    int exp = 0;
    bool expdigits = false;
    for (; k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])); ++k) {
      expdigits = true;
      exp = exp * 10 + (text[k] - '0');
      if (exp > 18) return false;
    }
    if (!expdigits) return false;
    for (int e = 0; e < exp; ++e) {
      std::uint64_t &term = minus ? den : num;
      if (term > maxterm / 10) return false;
      term *= 10;
    }
  }
  if (k != text.size() || num == 0) return false;
  const Rational r = reduced(num, den);
  if (r.num > maxtyped || r.den > maxtyped) return false;
  out = r;
  return true;
}

// The decimal that the double `v` was written as: the shortest that reads
// back to it, taken exactly.
bool decimal(double v, Rational &out) {
  if (!(v > 0.0) || !std::isfinite(v)) return false;
  return decimal(std::string_view(shortest(v)), out);
}

// 25.4 / mm, as a pitch in tpi.
bool frommm(const Rational &mm, Rational &tpi) {
  return product(Rational{127, 5}, Rational{mm.den, mm.num}, tpi);
}

// A pitch as a lathe file writes one, a number and its unit, "16 tpi" or
// "1.5 mm", the unit in any case and with or without the blank before it
// ("16 TPI", "1.5mm"): the number exactly into `value`, the unit into `mm`;
// false with what is wrong in `why`.
bool pitchtext(std::string_view text, Rational &value, bool &mm, std::string &why) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::size_t k = 0;
  while (k < text.size() && (std::isdigit(static_cast<unsigned char>(text[k])) || text[k] == '.')) {
    ++k;
  }
  // An exponent, "2.5e-1", when a digit follows the e and its sign.
  if (k > 0 && k + 1 < text.size() && (text[k] == 'e' || text[k] == 'E')) {
    std::size_t e = k + 1;
    if (text[e] == '+' || text[e] == '-') ++e;
    if (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) {
      k = e;
      while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) ++k;
    }
  }
  std::string unit(text.substr(k));
  unit.erase(0, unit.find_first_not_of(' '));
  for (char &c : unit) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string quoted = "\"" + std::string(text) + "\"";
  if (k == 0) {
    why = quoted + " does not start with a positive number, as \"16 tpi\" or \"1.5 mm\" do";
    return false;
  }
  if (!decimal(text.substr(0, k), value)) {
    why = quoted + ": the number must be positive, of at most six digits";
    return false;
  }
  if (unit.empty()) {
    why = quoted + " has no unit: write \"" + std::string(text.substr(0, k)) + " tpi\" or \"" +
          std::string(text.substr(0, k)) + " mm\"";
    return false;
  }
  if (unit != "tpi" && unit != "mm") {
    why = quoted + ": the unit must be tpi or mm, not " + unit;
    return false;
  }
  mm = unit == "mm";
  return true;
}

// The reader of one file: each routine records the first fault it meets
// and returns false then.
class Reader {
 public:
  Reader(Lathe &lathe, Fault &fault) : lathe_(lathe), fault_(fault) {}

  bool fail(long line, std::string key, std::string what) {
    fault_.found = true;
    fault_.problem = Problem{line, std::move(key), std::move(what)};
    return false;
  }
  bool fail(const toml::node &n, const std::string &key, std::string what) {
    return fail(lineof(n.source()), key, std::move(what));
  }

  // A whole number from lo to hi.
  bool whole(const toml::node &n, const std::string &key, long lo, long hi, const char *rule,
             int &out) {
    const auto *i = n.as_integer();
    if (i == nullptr || i->get() < lo || i->get() > hi) return fail(n, key, rule);
    out = static_cast<int>(i->get());
    return true;
  }

  // A positive number, whole or not, as the decimal it was written as.
  bool positive(const toml::node &n, const std::string &key, Rational &out) {
    double v = 0.0;
    if (const auto *i = n.as_integer()) {
      v = static_cast<double>(i->get());
    } else if (const auto *f = n.as_floating_point()) {
      v = f->get();
    } else {
      return fail(n, key, "must be a number");
    }
    if (!decimal(v, out)) return fail(n, key, "must be a positive number of at most six digits");
    return true;
  }

  // 2 or 4 tooth counts.
  bool train(const toml::node &n, const std::string &key, Train &t) {
    const auto *a = n.as_array();
    if (a == nullptr || (a->size() != 2 && a->size() != 4)) {
      return fail(n, key, "must be a list of 2 or 4 tooth counts");
    }
    t = Train{static_cast<int>(a->size()), {0, 0, 0, 0}, -1};
    for (std::size_t k = 0; k < a->size(); ++k) {
      int teeth = 0;
      if (!whole(*a->get(k), key, minteeth, maxteeth, toothrule, teeth)) return false;
      t.teeth[k] = static_cast<std::uint16_t>(teeth);
    }
    return true;
  }

  bool leadscrew(const toml::node &n) {
    const auto *s = n.as_string();
    if (s == nullptr) {
      return fail(n, "leadscrew",
                  "must be a number and tpi or mm in quotes, such as \"16 tpi\" or \"1.5 mm\"");
    }
    Rational v{0, 1};
    bool mm = false;
    std::string why;
    if (!pitchtext(s->get(), v, mm, why)) return fail(n, "leadscrew", why);
    if (!mm) {
      lathe_.leadscrew = v;
    } else if (!frommm(v, lathe_.leadscrew)) {
      return fail(n, "leadscrew", "must be a positive number of at most six digits");
    }
    // Lead screws lie between some 2 and 24 tpi (1 and 12 mm): a pitch
    // far outside is more likely the other unit than the lathe's.
    const double tpi = todouble(lathe_.leadscrew);
    const std::string number = shortest(todouble(v));
    if (!mm && tpi < 2.0) {
      lathe_.notes.push_back(
          Problem{lineof(n.source()), "leadscrew",
                  number + " tpi is an unusual lead screw: was \"" + number + " mm\" meant?"});
    } else if (mm && tpi < 2.0) {
      lathe_.notes.push_back(
          Problem{lineof(n.source()), "leadscrew",
                  number + " mm is an unusual lead screw: was \"" + number + " tpi\" meant?"});
    }
    return true;
  }

  bool gears(const toml::node &n) {
    const auto *a = n.as_array();
    if (a == nullptr) return fail(n, "gears", "must be a list of tooth counts");
    if (a->empty()) return fail(n, "gears", "the set holds no gear");
    if (a->size() > maxgears) return fail(n, "gears", "a set holds at most 40 gears");
    for (const toml::node &g : *a) {
      int teeth = 0;
      if (!whole(g, "gears", minteeth, maxteeth, toothrule, teeth)) return false;
      lathe_.gears.push_back(static_cast<std::uint16_t>(teeth));
    }
    return true;
  }

  // Pinned pairs: [[127, 120]], each two tooth counts.
  bool compound(const toml::node &n) {
    const char *rule = "must be a list of pinned pairs of tooth counts, such as [[127, 120]]";
    const auto *a = n.as_array();
    if (a == nullptr || a->empty()) return fail(n, "compound", rule);
    if (a->size() > maxgears) return fail(n, "compound", "a set holds at most 40 pinned pairs");
    for (const toml::node &pair : *a) {
      const auto *p = pair.as_array();
      if (p == nullptr || p->size() != 2) return fail(pair, "compound", rule);
      std::array<std::uint16_t, 2> teeth{0, 0};
      for (std::size_t k = 0; k < 2; ++k) {
        int t = 0;
        if (!whole(*p->get(k), "compound", minteeth, maxteeth, toothrule, t)) return false;
        teeth[k] = static_cast<std::uint16_t>(t);
      }
      lathe_.compound.push_back(teeth);
    }
    return true;
  }

  bool gearbox(const toml::node &n) {
    const auto *t = n.as_table();
    if (t == nullptr) return fail(n, "gearbox", "must be a table of threads or pitches and input");
    bool chart = false;
    bool input = false;
    // The table's keys come sorted: the later of the two in the file is
    // the one too many.
    if (t->contains("threads") && t->contains("pitches")) {
      const long threads = lineof(t->get("threads")->source());
      const long pitches = lineof(t->get("pitches")->source());
      return fail(std::max(threads, pitches),
                  threads > pitches ? "gearbox.threads" : "gearbox.pitches",
                  "give threads or pitches, not both");
    }
    for (auto &&[key, value] : *t) {
      const std::string name = "gearbox." + std::string(key.str());
      if (key.str() == "threads" || key.str() == "pitches") {
        chart = true;
        if (!positions(value, name, key.str() == "pitches")) return false;
      } else if (key.str() == "input") {
        input = true;
        if (!train(value, name, lathe_.box.input)) return false;
      } else if (toplevel(key.str())) {
        return fail(lineof(key.source()), name,
                    "belongs above [gearbox]: every key after the heading is the gearbox's, so " +
                        std::string(key.str()) + " goes before it");
      } else {
        return fail(lineof(key.source()), name, "unknown key");
      }
    }
    if (!chart) return fail(n, "gearbox", "needs threads or pitches");
    if (!input) return fail(n, "gearbox", "needs input, the train the chart was made with");
    lathe_.hasbox = true;
    return true;
  }

  bool positions(const toml::node &n, const std::string &key, bool mm) {
    const auto *a = n.as_array();
    if (a == nullptr || a->empty()) return fail(n, key, "must be a list of positive numbers");
    if (a->size() > maxpositions) return fail(n, key, "a chart holds at most 64 positions");
    for (const toml::node &p : *a) {
      Rational v{0, 1};
      if (!positive(p, key, v)) return false;
      Rational tpi = v;
      if (mm && !frommm(v, tpi)) return fail(p, key, "must be a positive number");
      lathe_.box.tpi.push_back(tpi);
      lathe_.box.labels.push_back(decimaltext(v) + (mm ? " mm" : ""));
    }
    return true;
  }

  // Whether `key` is one of the file's own keys, not a table's.
  static bool toplevel(std::string_view key) {
    for (const char *k :
         {"name", "leadscrew", "gears", "stages", "driver", "clearance", "min_teeth", "tpi_min",
          "tpi_max", "range", "taps", "series", "diameter", "nest", "nest_clearance", "buy"}) {
      if (key == k) return true;
    }
    return false;
  }

  // range = ["0.5 mm", "1.5 mm"] or ["16 tpi", "32 tpi"] (a plain number
  // being tpi): the threads kept, either end first.
  bool pitchrange(const toml::node &n) {
    const char *rule =
        "must be a list of two pitches, such as [\"16 tpi\", \"32 tpi\"] or "
        "[\"0.5 mm\", \"1.5 mm\"]";
    const auto *a = n.as_array();
    if (a == nullptr || a->size() != 2) return fail(n, "range", rule);
    double ends[2] = {0.0, 0.0};
    for (std::size_t k = 0; k < 2; ++k) {
      const toml::node &e = *a->get(k);
      Rational v{0, 1};
      Rational tpi{0, 1};
      bool mm = false;
      if (const auto *s = e.as_string()) {
        std::string why;
        if (!pitchtext(s->get(), v, mm, why)) return fail(e, "range", why);
        tpi = v;
        if (mm && !frommm(v, tpi)) return fail(e, "range", rule);
      } else if (!positive(e, "range", tpi)) {
        return false;
      }
      ends[k] = todouble(tpi);
    }
    lathe_.tpimin = std::min(ends[0], ends[1]);
    lathe_.tpimax = std::max(ends[0], ends[1]);
    return true;
  }

  // A length in quotes, "3 mm", "0.5 in" or "0.5in", exactly in mm.
  bool length(const toml::node &n, const std::string &key, Rational &mm) {
    const char *rule = "must be a length in mm or in, in quotes, such as \"3 mm\" or \"0.5 in\"";
    const auto *s = n.as_string();
    if (s == nullptr) return fail(n, key, rule);
    const std::string_view text = s->get();
    const std::size_t end = text.find_first_not_of("0123456789.eE+-");
    const std::size_t from = text.find_first_not_of(' ', end == std::string_view::npos ? 0 : end);
    if (end == std::string_view::npos || from == std::string_view::npos) return fail(n, key, rule);
    const std::string_view unit = text.substr(from);
    Rational v{0, 1};
    if (!decimal(text.substr(0, end), v)) return fail(n, key, rule);
    if (unit == "mm") {
      mm = v;
    } else if (unit != "in" || !product(v, Rational{127, 5}, mm)) {
      return fail(n, key, rule);
    }
    return true;
  }

  bool taps(const toml::node &n) {
    const auto *a = n.as_array();
    if (a == nullptr) {
      return fail(n, "taps", "must be a list of threads in quotes, such as \"M5x0.8\"");
    }
    if (a->size() > maxshelf) return fail(n, "taps", "a shelf holds at most 400 threads");
    for (const toml::node &t : *a) {
      const auto *s = t.as_string();
      const Standard *found = s == nullptr ? nullptr : findstandard(s->get());
      if (found == nullptr) {
        return fail(t, "taps",
                    "each must be a standard thread in quotes, as shops write it: \"M5\", "
                    "\"M5x0.5\", \"1/4-28 UNF\", \"#10-32\", \"3/8 BSW\", \"2BA\", "
                    "\"1/4x40 ME\"");
      }
      // As the file names it, without the blanks around it.
      std::string name = s->get();
      name.erase(0, name.find_first_not_of(" \t"));
      name.erase(name.find_last_not_of(" \t") + 1);
      lathe_.shelf.push_back(Shelved{name, found});
    }
    return true;
  }

  bool series(const toml::node &n) {
    const auto *a = n.as_array();
    const char *rule =
        "each must be a series in quotes: \"ISO metric coarse\", \"ISO metric fine\", "
        "\"UNC\", \"UNF\", \"UNEF\", \"BSW\", \"BSF\", \"BA\", \"ME 32\" or \"ME 40\"";
    if (a == nullptr) return fail(n, "series", rule);
    for (const toml::node &t : *a) {
      const auto *s = t.as_string();
      Series found = Series::metriccoarse;
      if (s == nullptr || !findseries(s->get(), found)) return fail(t, "series", rule);
      lathe_.series.push_back(found);
    }
    return true;
  }

  bool diameters(const toml::node &n) {
    const auto *a = n.as_array();
    if (a == nullptr || a->size() != 2) {
      return fail(n, "diameter",
                  "must be the least and the largest diameter, such as [\"3 mm\", \"12 mm\"]");
    }
    if (!length(*a->get(0), "diameter", lathe_.diamin) ||
        !length(*a->get(1), "diameter", lathe_.diamax)) {
      return false;
    }
    if (less(lathe_.diamax, lathe_.diamin)) {
      return fail(*a->get(1), "diameter", "the largest is below the least");
    }
    return true;
  }

  bool nest(const toml::node &n) {
    const auto *s = n.as_string();
    const std::string how = s == nullptr ? "" : s->get();
    if (how == "through") {
      lathe_.nest = Nest::through;
    } else if (how == "sleeve") {
      lathe_.nest = Nest::sleeve;
    } else if (how == "none") {
      lathe_.nest = Nest::none;
    } else {
      return fail(n, "nest", "must be \"through\", \"sleeve\" or \"none\"");
    }
    return true;
  }

  bool buy(const toml::node &n) {
    const auto *a = n.as_array();
    if (a == nullptr || a->size() != 2) {
      return fail(n, "buy",
                  "must be the fewest and the most teeth of a gear to buy, such as [10, 130]");
    }
    if (!whole(*a->get(0), "buy", minteeth, maxteeth, toothrule, lathe_.buymin) ||
        !whole(*a->get(1), "buy", minteeth, maxteeth, toothrule, lathe_.buymax)) {
      return false;
    }
    if (lathe_.buymax < lathe_.buymin) {
      return fail(*a->get(1), "buy", "the most is below the fewest");
    }
    return true;
  }

  bool range(const toml::node &n, const std::string &key, double &out) {
    Rational v{0, 1};
    if (!positive(n, key, v)) return false;
    out = todouble(v);
    return true;
  }

  bool top(const toml::table &t) {
    bool lead = false;
    bool set = false;
    bool shelf = false;
    long diameterline = 0;
    long maxline = 0;
    long reduction = 0;
    long rangeline = 0;  // of range, and of the later of tpi_min and tpi_max
    long bounds = 0;
    std::string boundkey;
    for (auto &&[key, value] : t) {
      const std::string name(key.str());
      if (name == "name") {
        const auto *s = value.as_string();
        if (s == nullptr) return fail(value, name, "must be a text in quotes");
        lathe_.name = s->get();
      } else if (name == "leadscrew") {
        lead = true;
        if (!leadscrew(value)) return false;
      } else if (name == "gears") {
        set = true;
        if (!gears(value)) return false;
      } else if (name == "stages") {
        if (!whole(value, name, 1, 2, "must be 1 or 2", lathe_.stages)) return false;
      } else if (name == "driver") {
        if (!whole(value, name, minteeth, maxteeth, toothrule, lathe_.driver)) return false;
      } else if (name == "clearance") {
        if (!whole(value, name, 0, maxteeth, "must be a whole number of teeth from 0 to 400",
                   lathe_.clearance)) {
          return false;
        }
      } else if (name == "min_teeth") {
        if (!whole(value, name, 0, 4L * maxteeth, "must be a whole number of teeth from 0 to 1600",
                   lathe_.mintotal)) {
          return false;
        }
      } else if (name == "gearbox") {
        if (!gearbox(value)) return false;
      } else if (name == "compound") {
        if (!compound(value)) return false;
      } else if (name == "reduction") {
        if (!train(value, name, lathe_.reduction)) return false;
        reduction = lineof(value.source());
      } else if (name == "range") {
        if (!pitchrange(value)) return false;
        rangeline = lineof(value.source());
      } else if (name == "tpi_min") {
        if (!range(value, name, lathe_.tpimin)) return false;
        if (lineof(value.source()) >= bounds) boundkey = name;
        bounds = std::max(bounds, lineof(value.source()));
        maxline = std::max(maxline, lineof(value.source()));
      } else if (name == "tpi_max") {
        if (!range(value, name, lathe_.tpimax)) return false;
        if (lineof(value.source()) >= bounds) boundkey = name;
        bounds = std::max(bounds, lineof(value.source()));
        maxline = std::max(maxline, lineof(value.source()));
      } else if (name == "taps") {
        shelf = true;
        if (!taps(value)) return false;
      } else if (name == "series") {
        shelf = true;
        if (!series(value)) return false;
      } else if (name == "diameter") {
        diameterline = lineof(value.source());
        if (!diameters(value)) return false;
      } else if (name == "nest") {
        if (!nest(value)) return false;
      } else if (name == "nest_clearance") {
        if (!length(value, name, lathe_.nestleast)) return false;
      } else if (name == "buy") {
        if (!buy(value)) return false;
      } else {
        return fail(lineof(key.source()), name, "unknown key");
      }
    }
    if (rangeline > 0 && bounds > 0) {
      return fail(std::max(rangeline, bounds), rangeline > bounds ? "range" : boundkey,
                  "give range or tpi_min and tpi_max, not both");
    }
    // A shelf alone is a shop without a lathe.
    if (!set && (!shelf || lead || lathe_.hasbox)) {
      return fail(0, "gears", "missing: the tooth counts of the set");
    }
    if (set && !lead && !lathe_.hasbox) {
      return fail(0, "leadscrew", "missing: the lead screw's pitch");
    }
    if (diameterline > 0 && lathe_.series.empty()) {
      return fail(diameterline, "diameter", "goes with series: the diameters of the series kept");
    }
    shelve(lathe_);
    if (reduction > 0 && lathe_.hasbox) {
      return fail(reduction, "reduction",
                  "a gearbox's chart was made with the reduction in place: leave it out");
    }
    if (lathe_.tpimax > 0.0 && lathe_.tpimax < lathe_.tpimin) {
      return fail(maxline, "tpi_max", "is below tpi_min");
    }
    return true;
  }

 private:
  Lathe &lathe_;
  Fault &fault_;
};

// The code point of the UTF-8 sequence at text[k], its length in `size`;
// false for bytes that are not UTF-8 (overlong, a surrogate, beyond
// U+10FFFF, cut short).
bool codepoint(std::string_view text, std::size_t k, char32_t &cp, std::size_t &size) {
  const auto at = [&](std::size_t n) { return static_cast<unsigned char>(text[k + n]); };
  const unsigned b = at(0);
  unsigned lo = 0x80, hi = 0xbf;
  if (b >= 0xc2 && b <= 0xdf) {
    size = 2;
    cp = b & 0x1f;
  } else if (b >= 0xe0 && b <= 0xef) {
    size = 3;
    cp = b & 0x0f;
    if (b == 0xe0) lo = 0xa0;
    if (b == 0xed) hi = 0x9f;
  } else if (b >= 0xf0 && b <= 0xf4) {
    size = 4;
    cp = b & 0x07;
    if (b == 0xf0) lo = 0x90;
    if (b == 0xf4) hi = 0x8f;
  } else {
    return false;
  }
  if (k + size > text.size()) return false;
  for (std::size_t n = 1; n < size; ++n) {
    const unsigned c = at(n);
    if (c < (n == 1 ? lo : 0x80) || c > (n == 1 ? hi : 0xbf)) return false;
    cp = cp << 6 | (c & 0x3f);
  }
  return true;
}

// The deepest that keys, tables and lists may nest in a lathe file, which
// needs 3 (gearbox.input's list): toml++ goes down a key's parts and a
// file's nesting by recursion, and a key of 300,000 parts overflows the
// stack, the browser's first.
constexpr int maxdepth = 16;

bool barekey(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
}

// The file's shape outside strings and comments, followed character by
// character before toml++ reads it: where keys stand and how deep the
// nesting is, so that it is bounded; and the inputs that toml++ 3.3.0
// (Debian's) does not check before it takes something as given, refused.
// Its checks of them are assertions, which a release build turns into
// assumptions of the optimiser:
// - a table's "[" or "[[" followed by what starts no key, "[)";
// - a "}" where a list expects a value, "[}";
// - a date followed by "T" and no digit, "1979-05-27T:", and a date, a
//   blank and one digit, "1979-05-27 1 ".
// A lathe file has no dates or times, so a bare value holding a ":", or a
// "-" but at its start or after an exponent's "e", is refused whole, as
// are the control characters that TOML allows nowhere. A bare value runs
// on through quotes and brackets as toml++ reads it ("0\"28-55-5= 2" is
// one), so a quote within one is refused too.
class Shape {
 public:
  // Takes the character text[k], outside strings and comments; false with
  // what is wrong in `what`.
  bool step(std::string_view text, std::size_t k) {
    const char c = text[k];
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t' && c != '\n' && c != '\r') || u == 0x7f) {
      return fail("a control character outside quotes");
    }
    if (c == '\n') {
      if (nest_.empty()) {  // a new line at the top: a key, a header or nothing
        key_ = true;
        started_ = false;
        header_ = false;
        depth_ = tabledepth_;
      }
      token_ = 0;
      return true;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      token_ = 0;
      return true;
    }
    if (header_) return headerstep(c);
    if (key_) return keystep(text, k);
    return valuestep(c);
  }

  // A string begins: a key's part, or a value.
  bool quoted() {
    if (!key_ && token_ > 0) return fail("a quote within a value that is not in quotes");
    return !key_ || started_ || begin();
  }

  const char *what() const { return what_; }

 private:
  bool fail(const char *what) {
    what_ = what;
    return false;
  }

  bool deeper() {
    return ++depth_ <= maxdepth || fail("keys, tables and lists nested more than 16 deep");
  }

  // A key's first part.
  bool begin() {
    started_ = true;
    depth_ = nest_.empty() ? tabledepth_ : nest_.back().depth + 1;
    return deeper();
  }

  bool headerstep(char c) {
    if (c == '.') return deeper();
    if (c == ']') {
      header_ = false;
      key_ = false;
      tabledepth_ = depth_;
    }
    return true;
  }

  bool keystep(std::string_view text, std::size_t k) {
    const char c = text[k];
    if (!started_ && nest_.empty() && c == '[') {
      // A table's header: its name must follow the brackets.
      std::size_t n = k + 1;
      if (n < text.size() && text[n] == '[') ++n;
      while (n < text.size() && (text[n] == ' ' || text[n] == '\t')) ++n;
      if (n < text.size() && !barekey(text[n]) && text[n] != '"' && text[n] != '\'' &&
          text[n] != ']') {
        return fail("a table's name must follow its '['");
      }
      header_ = true;
      started_ = true;
      depth_ = 0;
      return deeper();
    }
    if (!started_ && c == '}' && !nest_.empty() && nest_.back().table) return close();
    if (!started_ && !begin()) return false;
    if (c == '.') return deeper();
    if (c == '=') {
      key_ = false;
      token_ = 0;
    }
    return true;
  }

  // toml++ reads a bare value, a number or a word, up to a blank, a line
  // end, a ',', a ']', a '}' or a '#': whatever else stands between them,
  // brackets and quotes too, is part of it.
  bool valuestep(char c) {
    if (token_ > 0 && (c == ',' || c == ']' || c == '}')) token_ = 0;
    if (token_ == 0) {
      switch (c) {
        case '[':
        case '{':
          nest_.push_back(Open{depth_, c == '{'});
          if (!deeper()) return false;
          if (c == '{') {
            key_ = true;
            started_ = false;
          }
          return true;
        case ']':
        case '}':
          if (nest_.empty()) return true;  // toml++ says what is wrong
          if (c == '}' && !nest_.back().table) return fail("a '}' inside a list, which ']' ends");
          if ((c == '}') != nest_.back().table) return true;  // toml++ says what is wrong
          return close();
        case ',':
          if (!nest_.empty() && nest_.back().table) {
            key_ = true;
            started_ = false;
          }
          return true;
        default: break;
      }
    }
    ++token_;
    if (c == ':' || (c == '-' && token_ > 1 && prev_ != 'e' && prev_ != 'E')) {
      return fail("a date or a time, which a lathe file has none of");
    }
    prev_ = c;
    return true;
  }

  // The list or inline table that ends here.
  bool close() {
    depth_ = nest_.back().depth;
    nest_.pop_back();
    key_ = false;
    token_ = 0;
    return true;
  }

  // An open list or inline table, and the depth of the key it is the value of.
  struct Open {
    int depth;
    bool table;
  };
  std::vector<Open> nest_;
  bool key_ = true;       // a key is due or being read
  bool started_ = false;  // and has begun
  bool header_ = false;   // a table's header is being read
  int depth_ = 0;         // of the key's part, the value or the list's items at hand
  int tabledepth_ = 0;    // of the table the top-level keys go into
  int token_ = 0;         // characters of the bare value at hand
  char prev_ = 0;         // its character before
  const char *what_ = "";
};

// The lathe file in ASCII alone, for toml++: its tests of a code point for
// Unicode whitespace reach an unreachable branch for many characters
// (U+00A1 to U+0499, U+2014, U+FB26 and others), and it makes them in
// places a file cannot keep them from, such as after a line-ending
// backslash or while it scans a malformed value. Every character beyond
// ASCII in a string becomes its escape, \u00FC, a literal string holding
// one becoming the basic string of the same text; in a comment it becomes
// "?"; anywhere else it is a fault, as TOML has it. Lines stay as they
// are, so toml++'s lines are the file's. False with the fault in
// `problem`.
class Ascii {
 public:
  explicit Ascii(std::string_view text) : text_(text) {}

  // The line of the first string that the text does not close, 0 for none.
  long unclosed() const { return unclosed_; }

  bool convert(std::string &out, Problem &problem) {
    // A byte order mark, as Windows' editors write it, is no character.
    if (text_.substr(0, 3) == "\xef\xbb\xbf") k_ = 3;
    while (k_ < text_.size()) {
      const char c = text_[k_];
      bool ok = true;
      if (broken_) {
        rest(out);
      } else if (c == '#') {
        ok = comment(out);
      } else if (c == '"') {
        ok = shape_.quoted() ? basic(out) : fail(shape_.what());
      } else if (c == '\'') {
        ok = shape_.quoted() ? literal(out) : fail(shape_.what());
      } else if (static_cast<unsigned char>(c) >= 0x80) {
        ok = fail("a character beyond ASCII outside quotes and comments");
      } else if (!shape_.step(text_, k_)) {
        ok = fail(shape_.what());
      } else {
        copy(out);
      }
      if (!ok) {
        problem = problem_;
        return false;
      }
    }
    return true;
  }

 private:
  bool at(std::string_view s) const { return text_.substr(k_, s.size()) == s; }
  bool ascii() const { return static_cast<unsigned char>(text_[k_]) < 0x80; }

  bool fail(const char *what) {
    problem_ = Problem{line_, "", what};
    return false;
  }

  // The byte at k_, as it is.
  void copy(std::string &out) {
    if (text_[k_] == '\n') ++line_;
    out += text_[k_++];
  }

  // The character beyond ASCII at k_, through `put`.
  template <class Put>
  bool beyond(Put put) {
    char32_t cp = 0;
    std::size_t size = 0;
    if (!codepoint(text_, k_, cp, size)) return fail("a byte that is not UTF-8 text");
    put(cp);
    k_ += size;
    return true;
  }

  static void escape(std::string &out, char32_t cp) {
    char e[12];
    (void)std::snprintf(e, sizeof e, cp > 0xffff ? "\\U%08X" : "\\u%04X",
                        static_cast<unsigned>(cp));
    out += e;
  }

  bool comment(std::string &out) {
    while (k_ < text_.size() && text_[k_] != '\n') {
      if (ascii()) {
        copy(out);
      } else if (!beyond([&](char32_t) { out += '?'; })) {
        return false;
      }
    }
    return true;
  }

  // A basic string, one line or many, from its opening quote to its
  // closing one (with the quotes that may stand before the closing three).
  bool basic(std::string &out) {
    const bool many = at("\"\"\"");
    const std::size_t open = many ? 3 : 1;
    out.append(text_.substr(k_, open));
    k_ += open;
    if (many && text_.find("\"\"\"", k_) == std::string_view::npos && unclosed_ == 0) {
      unclosed_ = line_;
    }
    while (k_ < text_.size()) {
      const char c = text_[k_];
      if (c == '"' && (!many || at("\"\"\""))) {
        while (k_ < text_.size() && text_[k_] == '"') copy(out);
        return true;
      }
      if (c == '\n' && !many) return broken();
      if (c == '\\') {
        copy(out);
        if (k_ >= text_.size()) return true;
        if (text_[k_] == '\n' && !many) return broken();
        // An escape of a character beyond ASCII is none: toml++ says so.
        if (!ascii()) {
          if (!beyond([&](char32_t) { out += '?'; })) return false;
          continue;
        }
        copy(out);
      } else if (ascii()) {
        copy(out);
      } else if (!beyond([&](char32_t cp) { escape(out, cp); })) {
        return false;
      }
    }
    return true;
  }

  // A literal string: as it is in ASCII; else the basic string of its
  // text, which escapes its backslashes and quotes too.
  bool literal(std::string &out) {
    const bool many = at("\'\'\'");
    const std::size_t open = many ? 3 : 1;
    if (many && text_.find("\'\'\'", k_ + 3) == std::string_view::npos && unclosed_ == 0) {
      unclosed_ = line_;
    }
    std::size_t end = k_ + open;
    bool plain = true;
    while (end < text_.size() &&
           !(many ? text_.substr(end, 3) == "\'\'\'" : text_[end] == '\'' || text_[end] == '\n')) {
      plain = plain && static_cast<unsigned char>(text_[end]) < 0x80;
      ++end;
    }
    const bool closed = end < text_.size() && (many || text_[end] == '\'');
    // The quotes that may stand before the closing three are the text's.
    std::size_t quotes = 0;
    while (many && end + 3 + quotes < text_.size() && text_[end + 3 + quotes] == '\'' &&
           quotes < 2) {
      ++quotes;
    }
    if (plain) {
      while (k_ < end + quotes) copy(out);
    } else {
      out += many ? "\"\"\"" : "\"";
      k_ += open;
      while (k_ < end + quotes) {
        const char c = text_[k_];
        if (c == '\\' || c == '"') {
          out += '\\';
          copy(out);
        } else if (ascii()) {
          copy(out);
        } else if (!beyond([&](char32_t cp) { escape(out, cp); })) {
          return false;
        }
      }
      if (k_ < text_.size() && text_[k_] == '\'') {
        out += many ? "\"\"\"" : "\"";
        k_ += open;
        while (many && k_ < text_.size() && text_[k_] == '\'') copy(out);
        return true;
      }
    }
    // The closing quotes, or the line end or end of text toml++ complains of.
    while (k_ < text_.size() && text_[k_] == '\'' && k_ < end + quotes + open) copy(out);
    if (!many && !closed) return broken();
    // Quotes beyond the two that the text may end with open nothing: toml++
    // refuses them as they are.
    while (many && k_ < text_.size() && text_[k_] == '\'') copy(out);
    return true;
  }

  // A one-line string that its line does not close: toml++ stops there,
  // so what follows is copied for it, each character beyond ASCII as "?",
  // and the fault is toml++'s, on the same line as an ASCII file's.
  bool broken() {
    if (!broken_) unclosed_ = line_;
    broken_ = true;
    return true;
  }

  void rest(std::string &out) {
    if (ascii()) {
      copy(out);
    } else {
      out += '?';
      ++k_;
    }
  }

  std::string_view text_;
  std::size_t k_ = 0;
  long line_ = 1;
  long unclosed_ = 0;
  Shape shape_;
  bool broken_ = false;
  Problem problem_{0, "", ""};
};

}  // namespace

bool readlathe(std::string_view text, Lathe &lathe, Problem &problem) {
  std::string ascii;
  ascii.reserve(text.size());
  Ascii converter(text);
  if (!converter.convert(ascii, problem)) return false;
  toml::parse_result parsed = toml::parse(ascii);
  if (!parsed) {
    const toml::parse_error &e = parsed.error();
    problem = Problem{lineof(e.source()), "", std::string(e.description())};
    // toml++ tells of the control character or the end it met instead.
    const long open = converter.unclosed();
    if (open > 0 && open <= problem.line) {
      problem = Problem{open, "", "the string on this line has no closing quote"};
    }
    return false;
  }
  Lathe read;
  Fault fault;
  Reader reader(read, fault);
  if (!reader.top(parsed.table())) {
    problem = fault.problem;
    return false;
  }
  lathe = std::move(read);
  return true;
}

std::string problemline(std::string_view file, const Problem &p) {
  std::string line(file);
  if (p.line > 0) line += ":" + std::to_string(p.line);
  line += ": ";
  if (!p.key.empty()) line += p.key + ": ";
  return line + p.what + "\n";
}

}  // namespace lathe
