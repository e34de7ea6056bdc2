// The thread list and the pair search as one JSON document: the form a
// script reads, the same values as the texts, each number in the fewest
// digits that read back to the same double.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/core.h"
#include "lathe/lathe.h"
#include "lathe/standards.h"
#include "rational.h"

namespace lathe {

namespace {

// `text` as a JSON string: quotes, backslashes and control characters
// escaped; other bytes, UTF-8 included, as they are.
std::string quoted(const std::string &text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20 || b == 0x7f) {
      char esc[8];
      (void)std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(b));
      out += esc;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A number as JSON has it, null for what is not finite: the fewest
// significant digits that read back to `v`, in plain decimals between
// 1e-7 and 1e21 (20, not 2e+01), where a reader's eye expects them.
std::string number(double v) {
  if (!std::isfinite(v)) return "null";
  char text[40];
  int digits = 1;
  for (; digits < 17; ++digits) {
    (void)std::snprintf(text, sizeof text, "%.*e", digits - 1, v);
    if (std::strtod(text, nullptr) == v) break;
  }
  (void)std::snprintf(text, sizeof text, "%.*e", digits - 1, v);
  const std::string e = text;
  const std::size_t at = e.find('e');
  const auto exp = static_cast<int>(std::strtol(e.c_str() + at + 1, nullptr, 10));
  if (v == 0.0 || exp < -7 || exp >= 21) return shortest(v);
  std::string mantissa;
  for (std::size_t k = 0; k < at; ++k) {
    if (e[k] >= '0' && e[k] <= '9') mantissa += e[k];
  }
  std::string out = v < 0.0 ? "-" : "";
  if (exp < 0) {
    out += "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + mantissa;
  } else if (static_cast<std::size_t>(exp) + 1 >= mantissa.size()) {
    out += mantissa + std::string(static_cast<std::size_t>(exp) + 1 - mantissa.size(), '0');
  } else {
    const auto point = static_cast<std::size_t>(exp) + 1;
    out += mantissa.substr(0, point) + "." + mantissa.substr(point);
  }
  return out;
}

std::string fraction(const Rational &r) {
  return quoted(std::to_string(r.num) + "/" + std::to_string(r.den));
}

std::string threadjson(const Lathe &lathe, const Thread &t) {
  const Train &tr = t.train;
  std::string chart = "null";
  if (tr.chart >= 0 && static_cast<std::size_t>(tr.chart) < lathe.box.labels.size()) {
    chart = quoted(lathe.box.labels[static_cast<std::size_t>(tr.chart)]);
  }
  std::string gears;
  for (int k = 0; k < tr.gears && k < 4; ++k) {
    gears += (k > 0 ? ", " : "") + std::to_string(tr.teeth[k]);
  }
  // A standard thread: its designation as the shelf names it, and its
  // major diameter.
  std::string standard;
  if (const Standard *s = standardof(lathe, t)) {
    standard =
        ", \"designation\": " + quoted(lathe.shelf[static_cast<std::size_t>(t.shelf)].designation) +
        ", \"diameter_mm\": " + number(s->majormm);
  }
  return "{\"tpi\": " + number(t.value) + ", \"mm\": " + number(t.mm) +
         ", \"exact\": " + fraction(t.tpi) + standard + ", \"setup\": {\"chart\": " + chart +
         ", \"gears\": [" + gears + "], \"fitted\": " + (t.fitted ? "true" : "false") +
         "}, \"setups\": " + std::to_string(t.trains) + "}";
}

std::string threadsjson(const Lathe &lathe, const std::vector<Thread> &list) {
  std::string text = "  \"threads\": [";
  for (std::size_t k = 0; k < list.size(); ++k) {
    text += (k > 0 ? ",\n    " : "\n    ") + threadjson(lathe, list[k]);
  }
  return text + (list.empty() ? "]" : "\n  ]");
}

// A pair's clearance or wall, when both threads are standard and nesting
// is asked for, and how a pitch error in each thread carries into the
// travel.
std::string pairextras(const Lathe &lathe, const Thread &c, const Thread &f) {
  std::string text;
  const Standard *sc = standardof(lathe, c);
  const Standard *sf = standardof(lathe, f);
  if (sc != nullptr && sf != nullptr && lathe.nest != Nest::none) {
    text += ", \"clearance_mm\": " + number(fit(*sc, *sf, lathe.nest, lathe.nestleast).mm);
  }
  const Factors k = factors(c.tpi, f.tpi);
  return text + ", \"factors\": {\"coarse\": " + number(k.coarse) +
         ", \"fine\": " + number(k.fine) + "}";
}

std::string pairobject(const Lathe &lathe, const std::vector<Thread> &list, const Ranked &r) {
  const Thread &c = list[r.coarse];
  const Thread &f = list[r.fine];
  return "{\"coarse\": " + threadjson(lathe, c) + ",\n     \"fine\": " + threadjson(lathe, f) +
         ",\n     \"effective_tpi\": " + number(app::effpitch(c.value, f.value)) +
         ", \"effective_exact\": " + quoted(effectivetext(c.tpi, f.tpi)) +
         ", \"error_tpi\": " + number(r.err) + ", \"changes\": " + std::to_string(r.changes) +
         ", \"coarse_length_in\": " + number(r.clen) + ", \"fine_length_in\": " + number(r.flen) +
         pairextras(lathe, c, f) + "}";
}

}  // namespace

std::string buyjson(const Lathe &lathe, const std::vector<Thread> &list, const Ask &ask) {
  std::string text = pairjson(lathe, list, ask);
  const std::vector<Addition> best = additions(lathe, list, ask, 5);
  std::string buy = ",\n  \"buy\": [";
  for (std::size_t k = 0; k < best.size(); ++k) {
    const Addition &a = best[k];
    buy += k > 0 ? ",\n    " : "\n    ";
    buy += a.thread == nullptr ? "{\"gear\": " + std::to_string(a.gear)
                               : "{\"thread\": " + quoted(a.thread->designation);
    buy += ", \"error_tpi\": " + number(a.pair.err) +
           ",\n     \"pair\": " + pairobject(a.lathe, a.list, a.pair) + "}";
  }
  buy += best.empty() ? "]" : "\n  ]";
  // Before the document's closing brace.
  text.insert(text.size() - 2, buy);
  return text;
}

std::string listjson(const Lathe &lathe, const std::vector<Thread> &list) {
  return "{\n  \"lathe\": " + quoted(lathe.name) + ",\n" + threadsjson(lathe, list) + "\n}\n";
}

std::string pairjson(const Lathe &lathe, const std::vector<Thread> &list, const Ask &ask) {
  const std::vector<Ranked> ranked = nestedpairs(lathe, list, ask);
  std::string text = "{\n  \"lathe\": " + quoted(lathe.name) +
                     ",\n  \"pitch_tpi\": " + number(ask.epitch) + ",\n" +
                     threadsjson(lathe, list) + ",\n  \"pairs\": [";
  for (std::size_t k = 0; k < ranked.size(); ++k) {
    text += k > 0 ? ",\n    " : "\n    ";
    text += pairobject(lathe, list, ranked[k]);
  }
  text += ranked.empty() ? "],\n" : "\n  ],\n";
  std::string report = "null";
  if (!ranked.empty()) {
    const app::Pair pair{list[ranked.front().coarse].value, list[ranked.front().fine].value};
    double e = 0.0;
    if (app::effective(pair, e)) {
      const app::Travel t = app::travel(pair, e, ask.cnut, ask.fnut, ask.motion);
      report = "{\"effective_tpi\": " + number(t.epitch) + ", \"revolution_in\": " + number(t.rev) +
               ", \"turns\": " + number(t.turns) + ", \"coarse_length_in\": " + number(t.clen) +
               ", \"fine_length_in\": " + number(t.flen) +
               ", \"max_distance_in\": " + number(t.maxdist) +
               ", \"min_distance_in\": " + number(t.mindist) + "}";
    }
  }
  return text + "  \"report\": " + report + "\n}\n";
}

}  // namespace lathe
