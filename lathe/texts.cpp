// The texts of the thread list, the data file and the pair search. The
// search, the best pair's lines and the travel report are the console's.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/core.h"
#include "lathe/lathe.h"
#include "lathe/standards.h"
#include "rational.h"

namespace lathe {

namespace {

using app::printed;

// The longest line of a data file that the console reads as one piece,
// without its line end.
constexpr std::size_t maxline = 79;

// `text` cut to `size` bytes, not within a UTF-8 character, its control
// characters made blanks: one line of text.
std::string oneline(const std::string &text, std::size_t size) {
  std::string line = text;
  for (char &c : line) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) c = ' ';
  }
  if (line.size() > size) {
    std::size_t cut = size;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xc0) == 0x80) --cut;
    line.resize(cut);
  }
  return line;
}

// A tpi as a data file's value: the fewest digits that read back to it,
// without an exponent where a plain number is as short to read.
std::string datavalue(double v) {
  char text[40];
  const bool plain = v >= 1e-4 && v < 1e17;
  for (int digits = 1; digits <= 17; ++digits) {
    (void)std::snprintf(text, sizeof text, "%.*g", digits, v);
    const bool exponent = std::string(text).find('e') != std::string::npos;
    if (std::strtod(text, nullptr) == v && !(plain && exponent)) break;
  }
  return text;
}

std::string heading(const Lathe &lathe, std::size_t count) {
  std::string n = printed("%zu thread%s", count, count == 1 ? "" : "s");
  if (lathe.gears.empty()) {
    n = printed("%zu standard thread%s", count, count == 1 ? "" : "s");
  } else if (!lathe.shelf.empty()) {
    n += printed(", %zu of them taps and dies", lathe.shelf.size());
  }
  return lathe.name.empty() ? n : oneline(lathe.name, 60) + ": " + n;
}

// A train as a data line's remark: its tooth counts in the order A, B, C,
// D joined by "-", as shop thread lists write them and the page's sheet
// reads them, "80-60-40-50", after it the gearbox position it is used with,
// "40-30 at chart 12".
std::string remarktext(const Lathe &lathe, const Train &t) {
  std::string text = std::to_string(t.teeth[0]);
  for (int k = 1; k < t.gears; ++k) text += "-" + std::to_string(t.teeth[k]);
  if (t.chart >= 0 && static_cast<std::size_t>(t.chart) < lathe.box.labels.size()) {
    text += " at chart " + lathe.box.labels[static_cast<std::size_t>(t.chart)];
  }
  return text;
}

// What sets a thread up: its train, or its designation on the shelf.
std::string setuptext(const Lathe &lathe, const Thread &t) {
  return t.shelf >= 0 ? lathe.shelf[static_cast<std::size_t>(t.shelf)].designation
                      : traintext(lathe, t.train);
}

// Said after a setup that only moves the gearbox's lever: the gears stay
// as the lathe has them.
const char *fittedtext(const Thread &t) {
  return t.fitted && t.shelf < 0 ? "  (as fitted)" : "";
}

// `text` read as the console reads an answer of measure `m`, the whole of
// it a number in one of the answer's forms, with the answer's note.
bool readanswer(std::string_view text, app::Measure m, double &v, std::string &note) {
  const std::string s(text);
  const app::Answer a = app::answer(s.c_str(), m, 0.0);
  if (a.how != app::Reading::plain && a.how != app::Reading::read) return false;
  // An argument is the number alone: no remark after it.
  if (s.find_first_not_of(" \t", a.used) != std::string::npos) return false;
  v = a.value;
  note = a.note;
  return true;
}

}  // namespace

std::string traintext(const Lathe &lathe, const Train &t) {
  std::string text;
  if (t.chart >= 0 && static_cast<std::size_t>(t.chart) < lathe.box.labels.size()) {
    text = "chart " + lathe.box.labels[static_cast<std::size_t>(t.chart)] + ", ";
  }
  if (t.gears == 2) return text + printed("A %u D %u", unsigned{t.teeth[0]}, unsigned{t.teeth[1]});
  return text + printed("A %u B %u C %u D %u", unsigned{t.teeth[0]}, unsigned{t.teeth[1]},
                        unsigned{t.teeth[2]}, unsigned{t.teeth[3]});
}

bool istrain(std::string_view text) {
  const std::string_view chart = " at chart ";
  const std::size_t at = text.find(chart);
  if (at != std::string_view::npos) {
    if (at + chart.size() == text.size()) return false;
    text = text.substr(0, at);
  }
  // The tooth counts as remarktext prints them: no sign, no leading zero.
  const auto count = [](std::string_view n) {
    if (n.empty() || n.size() > 3 || n[0] == '0') return false;
    int teeth = 0;
    for (const char c : n) {
      if (c < '0' || c > '9') return false;
      teeth = teeth * 10 + (c - '0');
    }
    return teeth >= minteeth && teeth <= maxteeth;
  };
  std::size_t counts = 0;
  for (std::size_t from = 0;; ++counts) {
    const std::size_t dash = text.find('-', from);
    if (!count(text.substr(from, dash == std::string_view::npos ? dash : dash - from))) {
      return false;
    }
    if (dash == std::string_view::npos) break;
    from = dash + 1;
  }
  return counts == 1 || counts == 3;
}

std::string listhead(const Lathe &lathe, std::size_t count) {
  return heading(lathe, count) + "\n";
}

std::string listlines(const Lathe &lathe, const Thread *threads, std::size_t first,
                      std::size_t last) {
  std::string text;
  for (std::size_t k = first; k < last; ++k) {
    const Thread &t = threads[k];
    if (t.shelf >= 0) {
      text += printed("%10.4f tpi %9.4f mm  %s\n", t.value, t.mm, shelftext(lathe, t).c_str());
      continue;
    }
    text += printed("%10.4f tpi %9.4f mm  %s  (%llu train%s)\n", t.value, t.mm,
                    traintext(lathe, t.train).c_str(), static_cast<unsigned long long>(t.trains),
                    t.trains == 1 ? "" : "s");
  }
  return text;
}

std::string listtext(const Lathe &lathe, const std::vector<Thread> &list) {
  return listhead(lathe, list.size()) + listlines(lathe, list.data(), 0, list.size());
}

std::size_t datamax() {
  return static_cast<std::size_t>(app::maxtab);
}

std::string datatext(const Lathe &lathe, const std::vector<Thread> &list) {
  if (list.size() > datamax()) return "";
  const std::string name = lathe.name.empty() ? "a lathe" : lathe.name;
  const char *made = lathe.shelf.empty()   ? ", cut by its change gears"
                     : lathe.gears.empty() ? ", its taps and dies"
                                           : ", cut by its change gears or its taps and dies";
  std::string text = oneline("Threads of " + name + made, maxline) + "\n";
  text += "STARTOFDATA\ntpi\n";
  for (const Thread &t : list) {
    // A standard thread's remark is its designation, as the shelf names it.
    const std::string remark = t.shelf >= 0
                                   ? lathe.shelf[static_cast<std::size_t>(t.shelf)].designation
                                   : remarktext(lathe, t.train);
    text += oneline(datavalue(t.value) + " ; " + remark, maxline) + "\n";
  }
  return text + "ENDOFDATA\n";
}

std::string toomanyline(std::size_t count) {
  return printed(
      "%zu threads, more than a data file's %zu: narrow them with tpi_min and tpi_max, "
      "or with stages = 1\n",
      count, datamax());
}

std::string toolongline(std::uint64_t most) {
  return printed("the lathe cuts up to %llu threads, more than a list holds (%llu)",
                 static_cast<unsigned long long>(most), static_cast<unsigned long long>(maxlist)) +
         ": narrow them with tpi_min and tpi_max, fewer chart positions or gears, or stages = 1\n";
}

std::string setupstext(const Lathe &lathe, const Thread &thread) {
  // A thread of the shelf is cut by its tap and die, not by the gears.
  if (thread.shelf >= 0) {
    return printed("%.4f tpi %.4f mm: %s, a tap and die of the shelf, no setup of the gears\n",
                   thread.value, thread.mm, setuptext(lathe, thread).c_str());
  }
  const std::vector<Setup> all = setups(lathe, thread.tpi);
  std::string text = printed("%.4f tpi %.4f mm: %zu setup%s, simplest first\n", thread.value,
                             thread.mm, all.size(), all.size() == 1 ? "" : "s");
  for (const Setup &s : all) {
    text += "  " + traintext(lathe, s.train) + (s.fitted ? "  (as fitted)" : "") + "\n";
  }
  return text;
}

std::string pairtext(const Lathe &lathe, const std::vector<Thread> &list, const Ask &ask) {
  const std::vector<Ranked> ranked = nestedpairs(lathe, list, ask);
  std::string text = heading(lathe, list.size()) + "\n";
  text += printed("\nBest pairs for %.3lf tpi:\n", ask.epitch);
  const std::size_t left = unnested(lathe);
  if (left > 0) {
    text += printed("(%zu pair%s of standard threads that do not nest %s left out)\n", left,
                    left == 1 ? "" : "s", lathe.nest == Nest::through ? "through" : "in a sleeve");
  }
  std::size_t rank = 0;
  for (const Ranked &r : ranked) {
    const Thread &c = list[r.coarse];
    const Thread &f = list[r.fine];
    // Two taps and dies change no gear: no word of gears for them.
    const std::string changes =
        c.shelf >= 0 && f.shelf >= 0
            ? ""
            : printed(", %d gear change%s", r.changes, r.changes == 1 ? "" : "s");
    text += printed("%3zu. effective pitch %.3lf tpi, error %.3lf tpi%s\n", ++rank,
                    app::effpitch(c.value, f.value), r.err, changes.c_str());
    text += printed("     coarse %10.3lf tpi = %8.3lf mm/thrd  length %7.3lf in  %s%s\n", c.value,
                    app::mmconv(c.value), r.clen, setuptext(lathe, c).c_str(), fittedtext(c));
    text += printed("     fine   %10.3lf tpi = %8.3lf mm/thrd  length %7.3lf in  %s%s\n", f.value,
                    app::mmconv(f.value), r.flen, setuptext(lathe, f).c_str(), fittedtext(f));
    const std::string nest = nestline(lathe, c, f);
    if (!nest.empty()) text += "     " + nest + "\n";
    text += "     " + factorwords(factors(c.tpi, f.tpi), ",\n     ") + "\n";
  }
  if (ranked.empty()) {
    return text + app::bestlines(nullptr, app::Match{-1, -1, 1e6}, ask.epitch);
  }
  // The best pair's lines and its travel report are the console's.
  const double tab[2] = {list[ranked.front().coarse].value, list[ranked.front().fine].value};
  const app::Match best{0, 1, ranked.front().err};
  text += app::bestlines(tab, best, ask.epitch);
  const app::Pair pair = app::pairof(tab, best);
  double e = 0.0;
  if (!app::effective(pair, e)) return text + app::refusalline();
  return text + app::travellines(app::travel(pair, e, ask.cnut, ask.fnut, ask.motion));
}

bool readpitch(std::string_view text, double &epitch, std::string *note) {
  double value = 0.0;
  std::string said;
  if (!readanswer(text, app::Measure::turn, value, said)) return false;
  if (!std::isfinite(value) || !(value > 0.0)) return false;
  epitch = value;
  if (note != nullptr) *note = said;
  return true;
}

bool readlength(std::string_view text, double &inches, std::string *note) {
  double value = 0.0;
  std::string said;
  if (!readanswer(text, app::Measure::length, value, said)) return false;
  if (!std::isfinite(value) || !(value >= 0.0)) return false;
  inches = value;
  if (note != nullptr) *note = said;
  return true;
}

Listing listing(std::string_view text, unsigned parts) {
  Listing l{false, Problem{0, "", ""}, Lathe{}, {}, "", ""};
  if (!readlathe(text, l.lathe, l.problem)) return l;
  std::uint64_t most = 0;
  if (!threads(l.lathe, l.threads, most)) {
    l.problem = Problem{0, "", toolongline(most)};
    l.problem.what.pop_back();
    l.most = most;
    return l;
  }
  l.ok = true;
  // The shelf's standard threads among them.
  if (!l.lathe.shelf.empty()) l.threads = allthreads(l.lathe);
  if ((parts & listpart) != 0) l.list = listtext(l.lathe, l.threads);
  if ((parts & datapart) != 0) l.data = datatext(l.lathe, l.threads);
  return l;
}

}  // namespace lathe
