// The browser page's calls into the calculator. The page keeps one table
// (the session below) and asks for everything else afresh on each change;
// every text comes from the core, so it is the console's to the byte.
// Results travel as JSON texts that stay valid until the next call.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/core.h"
#include "json.h"
#include "lathe/lathe.h"
#include "lathe/standards.h"
#include "loaded.h"

// Tells the page's script how far a load has read, when it listens: a
// large table loads off the page's own thread and shows its progress.
EM_JS(void, dt_progress, (double done, double total), {
  if (Module['loadProgress']) Module['loadProgress'](done, total);
});

namespace {

using web::Json;

// The lines passed over that a load's result lists; the rest are counted.
// A file of nothing but such lines is millions of them, which the page
// could neither hold nor show.
constexpr std::size_t passlimit = 1000;

// Bytes read between two reports of progress.
constexpr std::size_t progressstep = std::size_t{1} << 20;

// A text's pieces, with the progress reported as they are read.
class CountedPieces final : public app::Pieces {
 public:
  CountedPieces(const char *text, std::size_t size) : pieces_(text, size), size_(size) {}
  std::size_t next(char *buf, std::size_t size) override {
    const std::size_t got = pieces_.next(buf, size);
    read_ += got;
    if (read_ >= reported_ + progressstep) {
      reported_ = read_;
      dt_progress(static_cast<double>(read_), static_cast<double>(size_));
    }
    return got;
  }

 private:
  app::TextPieces pieces_;
  std::size_t size_;
  std::size_t read_ = 0;
  std::size_t reported_ = 0;
};

// The table that the page shows, loaded from the editor's text.
struct Session {
  double tab[app::maxtab];
  std::int16_t n = 0;
  bool overflow = false;
  std::vector<std::string> remarks;    // each value's, in the table's order
  lathe::Lathe lathe;                  // the lathe file listed last
  std::vector<lathe::Thread> threads;  // and its threads
  std::string json;                    // the last result handed to the page
};

Session session;

// The name the page gives its lathe file in a fault's line.
constexpr const char *lathename = "lathe.toml";

// The largest lathe file read, as diffgears reads it, and its words for a
// larger one.
constexpr std::size_t lathemax = std::size_t{1} << 20;
constexpr const char *lathetoolarge = "larger than a lathe file can be";

// The position in the table of a match's coarse thread and of its fine
// one, as pairof orders them.
void positions(Json &j, const app::Match &m) {
  const bool swapped = session.tab[m.i] > session.tab[m.j];
  j.open('[').num(swapped ? m.j : m.i).num(swapped ? m.i : m.j).close(']');
}

// "%.3lf" of a value, as the console's report lines print numbers.
std::string fixed3(double v) {
  return app::printed("%.3lf", v);
}

// An answer field: its value (the default when it holds no number), the
// default as the console shows it, whether text without a number was
// typed, which the page marks, and the note shown beside the field: the
// console's line after the answer, or for text without a number the
// core's note that the default is used.
void field(Json &j, const char *name, const app::Question &q, const char *text, double def,
           double &value) {
  bool blank = true;
  for (const char *p = text; *p != '\0'; ++p) {
    if (*p != ' ' && *p != '\t') blank = false;
  }
  const app::Answer a = app::answer(text, q.measure, def);
  value = a.value;
  const bool number = a.how == app::Reading::plain || a.how == app::Reading::read;
  j.key(name).open('{');
  j.key("shown").str(app::shown(q, def));
  j.key("nonumber").boolean(!number && !blank);
  j.key("note").str(!number && !blank && a.note.empty() ? app::nonumbernote(q.measure, def)
                                                        : a.note);
  j.key("value").num(value);
  j.close('}');
}

// The dialogue's questions in the order it asks them, each with the id of
// the page's field that answers it (the key of that field in dt_compute).
struct Asked {
  const char *id;
  const app::Question &q;
};
const Asked asked[] = {
    {"epitch", app::ask_epitch}, {"coarse", app::ask_coarse}, {"fine", app::ask_fine},
    {"cnut", app::ask_cnut},     {"fnut", app::ask_fnut},     {"motion", app::ask_motion},
};

// The fewest digits of `v` that read back to it: a thread's pitch put
// into a field is the thread's to the last bit.
std::string digits(double v) {
  char text[40];
  for (int n = 1; n <= 17; ++n) {
    (void)std::snprintf(text, sizeof text, "%.*g", n, v);
    if (std::strtod(text, nullptr) == v) break;
  }
  return text;
}

// The lathe's lead screw as its file most likely gave it: in mm when its
// pitch in mm is a short decimal and its tpi is not, in tpi otherwise;
// "" for a gearbox that replaces it.
std::string leadscrewtext(const lathe::Lathe &l) {
  const lathe::Rational &t = l.leadscrew;
  if (t.num == 0 || t.den == 0) return "";
  const bool shorttpi = t.num < (std::uint64_t{1} << 40) && (t.num * 10000) % t.den == 0;
  const bool shortmm = t.den < (std::uint64_t{1} << 40) && (t.den * 254000) % t.num == 0;
  if (!shorttpi && shortmm) return digits(25.4 / lathe::todouble(t)) + " mm";
  return digits(lathe::todouble(t)) + " tpi";
}

// A thread of a lathe's pair: its tpi and mm per thread as the console
// prints them, its pitch in full digits, and its simplest setup: the
// train as set up ("A 80 B 60 C 40 D 50"), its tooth counts in the order
// A, B, C, D, its chart position (null without a gearbox) and whether it
// is the train the chart was made with ("fitted", the lever alone); for a
// thread of the shelf, its designation ("shelf") and no train.
void setupjson(Json &j, const char *name, const lathe::Lathe &l, const lathe::Thread &t) {
  j.key(name).open('{');
  j.key("tpi").str(fixed3(t.value)).key("mm").str(fixed3(app::mmconv(t.value)));
  j.key("value").str(digits(t.value));
  const bool shelf = t.shelf >= 0 && static_cast<std::size_t>(t.shelf) < l.shelf.size();
  j.key("shelf");
  if (shelf) {
    j.str(l.shelf[static_cast<std::size_t>(t.shelf)].designation);
  } else {
    j.null();
  }
  j.key("train").str(shelf ? "" : lathe::traintext(l, t.train));
  j.key("teeth").open('[');
  for (int k = 0; k < t.train.gears && k < 4 && !shelf; ++k) j.num(t.train.teeth[k]);
  j.close(']');
  j.key("fitted").boolean(!shelf && t.fitted);
  j.key("chart");
  const auto chart = static_cast<std::size_t>(t.train.chart);
  if (t.train.chart >= 0 && chart < l.box.labels.size()) {
    j.str(l.box.labels[chart]);
  } else {
    j.null();
  }
  j.close('}');
}

}  // namespace

namespace web {

const double *loadedtab(std::int16_t &n) {
  n = session.n;
  return session.tab;
}

const std::string &loadedtrain(double tpi) {
  static const std::string none;
  for (std::size_t k = 0; k < session.remarks.size(); ++k) {
    if (session.tab[k] == tpi && lathe::istrain(session.remarks[k])) return session.remarks[k];
  }
  return none;
}

}  // namespace web

extern "C" {

// The questions as JSON, [{"id", "label"}] in the dialogue's order: the
// page labels its fields with them.
EMSCRIPTEN_KEEPALIVE const char *dt_questions() {
  Json j;
  j.open('[');
  for (const Asked &a : asked) {
    j.open('{').key("id").str(a.id).key("label").str(a.q.label).close('}');
  }
  j.close(']');
  session.json = j.text();
  return session.json.c_str();
}

// Loads the table from the `size` bytes at `text`. Returns the JSON of what
// the page shows about it: the count line, the echo of the last value, the
// values ascending (tpi and mm per thread as the console prints them, and
// the line's remark when every remark is a lathe's train, "" otherwise:
// remarks of other kinds need not even be UTF-8), whether they are, the
// lines passed over (the first passlimit of them, then one line for the
// rest), their number and the line numbers of those listed, the line that says the start marker is
// missing (empty when there is one) and the overflow message (null when the table fits).
EMSCRIPTEN_KEEPALIVE const char *dt_load(const char *text, int size) {
  CountedPieces pieces(text, size > 0 ? static_cast<std::size_t>(size) : 0);
  std::vector<app::Passover> passed;
  std::vector<std::string> remarks;
  long more = 0;
  bool started = false;
  const auto pass = [&passed, &more](const app::Passover &p) {
    if (passed.size() < passlimit) {
      passed.push_back(p);
    } else {
      ++more;
    }
  };
  const auto keep = [&remarks](const app::Stored &v) { remarks.emplace_back(v.remark); };
  session.overflow =
      app::loadtab(pieces, session.tab, session.n, pass, keep, &started) == app::Load::overflow;
  const std::string last = session.n > 0 ? app::lastline(session.tab[session.n - 1]) : "";
  // The remarks go where sorttab's stable sort takes their values.
  const auto n = static_cast<std::size_t>(session.n);
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [](std::size_t a, std::size_t b) { return session.tab[a] < session.tab[b]; });
  session.remarks.clear();
  for (const std::size_t k : order) session.remarks.push_back(std::move(remarks[k]));
  app::sorttab(session.tab, session.n);
  const bool trains = n > 0 && std::all_of(session.remarks.begin(), session.remarks.end(),
                                           [](const std::string &r) { return lathe::istrain(r); });

  Json j;
  j.open('{');
  j.key("n").num(session.n);
  j.key("count").str(app::banner(session.n));
  j.key("last").str(last);
  j.key("trains").boolean(trains);
  j.key("passed").open('[');
  for (const app::Passover &p : passed) j.str(app::passline(p));
  if (more > 0) j.str(app::passmoreline(more));
  j.close(']');
  j.key("passovers").num(static_cast<double>(passed.size()) + static_cast<double>(more));
  j.key("lines").open('[');
  for (const app::Passover &p : passed) j.num(static_cast<double>(p.line));
  j.close(']');
  j.key("marker").str(started ? "" : app::markerline());
  j.key("overflow");
  if (session.overflow) {
    j.str(app::overflowline());
  } else {
    j.null();
  }
  j.key("values").open('[');
  for (std::int16_t k = 0; k < session.n; ++k) {
    const double v = session.tab[k];
    j.open('[').str(fixed3(v)).str(fixed3(app::mmconv(v)));
    j.str(trains ? session.remarks[static_cast<std::size_t>(k)] : "").close(']');
  }
  j.close(']');
  j.close('}');
  session.json = j.text();
  return session.json.c_str();
}

// The loaded table's values, ascending: a load run elsewhere (the page
// loads a large table in a worker) hands them to dt_settable.
EMSCRIPTEN_KEEPALIVE const double *dt_tab() {
  return session.tab;
}

// Makes the `n` values at `tab` (ascending, as dt_tab gives them) the
// table, `overflow` nonzero for a table that held more than the console
// takes.
EMSCRIPTEN_KEEPALIVE void dt_settable(const double *tab, int n, int overflow) {
  session.n = 0;
  session.remarks.clear();  // a table loaded elsewhere brings no remarks
  for (int k = 0; k < n && k < app::maxtab; ++k) session.tab[session.n++] = tab[k];
  session.overflow = overflow != 0;
}

// Works out everything below the table for the answers typed into the
// page's fields (each read as the console reads an answer): the direct-cut
// lines and the best pair for the desired pitch, the `count` best pairs,
// and the travel report for the pair ("present" false, and the refusal as
// its lines, for a pair without an effective pitch or a nut of negative
// thickness). Each field's entry holds its note. The best pair and each
// ranked row also give the table's positions of their coarse and fine
// threads (null for no pair). `pick` >= 0 makes that row of the ranked
// list the pair offered as the defaults instead of the best; `match` is
// the row whose pair the report is for (the picked one first), -1 for none.
EMSCRIPTEN_KEEPALIVE const char *dt_compute(const char *epitch_text, int count, int pick,
                                            const char *coarse_text, const char *fine_text,
                                            const char *cnut_text, const char *fnut_text,
                                            const char *motion_text) {
  Json j;
  j.open('{');
  double epitch = 0;
  field(j, "epitch", app::ask_epitch, epitch_text, app::default_epitch, epitch);
  j.key("direct").str(app::directlines(session.tab, session.n, epitch));

  const app::Match best = app::bestpair(session.tab, session.n, epitch);
  j.key("best").str(app::bestlines(session.tab, best, epitch));
  j.key("bestpair");
  if (best.i >= 0) {
    positions(j, best);
  } else {
    j.null();
  }
  const std::vector<app::Match> ranked = app::bestpairs(
      session.tab, session.n, epitch, count > 0 ? static_cast<std::size_t>(count) : 0);
  j.key("rows").open('[');
  for (const app::Match &m : ranked) {
    const app::Pair p = app::pairof(session.tab, m);
    const double e = app::effpitch(p.coarse, p.fine);
    j.open('[');
    j.str(fixed3(p.coarse)).str(fixed3(app::mmconv(p.coarse)));
    j.str(fixed3(p.fine)).str(fixed3(app::mmconv(p.fine)));
    j.str(fixed3(e)).str(fixed3(m.err)).str(fixed3(m.err / std::fabs(epitch) * 100.0));
    positions(j, m);
    j.close(']');
  }
  j.close(']');

  const bool picked = pick >= 0 && static_cast<std::size_t>(pick) < ranked.size();
  const app::Pair offered =
      app::pairof(session.tab, picked ? ranked[static_cast<std::size_t>(pick)] : best);
  j.key("pick").num(picked ? pick : (ranked.empty() ? -1 : 0));
  double coarse = 0, fine = 0, cnut = 0, fnut = 0, motion = 0;
  field(j, "coarse", app::ask_coarse, coarse_text, offered.coarse, coarse);
  field(j, "fine", app::ask_fine, fine_text, offered.fine, fine);
  field(j, "cnut", app::ask_cnut, cnut_text, app::default_cnut, cnut);
  field(j, "fnut", app::ask_fnut, fnut_text, app::default_fnut, fnut);
  field(j, "motion", app::ask_motion, motion_text, app::default_motion, motion);

  const app::Pair pair = app::ordered(coarse, fine);
  // The row of the ranked list that is the report's pair; -1 when the
  // fields hold a pair of the user's own.
  const auto same = [&pair](const app::Pair &p) {
    return p.coarse == pair.coarse && p.fine == pair.fine;
  };
  double match =
      picked && same(app::pairof(session.tab, ranked[static_cast<std::size_t>(pick)])) ? pick : -1;
  for (std::size_t k = 0; k < ranked.size() && match < 0; ++k) {
    const app::Pair p = app::pairof(session.tab, ranked[k]);
    if (same(p)) match = static_cast<double>(k);
  }
  j.key("match").num(match);
  double e = 0;
  j.key("report");
  if (!app::effective(pair, e)) {
    j.open('{').key("present").boolean(false).key("lines").str(app::refusalline()).close('}');
  } else if (cnut < 0 || fnut < 0) {
    j.open('{').key("present").boolean(false).key("lines").str(app::nutline()).close('}');
  } else {
    const app::Travel t = app::travel(pair, e, cnut, fnut, motion);
    j.open('{');
    j.key("present").boolean(true);
    j.key("lines").str(app::travellines(t));
    j.key("coarse").num(pair.coarse).key("fine").num(pair.fine);
    j.key("cnut").num(cnut).key("fnut").num(fnut).key("motion").num(motion);
    j.key("turns").num(t.turns);
    j.key("clen").num(t.clen).key("flen").num(t.flen);
    j.key("maxdist").num(t.maxdist).key("mindist").num(t.mindist);
    j.key("clen_text").str(fixed3(t.clen)).key("flen_text").str(fixed3(t.flen));
    j.key("maxdist_text").str(fixed3(t.maxdist)).key("mindist_text").str(fixed3(t.mindist));
    j.close('}');
  }
  j.close('}');
  session.json = j.text();
  return session.json.c_str();
}

// Lists the threads of the lathe file in the `size` bytes at `text`.
// Returns the JSON of what the page shows of it: its fault ("problem", the
// line the lathe's program writes for it, and the file's "line", 0 for a
// fault without one), or its threads: their number, the list's heading
// line ("head"; the lines themselves come from dt_lathelines, a few at a
// time, since a large set's 40,000 take longer to write than to find),
// whether a data file holds them ("usable") and, when none does, the line
// that says so. The threads stay for dt_lathedata and dt_lathelines.
EMSCRIPTEN_KEEPALIVE const char *dt_lathe(const char *text, int size) {
  const std::size_t bytes = size > 0 ? static_cast<std::size_t>(size) : 0;
  const bool fits = bytes <= lathemax;
  lathe::Listing l = fits ? lathe::listing(std::string_view(text, bytes), 0)
                          : lathe::Listing{false, lathe::Problem{0, "", ""}, {}, {}, "", ""};
  const bool ok = l.ok;
  const lathe::Problem &problem = l.problem;
  session.lathe = std::move(l.lathe);
  session.threads = std::move(l.threads);
  const std::size_t count = session.threads.size();
  Json j;
  j.open('{');
  j.key("ok").boolean(ok);
  j.key("problem");
  if (ok) {
    j.null();
  } else if (!fits) {
    j.str(std::string(lathename) + ": " + lathetoolarge + "\n");
  } else {
    j.str(lathe::problemline(lathename, problem));
  }
  j.key("line").num(ok ? 0 : static_cast<double>(problem.line));
  j.key("count").num(static_cast<double>(count));
  j.key("head").str(ok ? lathe::listhead(session.lathe, count) : "");
  j.key("usable").boolean(ok && count <= lathe::datamax());
  j.key("toomany");
  if (ok && count > lathe::datamax()) {
    j.str(lathe::toomanyline(count));
  } else {
    j.null();
  }
  j.close('}');
  session.json = j.text();
  return session.json.c_str();
}

// The data file of the threads that dt_lathe listed last, as JSON {"data"}:
// "" when there are none or too many. Apart from the listing, which follows
// each keystroke, since writing each thread in the fewest digits that read
// back is most of the work.
EMSCRIPTEN_KEEPALIVE const char *dt_lathedata() {
  Json j;
  j.open('{').key("data").str(lathe::datatext(session.lathe, session.threads)).close('}');
  session.json = j.text();
  return session.json.c_str();
}

// Ranks the pairs of all the threads that dt_lathe listed last for the
// answers typed into the page's fields (the desired pitch, the nuts and
// the motion, each read as the console reads an answer): the `count` best,
// by the lathe's own ranking (diffgears --pitch's). Returns the JSON of
// the lathe (its name, its lead screw, whether a gearbox drives it), the
// desired pitch as the best pair's lines print it, and the pairs, each with
// both threads and their setups, its effective pitch, its error in tpi,
// its gear changes, the lengths of its threads that the motion needs, how
// its threads nest ("" unless both are standard) and how pitch errors carry.
EMSCRIPTEN_KEEPALIVE const char *dt_lathepairs(const char *epitch_text, const char *cnut_text,
                                               const char *fnut_text, const char *motion_text,
                                               int count) {
  lathe::Ask ask{0, count > 0 ? static_cast<std::size_t>(count) : 0, 0, 0, 0};
  ask.epitch = app::answer(epitch_text, app::ask_epitch.measure, app::default_epitch).value;
  ask.cnut = app::answer(cnut_text, app::ask_cnut.measure, app::default_cnut).value;
  ask.fnut = app::answer(fnut_text, app::ask_fnut.measure, app::default_fnut).value;
  ask.motion = app::answer(motion_text, app::ask_motion.measure, app::default_motion).value;
  const lathe::Lathe &l = session.lathe;
  const std::vector<lathe::Thread> &list = session.threads;
  const std::vector<lathe::Ranked> ranked = lathe::nestedpairs(l, list, ask);
  Json j;
  j.open('{');
  j.key("lathe").open('{');
  j.key("name").str(l.name).key("leadscrew").str(leadscrewtext(l)).key("gearbox").boolean(l.hasbox);
  j.close('}');
  j.key("epitch").str(fixed3(ask.epitch));
  j.key("pairs").open('[');
  for (const lathe::Ranked &r : ranked) {
    const lathe::Thread &c = list[r.coarse];
    const lathe::Thread &f = list[r.fine];
    j.open('{');
    setupjson(j, "coarse", l, c);
    setupjson(j, "fine", l, f);
    j.key("effective").str(fixed3(app::effpitch(c.value, f.value)));
    j.key("error").str(fixed3(r.err));
    j.key("changes").num(r.changes);
    j.key("clen").str(fixed3(r.clen)).key("flen").str(fixed3(r.flen));
    // The lathe program's own words, so that the page never retypes them.
    j.key("nest").str(lathe::nestline(l, c, f));
    j.key("factors").str(lathe::factorwords(lathe::factors(c.tpi, f.tpi)));
    j.close('}');
  }
  j.close(']');
  j.close('}');
  session.json = j.text();
  return session.json.c_str();
}

// The threads that dt_lathe listed last, as they lie in memory, and the
// size of one: a listing made in a worker's module comes over to the
// page's module (the same build) as these bytes, handed to dt_latheset.
EMSCRIPTEN_KEEPALIVE const lathe::Thread *dt_lathethreads() {
  return session.threads.data();
}
EMSCRIPTEN_KEEPALIVE int dt_threadbytes() {
  return static_cast<int>(sizeof(lathe::Thread));
}

// Takes the listing of the lathe file in the `size` bytes at `text`, made
// elsewhere: its `n` threads at `threads`, dt_lathethreads' bytes. Returns
// 1, or 0 when the text is no lathe file (then nothing is kept).
EMSCRIPTEN_KEEPALIVE int dt_latheset(const char *text, int size, const lathe::Thread *threads,
                                     int n) {
  static_assert(std::is_trivially_copyable<lathe::Thread>::value,
                "a thread crosses between modules as its bytes");
  lathe::Problem problem{0, "", ""};
  session.lathe = lathe::Lathe{};
  session.threads.clear();
  const std::size_t bytes = size > 0 ? static_cast<std::size_t>(size) : 0;
  if (bytes > lathemax ||
      !lathe::readlathe(std::string_view(text, bytes), session.lathe, problem)) {
    return 0;
  }
  if (n > 0) session.threads.assign(threads, threads + n);
  return 1;
}

// The lines of the thread list from the `first` thread to before the
// `last` (each cut to the list's length), as the list writes them.
EMSCRIPTEN_KEEPALIVE const char *dt_lathelines(int first, int last) {
  const std::size_t count = session.threads.size();
  const std::size_t to = last > 0 ? std::min(static_cast<std::size_t>(last), count) : 0;
  const std::size_t from = first > 0 ? std::min(static_cast<std::size_t>(first), to) : 0;
  session.json = lathe::listlines(session.lathe, session.threads.data(), from, to);
  return session.json.c_str();
}

}  // extern "C"
