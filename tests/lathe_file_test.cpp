// The lathe file's faults, the pitch of --pitch, and the data file that the
// console loads back to the same doubles.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/load.h"
#include "app/pieces.h"
#include "app/search.h"
#include "app/table.h"
#include "capture.h"
#include "golden.h"
#include "lathe/lathe.h"

namespace {

TEST(LatheFile, FaultsNameTheLineAndTheKey) {
  struct Row {
    const char *text;
    const char *message;
  };
  const Row rows[] = {
      {"leadscrew = \"16 tpi\"\ngears = [20, 30]\ncolour = \"red\"\n",
       "f.toml:3: colour: unknown key\n"},
      {"leadscrew = 16\ngears = [20]\n",
       "f.toml:1: leadscrew: must be a number and tpi or mm in quotes, such as \"16 tpi\" or "
       "\"1.5 mm\"\n"},
      {"leadscrew = \"16\"\ngears = [20]\n",
       "f.toml:1: leadscrew: must be a number and tpi or mm in quotes, such as \"16 tpi\" or "
       "\"1.5 mm\"\n"},
      {"leadscrew = \"16 \"\ngears = [20]\n",
       "f.toml:1: leadscrew: must be a number and tpi or mm in quotes, such as \"16 tpi\" or "
       "\"1.5 mm\"\n"},
      {"leadscrew = \"-2 tpi\"\ngears = [20]\n",
       "f.toml:1: leadscrew: must be a number and tpi or mm in quotes, such as \"16 tpi\" or "
       "\"1.5 mm\"\n"},
      {"leadscrew = \"16 tpi\"\ngears = [\n  20,\n  7,\n]\n",
       "f.toml:4: gears: a tooth count is a whole number from 8 to 400\n"},
      {"leadscrew = \"16 tpi\"\ngears = [20, 401]\n",
       "f.toml:2: gears: a tooth count is a whole number from 8 to 400\n"},
      {"leadscrew = \"16 tpi\"\ngears = [20, 30.5]\n",
       "f.toml:2: gears: a tooth count is a whole number from 8 to 400\n"},
      {"leadscrew = \"16 tpi\"\ngears = []\n", "f.toml:2: gears: the set holds no gear\n"},
      {"leadscrew = \"16 tpi\"\ngears = \"20 30\"\n",
       "f.toml:2: gears: must be a list of tooth counts\n"},
      {"leadscrew = \"16 tpi\"\n", "f.toml: gears: missing: the tooth counts of the set\n"},
      {"gears = [20]\n", "f.toml: leadscrew: missing: the lead screw's pitch\n"},
      {"leadscrew = \"16 tpi\"\ngears = [20]\nstages = 3\n", "f.toml:3: stages: must be 1 or 2\n"},
      {"leadscrew = \"16 tpi\"\ngears = [20]\nname = 5\n",
       "f.toml:3: name: must be a text in quotes\n"},
      {"leadscrew = \"16 tpi\"\ngears = [20]\n[gearbox]\nthreads = [8]\n",
       "f.toml:3: gearbox: needs input, the train the chart was made with\n"},
      {"leadscrew = \"16 tpi\"\ngears = [20]\n[gearbox]\nthreads = [8]\ninput = [20, 30, 40]\n",
       "f.toml:5: gearbox.input: must be a list of 2 or 4 tooth counts\n"},
      {"gears = [20]\n[gearbox]\nthreads = [8]\npitches = [1]\ninput = [20, 30]\n",
       "f.toml:4: gearbox.pitches: give threads or pitches, not both\n"},
      {"gears = [20]\n[gearbox]\nthreads = [0]\ninput = [20, 30]\n",
       "f.toml:3: gearbox.threads: must be a positive number of at most six digits\n"},
      {"gears = [20]\n[gearbox]\nspeed = 3\n", "f.toml:3: gearbox.speed: unknown key\n"},
      {"leadscrew = \"16 tpi\"\ngears = [20]\ntpi_min = 20\ntpi_max = 10\n",
       "f.toml:4: tpi_max: is below tpi_min\n"},
      {"leadscrew = \"16 tpi\"\ngears = [20,\xc2\xa1]\n",
       "f.toml:2: a character beyond ASCII outside quotes and comments\n"},
      {"name = \"\"\"Dreh\\\"\"\"\" # \xc3\xa9\"\"\"\ngears = [20 \xef\xb3\xbf]\n",
       "f.toml:2: a character beyond ASCII outside quotes and comments\n"},
      {"leadscrew = \"16 tpi\"\ngears = [20\n",
       "f.toml:2: Error while parsing array: encountered end-of-file\n"},
      // Beyond ASCII where toml++ would test it for whitespace: while it
      // scans a malformed value, and as an escape.
      {"gears = [20]\nx = 2'\xc3\xa9'\n",
       "f.toml:2: Error while parsing floating-point: expected decimal digit, saw '\"'\n"},
      {"gears = [20]\nname = \"a\\\xc2\xa1\"\n",
       "f.toml:2: Error while parsing string: unknown escape sequence '\\?'\n"},
      {"gears = [20]\nname = \"\xc3\"\n", "f.toml:2: a byte that is not UTF-8 text\n"},
      {"# \xed\xa0\x80 a surrogate\ngears = [20]\n", "f.toml:1: a byte that is not UTF-8 text\n"},
      {"gears = [20]\n\"k\xc3\xa9y\" = 1\n", "f.toml:2: k\xc3\xa9y: unknown key\n"},
  };
  for (const Row &r : rows) {
    lathe::Lathe l;
    lathe::Problem p;
    EXPECT_FALSE(lathe::readlathe(r.text, l, p)) << r.text;
    EXPECT_EQ(lathe::problemline("f.toml", p), r.message) << r.text;
  }
}

// Text beyond ASCII in every kind of string and in comments, read as it
// is written: many of these characters are the ones toml++ must not meet.
TEST(LatheFile, TextBeyondAsciiInQuotesAndComments) {
  struct Row {
    const char *name;  // the line that gives the name
    const char *want;
  };
  const Row rows[] = {
      {"name = 'Drehbank M\xc3\xbcller' # \xef\xb3\xbf\n", "Drehbank M\xc3\xbcller"},
      {"name = \"\xc2\xa1\xe2\x80\x94 \xf0\x9f\x94\xa7\"\n",
       "\xc2\xa1\xe2\x80\x94 \xf0\x9f\x94\xa7"},
      // After a line-ending backslash toml++ looks for whitespace.
      {"name = \"\"\"a \\\n  \xc3\xa9\"\"\"\n", "a \xc3\xa9"},
      // A literal string's backslashes and quotes stay its text.
      {"name = 'C:\\t\xc3\xbcr \"x\"'\n", "C:\\t\xc3\xbcr \"x\""},
      {"name = '''\n\xc3\xa9 ''x'''''\n", "\xc3\xa9 ''x''"},
      {"\xef\xbb\xbfname = \"Z\xc3\xbcrich\" # a byte order mark first\n", "Z\xc3\xbcrich"},
  };
  for (const Row &r : rows) {
    lathe::Lathe l;
    lathe::Problem p;
    ASSERT_TRUE(
        lathe::readlathe(std::string(r.name) + "leadscrew = \"2 mm\"\ngears = [20]\n", l, p))
        << r.name << lathe::problemline("f.toml", p);
    EXPECT_EQ(l.name, r.want) << r.name;
  }
}

TEST(LatheFile, DesiredPitch) {
  struct Row {
    const char *text;
    bool ok;
    double epitch;
  };
  const Row rows[] = {
      {"100", true, 100.0},      {"100 tpi", true, 100.0},
      {"  12.5tpi", true, 12.5}, {"0.5 mm", true, 50.8},
      {"1 mm", true, 25.4},      {"0.01 in", true, 100.0},
      {"1/2", true, 0.5},        {"12 1/2 tpi", true, 12.5},
      {"0,5 mm", true, 50.8},    {"0.001\"", true, 1000.0},
      {"1,000", true, 1000.0},   {"1/0", false, 0},
      {"100 threads", false, 0}, {"2O", false, 0},
      {"3 / 4", false, 0},       {"100 ft", false, 0},
      {"-1/2", false, 0},        {"tpi", false, 0},
      {"-5", false, 0},          {"0", false, 0},
      {"inf", false, 0},         {"", false, 0},
      {"1e400", false, 0},
  };
  for (const Row &r : rows) {
    double e = -1.0;
    EXPECT_EQ(lathe::readpitch(r.text, e), r.ok) << r.text;
    EXPECT_EQ(e, r.ok ? r.epitch : -1.0) << r.text;
  }
}

// A nut or the motion in the console's answer forms, with its note; a
// number with a remark after it, a typo or a negative length is refused.
TEST(LatheFile, Lengths) {
  struct Row {
    const char *text;
    bool ok;
    double inches;
    const char *note;
  };
  const Row rows[] = {
      {"0.375", true, 0.375, ""},
      {"0.1 in", true, 0.1, ""},
      {"1/8", true, 0.125, "(1/8 = 0.125 in)"},
      {"0,1", true, 0.1, "(0,1 = 0.1 in)"},
      {"2 mm", true, 2 / 25.4, "(2 mm = 0.07874 in)"},
      {"0", true, 0.0, ""},
      {"-0.5", false, 0, ""},
      {"1O", false, 0, ""},
      {"1,250", false, 0, ""},
      {"0.25 threads", false, 0, ""},
      {"nan", false, 0, ""},
      {"inf", false, 0, ""},
      {"", false, 0, ""},
  };
  for (const Row &r : rows) {
    double v = -1.0;
    std::string note = "unset";
    EXPECT_EQ(lathe::readlength(r.text, v, &note), r.ok) << r.text;
    EXPECT_EQ(v, r.ok ? r.inches : -1.0) << r.text;
    EXPECT_EQ(note, r.ok ? r.note : "unset") << r.text;
  }
}

// The doubles that the console's loader reads from a data file's text,
// with every line it passes over.
std::vector<double> loaded(const std::string &text, int &passed) {
  app::TextPieces pieces(text.data(), text.size());
  double tab[app::maxtab];
  std::int16_t n = 0;
  passed = 0;
  EXPECT_EQ(app::loadtab(pieces, tab, n, [&](const app::Passover &) { ++passed; }),
            app::Load::read);
  app::sorttab(tab, n);
  return std::vector<double>(tab, tab + n);
}

// Every example lathe: its data file loads in the console to the very
// doubles, no line passed over, no line of 80 characters or more; and the
// console's pair on it is the first pair that the lathe's search ranks.
TEST(LatheFile, ExampleDataLoadsInTheConsole) {
  for (const char *name : {"mini-lathe", "lathe-8tpi", "metric-lathe"}) {
    const std::string path =
        testing_support::source_file(std::string("examples/") + name + ".toml");
    const lathe::Listing l = lathe::listing(testing_support::read_file(path));
    ASSERT_TRUE(l.ok) << name;
    ASSERT_FALSE(l.data.empty()) << name;
    int passed = 0;
    const std::vector<double> tab = loaded(l.data, passed);
    EXPECT_EQ(passed, 0) << name;
    std::vector<double> want;
    for (const lathe::Thread &t : l.threads) want.push_back(t.value);
    EXPECT_EQ(tab, want) << name;
    std::size_t from = 0;
    for (std::size_t end; (end = l.data.find('\n', from)) != std::string::npos; from = end + 1) {
      EXPECT_LT(end - from, 80u) << name << ": " << l.data.substr(from, end - from);
    }
    for (const double epitch : {100.0, 250.0, 1000.0}) {
      const app::Match console =
          app::bestpair(tab.data(), static_cast<std::int16_t>(tab.size()), epitch);
      app::Effort effort;
      const std::vector<app::Match> ranked =
          app::bestpairs_unbounded(want.data(), want.size(), epitch, 1, &effort);
      ASSERT_EQ(ranked.size(), 1u);
      EXPECT_EQ(console.i, ranked[0].i);
      EXPECT_EQ(console.j, ranked[0].j);
    }
  }
}

// Every remark of a data file written from a lathe reads as a train,
// with or without a gearbox's chart position, and remarks of any other
// kind do not.
TEST(LatheFile, TrainsTellTheirRemarks) {
  std::vector<lathe::Listing> lathes;
  for (const char *name : {"mini-lathe", "lathe-8tpi", "metric-lathe"}) {
    lathes.push_back(lathe::listing(testing_support::read_file(
        testing_support::source_file(std::string("examples/") + name + ".toml"))));
  }
  lathes.push_back(lathe::listing(
      "gears = [127, 100, 20]\n[gearbox]\npitches = [1.25, 2]\ninput = [127, 100]\n"));
  int remarks = 0;
  for (const lathe::Listing &l : lathes) {
    ASSERT_TRUE(l.ok);
    ASSERT_FALSE(l.data.empty());
    const std::string values = l.data.substr(l.data.find("\ntpi\n") + 5);
    std::size_t from = 0;
    for (std::size_t end; (end = values.find('\n', from)) != std::string::npos; from = end + 1) {
      const std::string line = values.substr(from, end - from);
      if (line == "ENDOFDATA") break;
      const std::size_t mark = line.find(" ; ");
      ASSERT_NE(mark, std::string::npos) << line;
      EXPECT_TRUE(lathe::istrain(line.substr(mark + 3))) << line;
      ++remarks;
    }
  }
  EXPECT_GT(remarks, 900);
  EXPECT_TRUE(lathe::istrain("127-100 at chart 1.25 mm"));
  EXPECT_TRUE(lathe::istrain("8-400-99-10"));
  for (const char *other : {"",
                            "coarsest on the chart",
                            "40",
                            "40-",
                            "-40-40",
                            "40-50-60",
                            "40-50-60-70-80",
                            "40--40",
                            "40-40 ",
                            " 40-40",
                            "40 - 40",
                            "040-40",
                            "+40-40",
                            "7-40",
                            "401-40",
                            "4000-40",
                            "40/40",
                            "40-40 at chart ",
                            "40-40 at chart",
                            "A 40 D 40",
                            "1/2 in coarse"}) {
    EXPECT_FALSE(lathe::istrain(other)) << '"' << other << '"';
  }
}

// More than 400 threads make no data file, and the refusal says how to
// narrow them; exactly 400 still do.
TEST(LatheFile, DataRefusedBeyond400) {
  lathe::Lathe l;
  std::vector<lathe::Thread> list;
  for (std::uint64_t k = 1; k <= 401; ++k) {
    list.push_back(lathe::Thread{{k, 1},
                                 static_cast<double>(k),
                                 25.4 / static_cast<double>(k),
                                 lathe::Train{2, {20, 40, 0, 0}, -1},
                                 1});
  }
  EXPECT_EQ(lathe::datatext(l, list), "");
  EXPECT_EQ(lathe::toomanyline(list.size()),
            "401 threads, more than a data file's 400: narrow them with tpi_min and tpi_max, or "
            "with stages = 1\n");
  list.pop_back();
  int passed = 0;
  EXPECT_EQ(loaded(lathe::datatext(l, list), passed).size(), 400u);
}

// A name that would break the data file's lines stays on its one line.
TEST(LatheFile, NameKeptToOneLine) {
  lathe::Lathe l;
  l.name = std::string("Line\nbreak ") + std::string(100, 'x');
  const std::vector<lathe::Thread> one{
      {{127, 15}, 127.0 / 15.0, 3.0, lathe::Train{2, {90, 127, 0, 0}, -1}, 1}};
  const std::string text = lathe::datatext(l, one);
  EXPECT_EQ(text.substr(text.find('\n') + 1),
            "STARTOFDATA\ntpi\n8.466666666666667 ; 90-127\nENDOFDATA\n");
  EXPECT_EQ(text.find('\n'), 79u);
}

}  // namespace
