// The core in memory against the console: the pieces of a text against
// rdpiece, the loader on a text against the same on a file, the whole
// dialogue against shell::run, and the ranked list against a sort of every
// pair, on fixed and random inputs.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/answer.h"
#include "app/converse.h"
#include "app/lines.h"
#include "app/load.h"
#include "app/pieces.h"
#include "app/report.h"
#include "app/search.h"
#include "app/table.h"
#include "app/text.h"
#include "capture.h"
#include "failing_bytes.h"
#include "loaded.h"
#include "pc/file.h"
#include "shell/run.h"
#include "tio/tio.h"

namespace {

using namespace std::string_literals;

// Data files that probe the piece and line rules, and the loader's.
const std::string files[] = {
    "",
    "STARTOFDATA\n10\n11\n12\nENDOFDATA\n",
    "STARTOFDATA\r\n10\r\n11\r12\r\r\n\r",
    "STARTOFDATA\n10\n\x1a"
    "11\n",
    "STARTOFDATA\n1\0 2\n3\n"s,
    "STARTOFDATA\n" + std::string(200, '7') + "\n" + std::string(79, ' ') + "\r\n5\n",
    "STARTOFDATA\n;" + std::string(300, 'x') + "\nabc\n0\n1e999\nmm\n0\n1e-320\n1.5\ntpi\n8\n",
    "remark\nSTARTOFDATA\nENDOFDATA\n10\n",
    "STARTOFDATA\n" + std::string(78, ' ') + "\r\n\r\n9\n",
};

// A random data file: markers, units, comments, numbers good and bad,
// long lines, and the bytes that the reading treats specially.
std::string randomfile(std::mt19937 &gen) {
  const char *words[] = {"STARTOFDATA", "ENDOFDATA", "tpi",       "mm",       "; remark", "",
                         "  12.5 ; x",  "0",         "1e999",     "-1e999",   "abc",      "1e-400",
                         "8",           "10",        "11.5 pipe", "4.9e-324", "1D2",      ".5",
                         "-3",          "0.75",      "1.25",      "\t20\t;",  "\x80\xff"};
  const char *ends[] = {"\n", "\n", "\n", "\r\n", "\r"};
  std::uniform_int_distribution<int> lines(0, 40), pick(0, std::size(words) - 1),
      end(0, std::size(ends) - 1), odd(0, 30), len(60, 200);
  std::string file;
  if (odd(gen) < 10) file += "STARTOFDATA\n";
  for (int k = lines(gen); k > 0; --k) {
    const int roll = odd(gen);
    if (roll == 0) {
      file += std::string(static_cast<std::size_t>(len(gen)), '9');
    } else if (roll == 1) {
      file += std::string(static_cast<std::size_t>(len(gen)), ' ') + "7";
    } else if (roll == 2) {
      file += '\0';
    } else if (roll == 3 && odd(gen) == 0) {
      file += '\x1a';
    } else {
      file += words[pick(gen)];
    }
    file += ends[end(gen)];
  }
  if (odd(gen) == 0) file += "STARTOFDATA\n" + std::string(405 * 3, '\0');
  if (odd(gen) == 1) {
    for (int k = 0; k < 402; ++k) file += std::to_string(k + 1) + "\n";
  }
  return file;
}

std::FILE *fileof(const std::string &bytes) {
  std::FILE *f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

std::vector<std::string> piecesof(app::Pieces &in, std::size_t size) {
  std::vector<std::string> pieces;
  std::vector<char> buf(size + 1, '\x55');
  for (std::size_t n; (n = in.next(buf.data(), size)) != 0 && pieces.size() < 100000;) {
    pieces.emplace_back(buf.data(), n);
  }
  return pieces;
}

TEST(TextPieces, SameAsReadingTheFile) {
  std::mt19937 gen(4711);
  std::vector<std::string> texts(std::begin(files), std::end(files));
  for (int k = 0; k < 300; ++k) texts.push_back(randomfile(gen));
  for (const std::string &text : texts) {
    for (const std::size_t size : {1, 2, 3, 7, 81}) {
      SCOPED_TRACE(testing::Message() << "piece size " << size << ", file "
                                      << testing::PrintToString(text.substr(0, 60)));
      std::FILE *f = fileof(text);
      app::FileBytes bytes(f);
      app::FilePieces file(bytes);
      app::TextPieces memory(text.data(), text.size());
      EXPECT_EQ(piecesof(memory, size), piecesof(file, size));
      std::fclose(f);
    }
    if (HasFailure()) return;
  }
}

TEST(Loadtab, SameOnTheTextAsOnTheFile) {
  std::mt19937 gen(1789);
  std::vector<std::string> texts(std::begin(files), std::end(files));
  for (int k = 0; k < 400; ++k) texts.push_back(randomfile(gen));
  for (const std::string &text : texts) {
    SCOPED_TRACE(testing::PrintToString(text.substr(0, 80)));
    std::FILE *f = fileof(text);
    app::FileBytes bytes(f);
    app::FilePieces file(bytes);
    const testing_support::Loaded want = testing_support::loaded(file);
    std::fclose(f);

    app::TextPieces in(text.data(), text.size());
    const testing_support::Loaded got = testing_support::loaded(in);
    EXPECT_EQ(got.status, want.status);
    EXPECT_EQ(got.values, want.values);
    EXPECT_EQ(got.said, want.said);
    if (HasFailure()) return;
  }
}

// Each value stored is told with its line and remark, and only those: the
// lines passed over and the remarks outside the data section are not, and
// the callback changes nothing of what the load stores or passes over.
TEST(Loadtab, TellsEachValueWithItsLineAndRemark) {
  struct Case {
    const char *text;
    std::vector<std::string> want;  // "line value remark"
  };
  const std::string longfile =
      "STARTOFDATA\n12 ; " + std::string(100, 'x') + "\n14 z\nENDOFDATA\n15\n";
  const Case cases[] = {
      {"11 ; before\nSTARTOFDATA\n10\n11 ; 80-50-50-55\n\t12\t40-40 at chart A3 \n",
       {"3 10 ", "4 11 80-50-50-55", "5 12 40-40 at chart A3"}},
      {"STARTOFDATA\r\n; comment\r\nnone\r\n0\r\n1,5 x\r\n13x;;; y\r\nmm\r\n1 metric\r\n",
       {"6 13 y", "8 25.4 metric"}},
      {longfile.c_str(), {"2 12 " + std::string(75, 'x'), "3 14 z"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    app::TextPieces plain(c.text, std::strlen(c.text));
    const testing_support::Loaded want = testing_support::loaded(plain);
    app::TextPieces in(c.text, std::strlen(c.text));
    double tab[app::maxtab];
    std::int16_t n = -1;
    std::string said;
    std::vector<std::string> told;
    const app::Load status = app::loadtab(
        in, tab, n, [&said](const app::Passover &p) { said += app::passline(p); },
        [&](const app::Stored &v) {
          EXPECT_EQ(v.value, tab[n - 1]);
          told.push_back(std::to_string(v.line) + " " + app::printed("%.15g", v.value) + " " +
                         v.remark);
        });
    EXPECT_EQ(status, want.status);
    EXPECT_EQ(std::vector<double>(tab, tab + n), want.values);
    EXPECT_EQ(said, want.said);
    EXPECT_EQ(told, c.want);
  }
}

// The lines that the console prints without a value of the run in them.
TEST(Lines, FixedTexts) {
  EXPECT_EQ(app::openline(), "FAILED TO OPEN DATA FILE: VARNOSKE.DAT\n");
  EXPECT_EQ(app::whereline("/usr/share/doc/diffthread/VARNOSKE.DAT"),
            "VARNOSKE.DAT is read from the current directory; an example is "
            "/usr/share/doc/diffthread/VARNOSKE.DAT\n");
  EXPECT_EQ(app::markerline(),
            "No line of VARNOSKE.DAT holds STARTOFDATA: put that line before the first value.\n\n");
  EXPECT_EQ(app::specialline(), "FAILED TO OPEN DATA FILE: VARNOSKE.DAT (not a regular file)\n");
  EXPECT_EQ(app::failline(EIO), "FAILED TO READ DATA FILE: VARNOSKE.DAT (Input/output error)\n");
  EXPECT_EQ(app::overflowline(), "More than maximum (400) data items in data file\n");
  EXPECT_EQ(app::passline({100002, "a pitch of 0"}),
            "Line 100002 of VARNOSKE.DAT passed over: a pitch of 0\n");
  EXPECT_EQ(app::passmoreline(523288), "\xe2\x80\xa6 and 523288 more lines passed over\n");
  EXPECT_EQ(app::passmoreline(1), "\xe2\x80\xa6 and 1 more line passed over\n");
  EXPECT_EQ(app::refusalline(), "\nThe coarse and fine pitch must be different and non-zero.\n");
  EXPECT_EQ(app::nutline(), "\nThe thickness of a nut cannot be negative.\n");
  EXPECT_EQ(app::lastline(16.933333333333334), "16.9333\n");
  EXPECT_EQ(app::banner(400),
            "DIFFERENTIAL THREAD CALCULATIONS\n\n\nNumber of data items read = 400\n\n");
}

// A text of any length, whole: about the small buffer's size and far past
// it, where a line of a huge value was once cut at 159 characters.
TEST(Text, PrintedWhole) {
  for (const std::size_t size : {0, 1, 126, 127, 128, 129, 1000}) {
    const std::string line(size, 'x');
    EXPECT_EQ(app::printed("%s\n", line.c_str()), line + "\n");
  }
  const double big = std::strtod("1e300", nullptr);  // unknown to the compiler's format checks
  const std::string huge = app::printed("Effective pitch = %.3lf tpi", big);
  EXPECT_EQ(huge.substr(0, 19), "Effective pitch = 1");
  EXPECT_EQ(huge.substr(huge.size() - 8), ".000 tpi");
  EXPECT_EQ(huge.size(), 18 + 301 + 4 + 4);
  EXPECT_EQ(app::printed("%d of %s", 7, "400"), "7 of 400");
}

// Every default through tio's own question: the bracket text is vin's and
// vline's, and an answer read as it is written gives vin's number.
TEST(Lines, QuestionsAsVinAsksThem) {
  const double defaults[] = {
      100,    0.375,         0,   -0.0,     1001,      7e9,  16.933333333333334,
      1e-310, 123456789.125, NAN, INFINITY, -INFINITY, 1e300};
  const char *typed[] = {"",     "60",   " \t12x", "abc", ",5", "1,5",    "nan",
                         "-inf", "0x10", "1e999",  "\r",  ".",  "-.5e-3", "+7"};
  for (const double def : defaults) {
    for (const char *line : typed) {
      SCOPED_TRACE(testing::Message() << "default " << def << ", answer \"" << line << "\"");
      double got = -42;
      testing_support::feed_stdin(std::string(line) + "\n");
      const std::string said = testing_support::capture_stdout(
          [&] { tio::vin(app::ask_coarse.label, &got, "lf", def, app::ask_coarse.units); });
      EXPECT_EQ(app::prompt(app::ask_coarse, def), said);
      testing_support::feed_stdin(std::string(line) + "\n");
      std::string back;
      EXPECT_EQ(app::prompt(app::ask_coarse, def), testing_support::capture_stdout([&] {
                  back = tio::vline(app::ask_coarse.label, "lf", def, app::ask_coarse.units);
                }));
      const app::Answer a = app::answer(back.c_str(), app::ask_coarse.measure, def);
      if (a.how != app::Reading::plain && a.how != app::Reading::none) continue;
      const double want = a.value;
      if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got));
      } else {
        EXPECT_EQ(std::signbit(got), std::signbit(want));
        EXPECT_EQ(got, want);
      }
    }
  }
}

// Runs the console's run in a scratch directory on `data` with `answers`.
struct Console {
  std::string output;
  int status;
};

Console console(const std::string &data, const std::string &answers) {
  namespace fs = std::filesystem;
  const fs::path home = fs::current_path();
  const fs::path dir = testing_support::scratch_dir("core");
  fs::current_path(dir);
  testing_support::write_file("VARNOSKE.DAT", data);
  testing_support::feed_stdin(answers);
  Console c{};
  c.output = testing_support::capture_stdout([&] { c.status = shell::run(); });
  fs::current_path(home);
  fs::remove_all(dir);
  return c;
}

std::vector<std::string> linesof(const std::string &answers) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < answers.size()) {
    const std::size_t end = answers.find('\n', at);
    lines.push_back(answers.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? answers.size() : end + 1;
  }
  return lines;
}

// The dialogue in memory gives the console's bytes and status, whatever
// the table and the answers, overfull tables included.
TEST(Converse, SameAsTheConsoleRun) {
  std::mt19937 gen(2718);
  const char *typed[] = {"",   "60", "abc", "nan", "inf", "-0",   "1e999",  " 12",  "0",
                         "10", "11", ",5",  "4",   "100", "0.25", "\t3.5x", "1e-5", "-8"};
  std::uniform_int_distribution<int> pick(0, std::size(typed) - 1), count(0, 7);
  std::vector<std::string> texts(std::begin(files), std::end(files));
  for (int k = 0; k < 150; ++k) texts.push_back(randomfile(gen));
  texts.push_back("STARTOFDATA\n2\n4\n8\n4\nmm\n1\n0.75\n1.75\n1.5\n");
  int overfull = 0;
  for (const std::string &text : texts) {
    app::TextPieces probe(text.data(), text.size());
    const testing_support::Loaded table = testing_support::loaded(probe);
    overfull += table.status == app::Load::overflow ? 1 : 0;
    for (int round = 0; round < 3; ++round) {
      std::string answers;
      for (int k = count(gen); k > 0; --k) answers += std::string(typed[pick(gen)]) + "\n";
      if (round == 2 && !table.values.empty()) answers = "4\n";
      SCOPED_TRACE(testing::Message() << "file " << testing::PrintToString(text.substr(0, 80))
                                      << ", answers " << testing::PrintToString(answers));
      const Console want = console(text, answers);
      app::TextPieces in(text.data(), text.size());
      app::TextDialogue d(linesof(answers));
      EXPECT_EQ(app::converse(&in, d, pc::example()), want.status);
      EXPECT_EQ(d.output(), want.output);
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(overfull, 0);
}

// The data-file errors end the dialogue after their lines, each with the
// alarm, before the banner.
TEST(Converse, DataFileRefused) {
  class Counted final : public app::Dialogue {
   public:
    void say(const std::string &text) override { output += text; }
    bool ask(const app::Question &, double def, double &value) override {
      value = def;
      ++asked;
      return true;
    }
    void alarm() override { output += "<alarm>"; }
    std::string output;
    int asked = 0;
  };

  Counted missing;
  EXPECT_EQ(app::converse(nullptr, missing, "/opt/dt/VARNOSKE.DAT"), 1);
  EXPECT_EQ(missing.output,
            "FAILED TO OPEN DATA FILE: VARNOSKE.DAT\n"
            "VARNOSKE.DAT is read from the current directory; an example is /opt/dt/VARNOSKE.DAT\n"
            "<alarm>");
  Counted special;
  EXPECT_EQ(app::unopened(app::Unopened::special, special, "/opt/dt/VARNOSKE.DAT"), 1);
  EXPECT_EQ(special.output, "FAILED TO OPEN DATA FILE: VARNOSKE.DAT (not a regular file)\n<alarm>");

  std::string full = "STARTOFDATA\n0\n";
  for (int k = 1; k <= 401; ++k) full += std::to_string(1000 + k) + "\n";
  app::TextPieces in(full.data(), full.size());
  Counted over;
  EXPECT_EQ(app::converse(&in, over, ""), 1);
  EXPECT_EQ(over.output,
            "Line 2 of VARNOSKE.DAT passed over: a pitch of 0\n"
            "More than maximum (400) data items in data file\n<alarm>");

  // The values before the failure are not used.
  fakes::FailingBytes bytes("STARTOFDATA\n10\nabc\n11\n", EIO);
  app::FilePieces cut(bytes);
  Counted failed;
  double tab[app::maxtab];
  std::int16_t n = -1;
  EXPECT_EQ(app::rdtab(cut, failed, tab, n), 1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(failed.output,
            "Line 3 of VARNOSKE.DAT passed over: no number\n"
            "FAILED TO READ DATA FILE: VARNOSKE.DAT (Input/output error)\n<alarm>");

  for (const Counted *d : {&missing, &special, &over, &failed}) EXPECT_EQ(d->asked, 0);
}

// An ask that ends the run ends the dialogue there: nothing more is said.
TEST(Converse, AskThatEndsTheRunEndsIt) {
  class Ending final : public app::Dialogue {
   public:
    explicit Ending(int answered) : left_(answered) {}
    void say(const std::string &text) override { output += text; }
    bool ask(const app::Question &q, double def, double &value) override {
      output += app::prompt(q, def);
      value = def;
      return left_-- > 0;
    }
    void alarm() override { output += "<alarm>"; }
    std::string output;

   private:
    int left_;
  };

  const double tab[] = {10, 11, 12};
  app::TextDialogue all({});
  ASSERT_EQ(app::converse(tab, 3, all), 0);
  const std::string &whole = all.output();
  for (int answered = 0; answered < 6; ++answered) {
    SCOPED_TRACE(answered);
    Ending d(answered);
    EXPECT_EQ(app::converse(tab, 3, d), 1);
    // The output up to the end of the last prompt, which is the one whose
    // answer never came.
    std::size_t end = 0;
    for (int k = 0; k <= answered; ++k) end = whole.find("] ? ", end) + 4;
    EXPECT_EQ(d.output, whole.substr(0, end));
  }
}

// A nut of negative thickness is refused after the last question; -0 is a
// thickness of 0.
TEST(Converse, NegativeNutRefused) {
  const double tab[] = {10, 11, 12};
  const struct {
    std::vector<std::string> answers;
    int status;
  } rows[] = {
      {{"", "", "", "-0.375"}, 1},
      {{"", "", "", "", "-1/4"}, 1},
      {{"", "", "", "-0", "0"}, 0},
  };
  for (const auto &r : rows) {
    app::TextDialogue d(r.answers);
    EXPECT_EQ(app::converse(tab, 3, d), r.status);
    const std::string &out = d.output();
    const std::string nut = app::nutline();
    EXPECT_EQ(
        out.size() >= nut.size() && out.compare(out.size() - nut.size(), nut.size(), nut) == 0,
        r.status == 1)
        << out;
  }
}

// The report's values are those of its printed lines, and the drawing's
// lengths fit together: each thread is its nut plus the travel on it.
TEST(Travel, ValuesOfTheReport) {
  const app::Pair p = app::ordered(11, 10);
  EXPECT_EQ(p.coarse, 10);
  EXPECT_EQ(p.fine, 11);
  double e = 0;
  ASSERT_TRUE(app::effective(p, e));
  const app::Travel t = app::travel(p, e, 0.375, 0.25, 0.25);
  // Found by the value they show, so that a new row or a new label leaves
  // the table as it is; the whole lines are the end-to-end tests'.
  const std::pair<double app::Travel::*, const char *> shown[] = {
      {&app::Travel::epitch, "110.000 tpi"}, {&app::Travel::rev, "0.00909 in"},
      {&app::Travel::turns, "27.500"},       {&app::Travel::clen, "3.125 in"},
      {&app::Travel::flen, "2.750 in"},      {&app::Travel::maxdist, "2.750 in"},
      {&app::Travel::mindist, "2.500 in"}};
  for (const auto &[value, text] : shown) {
    const auto row =
        std::find_if(std::begin(app::travelrows), std::end(app::travelrows),
                     [member = value](const app::Travelrow &r) { return r.value == member; });
    ASSERT_NE(row, std::end(app::travelrows)) << text;
    EXPECT_EQ(app::travelvalue(*row, t), text);
    EXPECT_EQ(app::travelline(*row, t), std::string(row->label) + " = " + text + "\n");
  }
  const std::string lines = app::travellines(t);
  EXPECT_EQ(lines.front(), '\n');
  EXPECT_EQ(static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')),
            std::size(app::travelrows) + 1);
  EXPECT_EQ(t.clen, t.maxdist + 0.375);
  EXPECT_EQ(t.flen, t.mindist + 0.25);
  EXPECT_EQ(t.maxdist - t.mindist, 0.25);

  // A negative motion turns the screw the other way: the same lengths
  // (its whole lines are an expected file of app_pairs_tests).
  const app::Travel back = app::travel(p, e, 0.375, 0.25, -0.25);
  EXPECT_EQ(back.turns, -t.turns);
  for (const app::Travelrow &r : app::travelrows) {
    if (r.unit == app::Rowunit::in) {
      EXPECT_EQ(back.*r.value, t.*r.value) << r.label;
    }
  }

  // A left-hand pair: each length is its thread's share and its nut, and
  // the larger share, now the fine thread's, the maximum distance.
  const app::Pair left = app::ordered(-10, -12);
  ASSERT_TRUE(app::effective(left, e));
  const app::Travel l = app::travel(left, e, 0.375, 0.25, 0.25);
  EXPECT_EQ(l.turns, 15);
  EXPECT_EQ(l.clen, 1.625);
  EXPECT_EQ(l.flen, 1.75);
  EXPECT_EQ(l.maxdist, 1.5);
  EXPECT_EQ(l.mindist, 1.25);

  const app::Pair refused[] = {{12, 12}, {0, 11}, {-0.0, 11}, {NAN, 11}, {INFINITY, -INFINITY}};
  for (const app::Pair &r : refused) {
    double kept = 7;
    EXPECT_FALSE(app::effective(r, kept));
    EXPECT_EQ(kept, 7);
  }
}

// Each row prints the word of the unit it declares, which the page's sheet
// converts by: a row in inches declared a pitch would be shown wrong.
TEST(Travel, EachRowPrintsItsUnit) {
  for (const app::Travelrow &r : app::travelrows) {
    SCOPED_TRACE(r.label);
    const std::string text = app::printed(r.format, 1.5);
    const std::string word = app::unitword(r.unit);
    const std::size_t number = text.find_first_not_of("0123456789.-");
    EXPECT_EQ(number == std::string::npos ? "" : text.substr(number),
              word.empty() ? "" : " " + word);
    EXPECT_GE(r.mmdecimals, 0);
    EXPECT_TRUE(!r.micrometres || r.unit == app::Rowunit::in || r.unit == app::Rowunit::mm);
  }
}

// The page's ranked list on tables loaded from text, as the page loads
// them: the pairs sorted by error, equal errors in visiting order, must
// come out of bestpairs in that order, and its first is bestpair's.
TEST(Ranked, SameAsSortingEveryPairOfALoadedTable) {
  std::mt19937 gen(1066);
  const char *tpi[] = {"4", "5", "6", "8", "10", "11", "12", "13", "16", "20", "24", "32"};
  const char *mm[] = {"0.5", "0.75", "1", "1.25", "1.5", "1.75", "2", "2.5", "3"};
  std::uniform_int_distribution<int> size(0, 40), unit(0, 3), pt(0, std::size(tpi) - 1),
      pm(0, std::size(mm) - 1), desired(0, 400);
  int ties = 0;  // neighbours of equal error, so that the order among them is tested
  for (int round = 0; round < 300; ++round) {
    std::string text = "STARTOFDATA\n";
    for (int k = size(gen); k > 0; --k) {
      text += unit(gen) == 0 ? "mm\n"s + mm[pm(gen)] + "\ntpi\n" : tpi[pt(gen)] + "\n"s;
    }
    app::TextPieces in(text.data(), text.size());
    double tab[app::maxtab];
    std::int16_t n = 0;
    (void)app::loadtab(in, tab, n, [](const app::Passover &) {});
    app::sorttab(tab, n);

    std::vector<app::Match> all;
    for (std::int16_t i = 0; i < n; ++i) {
      for (std::int16_t j = static_cast<std::int16_t>(i + 1); j < n; ++j) {
        all.push_back(app::Match{i, j, 0});
      }
    }
    const double epitch = desired(gen) / 4.0;
    // Each pair's error is that of the exhaustive search on the pair alone
    // (1e6 where it finds none).
    for (app::Match &m : all) {
      const double two[] = {tab[m.i], tab[m.j]};
      m.err = app::bestpair_all(two, 2, epitch).err;
    }
    all.erase(
        std::remove_if(all.begin(), all.end(), [](const app::Match &m) { return !(m.err < 1e6); }),
        all.end());
    std::stable_sort(all.begin(), all.end(),
                     [](const app::Match &a, const app::Match &b) { return a.err < b.err; });

    for (std::size_t r = 1; r < all.size(); ++r) ties += all[r].err == all[r - 1].err ? 1 : 0;
    SCOPED_TRACE(testing::Message() << text << "desired " << epitch);
    const std::vector<app::Match> got = app::bestpairs(tab, n, epitch, all.size() + 3);
    ASSERT_EQ(got.size(), all.size());
    for (std::size_t r = 0; r < got.size(); ++r) {
      EXPECT_EQ(got[r].i, all[r].i) << "row " << r;
      EXPECT_EQ(got[r].j, all[r].j) << "row " << r;
      EXPECT_EQ(got[r].err, all[r].err) << "row " << r;
    }
    const app::Match best = app::bestpair(tab, n, epitch);
    if (!all.empty()) {
      EXPECT_EQ(best.i, all[0].i);
      EXPECT_EQ(best.j, all[0].j);
    }
    if (HasFailure()) return;
  }
  EXPECT_GT(ties, 100);
}

}  // namespace
