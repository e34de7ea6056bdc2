// The shop sheet's numbers: the travel report in millimetres, the travel
// per turn in micrometres, the turns in whole turns and degrees, a collar
// division's travel, the best pairs besides the chosen one, and each
// thread's gear train where the table's line gives one as its remark. The
// trains come from a load of the table's text of its own, by the same
// loader, which also gives the line numbers of the lines passed over.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/core.h"
#include "json.h"
#include "loaded.h"

namespace {

using web::Json;

struct Sheet {
  std::vector<std::pair<double, std::string>> trains;  // the values that name one, in file order
  std::string json;
};

// The line numbers of the lines passed over that a load gives: those of
// the first of them, which the page makes links.
constexpr std::size_t mostlines = 1000;

Sheet sheet;

// A tooth count of a change gear, as the lathe's sets hold them.
constexpr long least_teeth = 8;
constexpr long most_teeth = 400;

// The gear train that a value line's remark names: the remark's start when
// that is two to four tooth counts, each joined to the next by "-", "/" or
// ":" or by blanks ("80-60-40-50", "90/127", "80/60 40/50"), as the lathe's
// thread lists write them, and the remark ends there or goes on after a
// blank, a tab or ";"; "" for any other remark, so that "1/2 in coarse"
// names none.
std::string trainof(const char *piece) {
  const char *end = piece;
  (void)app::readnumber(piece, &end);
  if (end == piece) return "";
  const char *p = end;
  while (*p == ' ' || *p == '\t' || *p == ';') ++p;
  const char *first = p;
  const char *last = p;  // just past the last tooth count
  int counts = 0;
  while (*p >= '0' && *p <= '9') {
    const char *digits = p;
    long teeth = 0;
    while (*p >= '0' && *p <= '9' && p - digits < 4) teeth = teeth * 10 + (*p++ - '0');
    if ((*p >= '0' && *p <= '9') || teeth < least_teeth || teeth > most_teeth) return "";
    ++counts;
    last = p;
    const char *q = p;
    while (*q == ' ') ++q;
    if (*q == '-' || *q == '/' || *q == ':') {
      ++q;
      while (*q == ' ') ++q;
      if (*q < '0' || *q > '9') return "";
    }
    if (*q < '0' || *q > '9') break;
    p = q;
  }
  const char after = *last;
  const bool ends = after == '\0' || after == ' ' || after == '\t' || after == ';' ||
                    after == '\r' || after == '\n';
  if (!ends || counts < 2 || counts > 4) return "";
  return std::string(first, last);
}

// The pieces of a text, handed on to the loader, with the train of each
// piece that the loader stores: the loader stores a piece before it asks
// for the next one, so a count grown since the last request names the piece
// handed out then.
class Trainpieces final : public app::Pieces {
 public:
  Trainpieces(app::Pieces &in, const std::int16_t &n, std::string *trains)
      : in_(in), n_(n), trains_(trains) {}
  std::size_t next(char *buf, std::size_t size) override {
    settle();
    const std::size_t got = in_.next(buf, size);
    last_ = got != 0 ? trainof(buf) : "";
    return got;
  }
  // Takes the train of the last piece, once the loader has returned.
  void settle() {
    if (n_ > seen_ && n_ <= app::maxtab) trains_[n_ - 1] = last_;
    seen_ = n_;
  }

 private:
  app::Pieces &in_;
  const std::int16_t &n_;
  std::string *trains_;
  std::int16_t seen_ = 0;
  std::string last_;
};

// A value in printf's conversion `format`.
std::string printed(const char *format, double v) {
  char text[400];
  (void)std::snprintf(text, sizeof text, format, v);
  return text;
}

// A value with at least four significant digits, without an exponent: a
// travel of a few micrometres keeps its digits.
std::string significant(double v) {
  if (!std::isfinite(v) || v == 0) return printed("%.3f", v);
  char text[40];
  (void)std::snprintf(text, sizeof text, "%.3e", v);
  const char *e = std::strchr(text, 'e');
  const long exponent = e != nullptr ? std::strtol(e + 1, nullptr, 10) : 0;
  const int decimals = static_cast<int>(std::clamp(3 - exponent, 0L, 15L));
  char out[400];
  (void)std::snprintf(out, sizeof out, "%.*f", decimals, v);
  return out;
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

// The train of a thread of the table, "" when it is not one or has none.
const std::string &trainfor(double tpi) {
  static const std::string none;
  for (const auto &[value, train] : sheet.trains) {
    if (value == tpi) return train;
  }
  return none;
}

// A thread as the sheet shows it: tpi, mm per thread as the console prints
// them, and its train (null for none).
void thread(Json &j, const char *name, double tpi) {
  j.key(name).open('{');
  j.key("tpi").str(printed("%.3lf", tpi)).key("mm").str(printed("%.3lf", app::mmconv(tpi)));
  const std::string &train = trainfor(tpi);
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
    j.open('{').key("line").str(line);
    j.key("value").str(app::travelvalue(r, t));
    if (r.value == &app::Travel::epitch) {
      j.key("mm").str(printed("%.5f", app::mmconv(t.epitch)));
    } else if (r.value == &app::Travel::rev) {
      j.key("mm").str(printed("%.5f", mm(t.rev)));
      j.key("um").str(significant((pc::Extended(t.rev) * 25400.0).to_double()));
    } else if (r.value == &app::Travel::turns) {
      // Tenths of a degree, carried into the whole turns at 360.
      const double whole = std::trunc(std::fabs(t.turns));
      if (std::isfinite(t.turns)) {
        double tenths = std::round((pc::Extended(std::fabs(t.turns) - whole) * 3600.0).to_double());
        double turns = whole;
        if (tenths >= 3600) {
          tenths -= 3600;
          turns += 1;
        }
        j.key("whole").str(printed("%.0f", turns));
        j.key("back").boolean(t.turns < 0);
        j.key("degrees").str(printed("%.1f", tenths / 10));
      } else {
        j.key("whole").str(printed("%.0f", std::fabs(t.turns)));
        j.key("back").boolean(t.turns < 0);
      }
    } else {
      j.key("mm").str(printed("%.3f", mm(t.*r.value)));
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

// Reads the gear trains of the table in the `size` bytes at `text`, the
// table that dt_load loads from them. Returns the JSON of the line numbers
// of the lines passed over, {"passed": [...]}, in the order of dt_load's
// messages and at most mostlines of them.
EMSCRIPTEN_KEEPALIVE const char *dt_sheet_load(const char *text, int size) {
  app::TextPieces text_pieces(text, size > 0 ? static_cast<std::size_t>(size) : 0);
  double tab[app::maxtab];
  std::string trains[app::maxtab];
  std::int16_t n = 0;
  Trainpieces pieces(text_pieces, n, trains);
  Json j;
  j.open('{').key("passed").open('[');
  std::size_t lines = 0;
  (void)app::loadtab(pieces, tab, n, [&j, &lines](const app::Passover &p) {
    if (lines++ < mostlines) j.num(static_cast<double>(p.line));
  });
  pieces.settle();
  j.close(']').close('}');
  sheet.trains.clear();
  for (std::int16_t k = 0; k < n; ++k) {
    if (!trains[k].empty()) sheet.trains.emplace_back(tab[k], trains[k]);
  }
  sheet.json = j.text();
  return sheet.json.c_str();
}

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
  sheet.json = j.text();
  return sheet.json.c_str();
}

}  // extern "C"
