// The shop sheet's numbers: the travel report in millimetres, the travel
// per turn in micrometres, the turns in whole turns and degrees, a collar
// division's travel, the best pairs besides the chosen one, and each
// thread's gear train where the table's line gives one as its remark (the
// remarks that the page's load kept).
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/core.h"
#include "json.h"
#include "loaded.h"

namespace {

using web::Json;

// The last result handed to the page.
std::string json;

using app::printed;

// A value with at least four significant digits, without an exponent: a
// travel of a few micrometres keeps its digits.
std::string significant(double v) {
  if (!std::isfinite(v) || v == 0) return printed("%.3f", v);
  const std::string text = printed("%.3e", v);
  const std::size_t e = text.find('e');
  const long exponent = e != std::string::npos ? std::strtol(text.c_str() + e + 1, nullptr, 10) : 0;
  const int decimals = static_cast<int>(std::clamp(3 - exponent, 0L, 15L));
  return printed("%.*f", decimals, v);
}

// Inches to millimetres, rounded once.
double mm(double inches) {
  return (pc::Extended(inches) * 25.4).to_double();
}

// The collar's divisions typed: a whole number from 1 to 100000 that the
// text starts with, read as a data line's number is; 100 for any other
// text. A count of divisions has no units to convert.
constexpr double default_collar = 100;
double divisions(const char *text, bool &typed) {
  const char *end = text;
  const double v = app::readnumber(text, &end);
  typed = end != text && v >= 1 && v <= 100000 && v == std::floor(v);
  return typed ? v : default_collar;
}

// A thread as the sheet shows it: tpi, mm per thread as the console prints
// them, and its train (null for none).
void thread(Json &j, const char *name, double tpi) {
  j.key(name).open('{');
  j.key("tpi").str(printed("%.3lf", tpi)).key("mm").str(printed("%.3lf", app::mmconv(tpi)));
  const std::string &train = web::loadedtrain(tpi);
  j.key("train");
  if (train.empty()) {
    j.null();
  } else {
    j.str(train);
  }
  j.close('}');
}

// A length in inches as the console shows a default, and in millimetres.
void length(Json &j, const char *name, const app::Question &q, double inches) {
  j.key(name).open('{');
  j.key("in").str(app::shown(q, inches)).key("mm").str(printed("%.3f", mm(inches)));
  j.close('}');
}

// The report's rows with their values in millimetres, the turns as whole
// turns and degrees, and one division of the collar.
void report(Json &j, const app::Travel &t, double collar) {
  j.key("rows").open('[');
  for (const app::Travelrow &r : app::travelrows) {
    std::string line = app::travelline(r, t);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    const double v = t.*r.value;
    j.open('{').key("line").str(line);
    j.key("label").str(r.label);
    j.key("value").str(app::travelvalue(r, t));
    j.key("unit").str(r.unit == app::Rowunit::turns ? "turns" : app::unitword(r.unit));
    switch (r.unit) {
      case app::Rowunit::tpi:  // per turn
        j.key("mm").str(printed("%.*f", r.mmdecimals, app::mmconv(v)));
        break;
      case app::Rowunit::in:
        j.key("mm").str(printed("%.*f", r.mmdecimals, mm(v)));
        if (r.micrometres) j.key("um").str(significant((pc::Extended(v) * 25400.0).to_double()));
        break;
      case app::Rowunit::mm:
        j.key("mm").str(printed("%.*f", r.mmdecimals, v));
        if (r.micrometres) j.key("um").str(significant((pc::Extended(v) * 1000.0).to_double()));
        break;
      case app::Rowunit::turns: {
        // Tenths of a degree, carried into the whole turns at 360.
        const double whole = std::trunc(std::fabs(v));
        if (std::isfinite(v)) {
          double tenths = std::round((pc::Extended(std::fabs(v) - whole) * 3600.0).to_double());
          double turns = whole;
          if (tenths >= 3600) {
            tenths -= 3600;
            turns += 1;
          }
          j.key("whole").str(printed("%.0f", turns));
          j.key("back").boolean(v < 0);
          j.key("degrees").str(printed("%.1f", tenths / 10));
        } else {
          j.key("whole").str(printed("%.0f", std::fabs(v)));
          j.key("back").boolean(v < 0);
        }
        break;
      }
    }
    j.close('}');
  }
  j.close(']');
  const double division = (pc::Extended(t.rev) / collar).to_double();
  j.key("collar").open('{');
  j.key("divisions").str(printed("%.0f", collar));
  j.key("in").str(significant(division));
  j.key("um").str(significant((pc::Extended(division) * 25400.0).to_double()));
  j.close('}');
}

}  // namespace

extern "C" {

// The sheet for the report's values (dt_compute's `report`, NaN for a value
// JSON cannot hold) and the desired pitch: that pitch as the best pair's
// lines print it, the pair with its trains, the
// nuts and the motion in inches and millimetres, the report's rows with
// their values in millimetres ("present" false for a pair without an
// effective pitch; the page's report may refuse more), a
// division of a collar of the divisions that `collar_text` names, and the
// three best pairs of the ranked list besides the report's.
EMSCRIPTEN_KEEPALIVE const char *dt_sheet(double epitch, double coarse, double fine, double cnut,
                                          double fnut, double motion, const char *collar_text) {
  Json j;
  j.open('{');
  j.key("epitch").str(printed("%.3lf", epitch));
  const app::Pair pair = app::ordered(coarse, fine);
  thread(j, "coarse", pair.coarse);
  thread(j, "fine", pair.fine);
  length(j, "cnut", app::ask_cnut, cnut);
  length(j, "fnut", app::ask_fnut, fnut);
  length(j, "motion", app::ask_motion, motion);
  bool typed = false;
  const double collar = divisions(collar_text, typed);
  j.key("collar_typed").boolean(typed);
  double e = 0;
  const bool present = app::effective(pair, e);
  j.key("present").boolean(present);
  if (present) report(j, app::travel(pair, e, cnut, fnut, motion), collar);

  j.key("others").open('[');
  std::int16_t n = 0;
  const double *tab = web::loadedtab(n);
  const std::vector<app::Match> ranked = app::bestpairs(tab, n, epitch, 4);
  int shown = 0;
  for (const app::Match &m : ranked) {
    const app::Pair p = app::pairof(tab, m);
    if ((p.coarse == pair.coarse && p.fine == pair.fine) || shown == 3) continue;
    ++shown;
    j.open('{');
    thread(j, "coarse", p.coarse);
    thread(j, "fine", p.fine);
    j.key("effective").str(printed("%.3lf", app::effpitch(p.coarse, p.fine)));
    j.key("error").str(printed("%.3lf", m.err));
    j.close('}');
  }
  j.close(']');
  j.close('}');
  json = j.text();
  return json.c_str();
}

}  // extern "C"
