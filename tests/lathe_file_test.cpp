// The lathe file's faults, the pitch of --pitch, and the data file that the
// console loads back to the same doubles.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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

// Reads `text` from a heap block of exactly its size, with no terminating
// byte after it: a read past the text's end is one the sanitizers see.
bool readexact(const std::string &text, lathe::Lathe &l, lathe::Problem &p) {
  const std::unique_ptr<char[]> block(new char[text.size()]);
  std::copy(text.begin(), text.end(), block.get());
  return lathe::readlathe(std::string_view(block.get(), text.size()), l, p);
}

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
       "f.toml:1: leadscrew: \"16\" has no unit: write \"16 tpi\" or \"16 mm\"\n"},
      {"leadscrew = \"16 \"\ngears = [20]\n",
       "f.toml:1: leadscrew: \"16\" has no unit: write \"16 tpi\" or \"16 mm\"\n"},
      {"leadscrew = \"-2 tpi\"\ngears = [20]\n",
       "f.toml:1: leadscrew: \"-2 tpi\" does not start with a positive number, as \"16 tpi\" or "
       "\"1.5 mm\" do\n"},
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
      {"gears = [20]\n[gearbox]\nthreads = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, "
       "16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, "
       "38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, "
       "60, 61, 62, 63, 64, 65]\ninput = [20, 30]\n",
       "f.toml:3: gearbox.threads: a chart holds at most 64 positions\n"},
      {"leadscrew = \"16 tpi\"\ngears = [20]\nclearance = 401\n",
       "f.toml:3: clearance: must be a whole number of teeth from 0 to 400\n"},
      {"leadscrew = \"16 tpi\"\ngears = [20]\nmin_teeth = 1601\n",
       "f.toml:3: min_teeth: must be a whole number of teeth from 0 to 1600\n"},
      {"leadscrew = \"1048577 tpi\"\ngears = [20]\n",
       "f.toml:1: leadscrew: \"1048577 tpi\": the number must be positive, of at most six "
       "digits\n"},
      {"leadscrew = \"16 tpi\"\ngears = [20]\ntpi_min = 20\ntpi_max = 10\n",
       "f.toml:4: tpi_max: is below tpi_min\n"},
      {"leadscrew = \"16 tpi\"\ngears = [20]\ntpi_min = 2\ntpi_max = 0.5\n",
       "f.toml:4: tpi_max: is below tpi_min\n"},
      {"leadscrew = \"16 tpi\"\ngears = [20]\ntpi_max = 0.25\ntpi_min = 0.5\n",
       "f.toml:4: tpi_max: is below tpi_min\n"},
      // A term beyond what the file takes, however it is written.
      {"leadscrew = \"0.00000762939453125 tpi\"\ngears = [20]\n",
       "f.toml:1: leadscrew: \"0.00000762939453125 tpi\": the number must be positive, of at most "
       "six digits\n"},
      {"leadscrew = \"16.0000000000000000 tpi\"\ngears = [20]\n",
       "f.toml:1: leadscrew: \"16.0000000000000000 tpi\": the number must be positive, of at most "
       "six digits\n"},
      {"leadscrew = \"1e10 tpi\"\ngears = [20]\n",
       "f.toml:1: leadscrew: \"1e10 tpi\": the number must be positive, of at most six digits\n"},
      {"leadscrew = \"16e-10 mm\"\ngears = [20]\n",
       "f.toml:1: leadscrew: \"16e-10 mm\": the number must be positive, of at most six digits\n"},
      {"leadscrew = \"16 tpi\"\ngears = [20]\ntpi_min = 0.30000000000000004\n",
       "f.toml:3: tpi_min: must be a positive number of at most six digits\n"},
      {"gears = [20]\n[gearbox]\npitches = [1.5, 1e-7]\ninput = [20, 30]\n",
       "f.toml:3: gearbox.pitches: must be a positive number of at most six digits\n"},
      {"leadscrew = \"16 tpi\"\ngears = [20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, "
       "20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, "
       "20, 20, 20, 20, 20]\n",
       "f.toml:2: gears: a set holds at most 40 gears\n"},
      {"leadscrew = \"16 tpi\"\ngears = [20,\xc2\xa1]\n",
       "f.toml:2: a character beyond ASCII outside quotes and comments\n"},
      {"name = \"\"\"Dreh\\\"\"\"\" # \xc3\xa9\"\"\"\ngears = [20 \xef\xb3\xbf]\n",
       "f.toml:2: a character beyond ASCII outside quotes and comments\n"},
      {"leadscrew = \"16 tpi\"\ngears = [20\n",
       "f.toml:2: Error while parsing array: encountered end-of-file\n"},
      // Beyond ASCII where toml++ would test it for whitespace: while it
      // scans a malformed value, and as an escape.
      {"gears = [20]\nx = 2'\xc3\xa9'\n",
       "f.toml:2: a quote within a value that is not in quotes\n"},
      {"gears = [20]\nname = \"a\\\xc2\xa1\"\n",
       "f.toml:2: Error while parsing string: unknown escape sequence '\\?'\n"},
      {"gears = [20]\nname = \"\xc3\"\n", "f.toml:2: a byte that is not UTF-8 text\n"},
      {"# \xed\xa0\x80 a surrogate\ngears = [20]\n", "f.toml:1: a byte that is not UTF-8 text\n"},
      {"gears = [20]\n\"k\xc3\xa9y\" = 1\n", "f.toml:2: k\xc3\xa9y: unknown key\n"},
      // The file's mistakes in plain words.
      {"leadscrew = \"16 tpy\"\ngears = [20]\n",
       "f.toml:1: leadscrew: \"16 tpy\": the unit must be tpi or mm, not tpy\n"},
      {"leadscrew = \"tpi\"\ngears = [20]\n",
       "f.toml:1: leadscrew: \"tpi\" does not start with a positive number, as \"16 tpi\" or "
       "\"1.5 mm\" do\n"},
      {"name = \"Mini\nleadscrew = \"16 tpi\"\ngears = [20]\n",
       "f.toml:1: the string on this line has no closing quote\n"},
      {"gears = [20]\nname = 'Mini\nleadscrew = \"16 tpi\"\n",
       "f.toml:2: the string on this line has no closing quote\n"},
      {"gears = [20]\nleadscrew = \"16 tpi\"\nname = \"\"\"Mini\nlathe\n",
       "f.toml:3: the string on this line has no closing quote\n"},
      {"gears = [20]\n[gearbox]\ninput = [20, 40]\nthreads = [8]\ntpi_max = 30\n",
       "f.toml:5: gearbox.tpi_max: belongs above [gearbox]: every key after the heading is the "
       "gearbox's, so tpi_max goes before it\n"},
      {"leadscrew = \"16 tpi\"\ngears = [20]\nrange = [\"16 tpi\"]\n",
       "f.toml:3: range: must be a list of two pitches, such as [\"16 tpi\", \"32 tpi\"] or "
       "[\"0.5 mm\", \"1.5 mm\"]\n"},
      {"leadscrew = \"16 tpi\"\ngears = [20]\nrange = [\"16 tpi\", \"32\"]\n",
       "f.toml:3: range: \"32\" has no unit: write \"32 tpi\" or \"32 mm\"\n"},
      {"leadscrew = \"16 tpi\"\ngears = [20]\ntpi_min = 4\nrange = [\"1 mm\", \"2 mm\"]\n",
       "f.toml:4: range: give range or tpi_min and tpi_max, not both\n"},
      {"leadscrew = \"16 tpi\"\ngears = [20]\nrange = [\"1 mm\", \"2 mm\"]\ntpi_max = 4\n",
       "f.toml:4: tpi_max: give range or tpi_min and tpi_max, not both\n"},
  };
  for (const Row &r : rows) {
    lathe::Lathe l;
    lathe::Problem p;
    EXPECT_FALSE(readexact(r.text, l, p)) << r.text;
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
    ASSERT_TRUE(readexact(std::string(r.name) + "leadscrew = \"2 mm\"\ngears = [20]\n", l, p))
        << r.name << lathe::problemline("f.toml", p);
    EXPECT_EQ(l.name, r.want) << r.name;
  }
}

// Bytes that are no UTF-8: over-long forms, surrogates, code points
// beyond U+10FFFF, a continuation byte out of place or missing, in every
// place the file may hold text beyond ASCII; and the first and last
// character of each length, which are text.
TEST(LatheFile, OnlyUtf8Text) {
  const char *const bad[] = {
      "\x80",
      "\xbf",
      "\xc0\x80",
      "\xc1\xbf",
      "\xc2\x7f",
      "\xc2\xc0",
      "\xe0\x80\x80",
      "\xe0\x9f\xbf",
      "\xe2\x7f\x80",
      "\xe2\x82\x7f",
      "\xe2\x82\xc0",
      "\xed\xa0\x80",
      "\xed\xbf\xbf",
      "\xf0\x80\x80\x80",
      "\xf0\x8f\xbf\xbf",
      "\xf0\x90\x7f\x80",
      "\xf0\x90\x80\x7f",
      "\xf4\x90\x80\x80",
      "\xf5\x80\x80\x80",
      "\xf8\x88\x80\x80\x80",
      "\xff",
      "\xe2\x82",
      "\xf0\x9f\x94",
  };
  const char *const good[] = {
      "\xc2\x80",     "\xdf\xbf",         "\xe0\xa0\x80",     "\xed\x9f\xbf", "\xee\x80\x80",
      "\xef\xbf\xbd", "\xf0\x90\x80\x80", "\xf4\x8f\xbf\xbf", "\xe1\x80\x80", "\xf1\x80\x80\x80",
  };
  struct Place {
    const char *before, *after;
    bool text;  // whether what it holds is the name
  };
  const Place places[] = {
      {"name = \"", "\"\n", true},   {"name = '", "'\n", true}, {"name = \"\"\"", "\"\"\"\n", true},
      {"name = '''", "'''\n", true}, {"# ", "\n", false},
  };
  for (const Place &at : places) {
    for (const char *b : bad) {
      const std::string text = "gears = [20]\n" + std::string(at.before) + b + " x" + at.after +
                               "leadscrew = \"2 mm\"\n";
      lathe::Lathe l;
      lathe::Problem p;
      EXPECT_FALSE(readexact(text, l, p)) << text;
      EXPECT_EQ(lathe::problemline("f.toml", p), "f.toml:2: a byte that is not UTF-8 text\n")
          << text;
    }
    for (const char *g : good) {
      const std::string text =
          "gears = [20]\n" + std::string(at.before) + g + at.after + "leadscrew = \"2 mm\"\n";
      lathe::Lathe l;
      lathe::Problem p;
      EXPECT_TRUE(readexact(text, l, p)) << text << lathe::problemline("f.toml", p);
      EXPECT_EQ(l.name, at.text ? g : "") << text;
    }
  }
  // After a backslash, too, the bytes must be UTF-8 before toml++ refuses
  // the escape.
  for (const char *b : bad) {
    const std::string text =
        "gears = [20]\nname = \"\\" + std::string(b) + " x\"\nleadscrew = \"2 mm\"\n";
    lathe::Lathe l;
    lathe::Problem p;
    EXPECT_FALSE(readexact(text, l, p)) << text;
    EXPECT_EQ(lathe::problemline("f.toml", p), "f.toml:2: a byte that is not UTF-8 text\n") << text;
  }
  // Outside quotes and comments any byte beyond ASCII is refused, UTF-8 or not.
  for (const char *b : {"\x80", "\xc3\xa9", "\xff"}) {
    const std::string text = std::string("gears = [20]\nx = 1 ") + b + "\n";
    lathe::Lathe l;
    lathe::Problem p;
    EXPECT_FALSE(readexact(text, l, p)) << text;
    EXPECT_EQ(lathe::problemline("f.toml", p),
              "f.toml:2: a character beyond ASCII outside quotes and comments\n")
        << text;
  }
}

// A line end closes a comment and a one-line string however they hold text
// beyond ASCII, lines are counted through every kind of text, and text that
// ends where the file ends, within a string or not, is read to its last
// byte and no further.
TEST(LatheFile, LinesAndTheEndOfTheText) {
  struct Row {
    const char *text;
    const char *name;     // the name read, or
    const char *message;  // the fault
  };
  const Row rows[] = {
      {"leadscrew = \"2 mm\"\ngears = [20]\n# \xc3\xa9\nx = \xc3\xa9\n", nullptr,
       "f.toml:4: a character beyond ASCII outside quotes and comments\n"},
      // A string that the text does not close is the fault, on its line,
      // as in an ASCII file: nothing after it is read.
      {"leadscrew = \"2 mm\"\ngears = [20]\nname = \"\xc3\xa9\nx = \xc3\xa9\n", nullptr,
       "f.toml:3: the string on this line has no closing quote\n"},
      {"leadscrew = \"2 mm\"\ngears = [20]\nname = '\xc3\xa9\nx = \xc3\xa9\n", nullptr,
       "f.toml:3: the string on this line has no closing quote\n"},
      {"leadscrew = \"2 mm\"\ngears = [20]\nname = '''\n\xc3\xa9\n'''\n# a\n# b\nx = \"\xc3\"\n",
       nullptr, "f.toml:8: a byte that is not UTF-8 text\n"},
      {"leadscrew = \"2 mm\"\ngears = [20]\nname = \"\"\"\n\xc3\xa9\n\"\"\"\n\nx = '\xe2\x82'\n",
       nullptr, "f.toml:7: a byte that is not UTF-8 text\n"},
      {"leadscrew = \"2 mm\"\ngears = [20]\r\n# \xc3\xa9\r\nx = \xc3\xa9\r\n", nullptr,
       "f.toml:4: a character beyond ASCII outside quotes and comments\n"},
      // Each of these ends with the text, no line end after it.
      {"leadscrew = \"2 mm\"\ngears = [20]\nname = '''ab'''", "ab", nullptr},
      {"leadscrew = \"2 mm\"\ngears = [20]\nname = '''ab''''", "ab'", nullptr},
      {"leadscrew = \"2 mm\"\ngears = [20]\nname = '''ab'''''", "ab''", nullptr},
      {"leadscrew = \"2 mm\"\ngears = [20]\nname = '''\xc3\xa9'''", "\xc3\xa9", nullptr},
      {"leadscrew = \"2 mm\"\ngears = [20]\nname = '''\xc3\xa9'''''", "\xc3\xa9''", nullptr},
      {"leadscrew = \"2 mm\"\ngears = [20]\nname = '\xc3\xa9'", "\xc3\xa9", nullptr},
      {"leadscrew = \"2 mm\"\ngears = [20]\nname = \"\"\"\xc3\xa9\"\"\"\"\"", "\xc3\xa9\"\"",
       nullptr},
      {"leadscrew = \"2 mm\"\ngears = [20]\nname = \"\xc3\xa9\"", "\xc3\xa9", nullptr},
      {"leadscrew = \"2 mm\"\ngears = [20]\n# \xc3\xa9", "", nullptr},
      {"leadscrew = \"2 mm\"\ngears = [20]\nname = '\xc3\xa9", nullptr,
       "f.toml:3: the string on this line has no closing quote\n"},
      {"leadscrew = \"2 mm\"\ngears = [20]\nname = '''\xc3\xa9''", nullptr,
       "f.toml:3: the string on this line has no closing quote\n"},
      {"leadscrew = \"2 mm\"\ngears = [20]\nname = \"\xc3\xa9\\", nullptr,
       "f.toml:3: Error while parsing string: encountered end-of-file\n"},
      {"leadscrew = \"2 mm\"\ngears = [20]\nname = \"\xe2\x82", nullptr,
       "f.toml:3: a byte that is not UTF-8 text\n"},
      {"leadscrew = \"2 mm\"\ngears = [20]\n# \xf0\x9f\x94", nullptr,
       "f.toml:3: a byte that is not UTF-8 text\n"},
  };
  for (const Row &r : rows) {
    lathe::Lathe l;
    lathe::Problem p;
    const bool ok = readexact(r.text, l, p);
    if (r.name != nullptr) {
      EXPECT_TRUE(ok) << r.text << lathe::problemline("f.toml", p);
      EXPECT_EQ(l.name, r.name) << r.text;
    } else {
      EXPECT_FALSE(ok) << r.text;
      EXPECT_EQ(lathe::problemline("f.toml", p), r.message) << r.text;
    }
  }
}

// A chart's positions as written, in tpi or mm, with the thread of each in
// exact terms: fine pitches below 1, and terms of six digits.
TEST(LatheFile, ChartPositionsAsWritten) {
  struct Row {
    const char *chart;
    std::vector<std::string> labels;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> tpi;
  };
  const Row rows[] = {
      {"pitches = [0.75, 0.2, 1, 6.35]",
       {"0.75 mm", "0.2 mm", "1 mm", "6.35 mm"},
       {{508, 15}, {127, 1}, {127, 5}, {4, 1}}},
      {"threads = [0.5, 4.5, 999999, 0.000125]",
       {"0.5", "4.5", "999999", "0.000125"},
       {{1, 2}, {9, 2}, {999999, 1}, {1, 8000}}},
      {"pitches = [0.000125, 1048.576, 0.001953125]",
       {"0.000125 mm", "1048.576 mm", "0.001953125 mm"},
       {{203200, 1}, {3175, 131072}, {65024, 5}}},
      {"threads = [0.00001, 1000000]", {"0.00001", "1000000"}, {{1, 100000}, {1000000, 1}}},
  };
  for (const Row &r : rows) {
    const std::string text =
        std::string("gears = [20]\n[gearbox]\n") + r.chart + "\ninput = [20, 40]\n";
    lathe::Lathe l;
    lathe::Problem p;
    ASSERT_TRUE(readexact(text, l, p)) << text << lathe::problemline("f.toml", p);
    EXPECT_EQ(l.box.labels, r.labels) << r.chart;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> tpi;
    for (const lathe::Rational &t : l.box.tpi) tpi.push_back({t.num, t.den});
    EXPECT_EQ(tpi, r.tpi) << r.chart;
  }
}

// Each limit of the file is itself taken: the faults table has the values
// one beyond.
TEST(LatheFile, LimitsAreTaken) {
  std::string forty = "gears = [8";
  for (int k = 1; k < 40; ++k) forty += ", " + std::to_string(k % 2 == 0 ? 8 : 400);
  std::string positions = "threads = [1";
  for (int k = 1; k < 64; ++k) positions += ", " + std::to_string(k + 1);
  const std::string rows[] = {
      "leadscrew = \"16 tpi\"\n" + forty + "]\nstages = 1\n",
      "gears = [8, 400]\n[gearbox]\n" + positions + "]\ninput = [8, 400, 400, 8]\n",
      "leadscrew = \"16 tpi\"\ngears = [8, 400]\nclearance = 400\nmin_teeth = 1600\ndriver = 400\n",
      "leadscrew = \"0.000001 tpi\"\ngears = [20]\nclearance = 0\nstages = 1\n",
      "leadscrew = \"1048576 tpi\"\ngears = [20]\ntpi_min = 0.000001\ntpi_max = 1048576\n",
  };
  for (const std::string &text : rows) {
    lathe::Lathe l;
    lathe::Problem p;
    EXPECT_TRUE(readexact(text, l, p)) << text << lathe::problemline("f.toml", p);
  }
}

// What the TOML reader must not meet is refused before it reads the file,
// with the line: nesting beyond 16 (a dotted key of 300,000 parts took the
// stack), and the inputs its own checks stop at.
TEST(LatheFile, ShapeRefusedBeforeTheReaderSeesIt) {
  std::string parts = "gears = [20]\nx";
  for (int k = 0; k < 300000; ++k) parts += ".x";
  std::string brackets = "gears = [20]\nx = " + std::string(100000, '[');
  struct Row {
    std::string text;
    std::string message;
  };
  const std::string deep = "keys, tables and lists nested more than 16 deep\n";
  const std::string date = "a date or a time, which a lathe file has none of\n";
  const Row rows[] = {
      {parts + " = 1\n", "f.toml:2: " + deep},
      {brackets, "f.toml:2: " + deep},
      {"gears = [20]\n[a.b.c.d.e.f.g.h.i]\nj.k.l.m.n.o.p.q = 1\n", "f.toml:3: " + deep},
      {"gears = [20]\n[a.b.c.d.e.f.g.h]\ni.j.k.l.m.n.o = [[]]\n", "f.toml:3: " + deep},
      {"gears = [20]\nx = {a.b.c = {d.e.f = [{g.h.i = {j.k.l = [[[]]]}}]}}\n", "f.toml:2: " + deep},
      {"gears = [20]\n\"a\".\"b\".'c'.d.e.f.g.h.i.j.k.l.m.n.o.p.\"q\" = 1\n", "f.toml:2: " + deep},
      {"[)# \n", "f.toml:1: a table's name must follow its '['\n"},
      {"gears = [20]\n[[ =]]\n", "f.toml:2: a table's name must follow its '['\n"},
      // After a line that a string ends, as after any other.
      {"name = 'a'\n[=\n", "f.toml:2: a table's name must follow its '['\n"},
      {"name = \"a\"\nx = ''\ns = 1979-05-27T:\n", "f.toml:3: " + date},
      {"name = [[[[[}[[[", "f.toml:1: a '}' inside a list, which ']' ends\n"},
      {"gears = [20,\n  }]\n", "f.toml:2: a '}' inside a list, which ']' ends\n"},
      {"s = 1979-05-27T:\n", "f.toml:1: " + date},
      {"gears = [20]\nw = 1979-05-27 1 \n", "f.toml:2: " + date},
      {"gears = [1979-05-27 1,]\n", "f.toml:1: " + date},
      {"tpi_min = 07:32:00\n", "f.toml:1: " + date},
      // The value is "0\"28-55-5=" to the reader, a date behind a quote.
      {"gears = [20]\ne = 0\"28-55-5= 2\n",
       "f.toml:2: a quote within a value that is not in quotes\n"},
      {"e = [[0'79-55-5= 5]]\n", "f.toml:1: a quote within a value that is not in quotes\n"},
      {"w = 1=\x10"
       "9-05-[= 1 ",
       "f.toml:1: a control character outside quotes\n"},
  };
  for (const Row &r : rows) {
    lathe::Lathe l;
    lathe::Problem p;
    EXPECT_FALSE(lathe::readlathe(r.text, l, p)) << r.text.substr(0, 80);
    EXPECT_EQ(lathe::problemline("f.toml", p), r.message) << r.text.substr(0, 80);
  }
  // Just within the bounds, and the numbers whose signs and exponents look
  // like a date's dashes, the reader reads: its own word is on what it holds.
  const Row within[] = {
      {"gears = [20]\na.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p = 1\n", "f.toml:2: a: unknown key\n"},
      {"gears = [20]\n[a.b.c.d.e.f.g.h]\n\"i\".j.k.l.m.n.o = []\n", "f.toml:2: a: unknown key\n"},
      {"gears = [20]\nx = {a.b = [{c = {}}, {}, ], d = 1}\ny-1979-05-27 = 2\n",
       "f.toml:2: x: unknown key\n"},
      {"leadscrew = \"16 tpi\"\ngears = [20]\ntpi_min = 1e-1\ntpi_max = -1E-05\n",
       "f.toml:4: tpi_max: must be a positive number of at most six digits\n"},
  };
  for (const Row &r : within) {
    lathe::Lathe l;
    lathe::Problem p;
    EXPECT_FALSE(lathe::readlathe(r.text, l, p)) << r.text;
    EXPECT_EQ(lathe::problemline("f.toml", p), r.message) << r.text;
  }
}

// The text beyond ASCII changes nothing of what TOML takes: each string
// form, closed by runs of 3 to 6 quotes, with "\xc3\xbc" in it and after it,
// is refused or read exactly as its twin with "u" in its place.
TEST(LatheFile, TextBeyondAsciiReadsAsItsAsciiTwin) {
  const auto twin = [](std::string text) {
    for (std::size_t at; (at = text.find("\xc3\xbc")) != std::string::npos;) {
      text.replace(at, 2, "u");
    }
    return text;
  };
  const auto read = [](const std::string &line, std::string &name, long &faultline) {
    lathe::Lathe l;
    lathe::Problem p;
    const bool ok = lathe::readlathe(line + "\nleadscrew = \"2 mm\"\ngears = [20]\n", l, p);
    name = l.name;
    faultline = ok ? 0 : p.line;
    return ok;
  };
  bool accepted = false;
  for (const char *open : {"\"", "'", "\"\"\"", "'''"}) {
    const char quote = open[0];
    for (const char *text : {"\xc3\xbc", "a\xc3\xbc\\", "\xc3\xbc\n\xc3\xbc"}) {
      for (int run = 3; run <= 6; ++run) {
        for (const char *tail : {"", " #\xc3\xbc", "\xc3\xbc", " \xc3\xbc", "#\xc3\xbc'"}) {
          const std::string line =
              "name = " + std::string(open) + text + std::string(run, quote) + tail;
          std::string name, twinname;
          long at = 0, twinat = 0;
          const bool ok = read(line, name, at);
          EXPECT_EQ(ok, read(twin(line), twinname, twinat)) << line;
          EXPECT_EQ(at, twinat) << line;
          EXPECT_EQ(twin(name), twinname) << line;
          accepted = accepted || ok;
        }
      }
    }
  }
  EXPECT_TRUE(accepted);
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
      {"1e400", false, 0},       {" 100 tpi ", true, 100.0},
      {"\t100\t", true, 100.0},  {"100 tpix", false, 0},
      {"10 mmX", false, 0},      {"2 .5", false, 0},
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

// A listing makes only the texts asked for, each the same as in a whole
// listing; a fault is the same whichever are asked for.
TEST(LatheFile, ListingMakesThePartsAskedFor) {
  const std::string text =
      testing_support::read_file(testing_support::source_file("examples/mini-lathe.toml"));
  const lathe::Listing all = lathe::listing(text);
  ASSERT_TRUE(all.ok);
  for (const unsigned parts : {0U, 1U * lathe::listpart, 1U * lathe::datapart}) {
    const lathe::Listing l = lathe::listing(text, parts);
    EXPECT_EQ(l.threads.size(), all.threads.size()) << parts;
    EXPECT_EQ(l.list, (parts & lathe::listpart) != 0 ? all.list : "") << parts;
    EXPECT_EQ(l.data, (parts & lathe::datapart) != 0 ? all.data : "") << parts;
    const lathe::Listing bad = lathe::listing("gears = [20, 3]\n", parts);
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.problem.line, lathe::listing("gears = [20, 3]\n").problem.line);
  }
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

// The name as the list's heading gives it, before the count.
std::string heading(const lathe::Lathe &l) {
  const std::string text = lathe::listtext(l, {});
  return text.substr(0, text.rfind(": "));
}

// A long name is cut before the character that would pass the heading's
// 60 bytes or the data file's line of 79, never within it, whatever its
// length and wherever the limit falls in it.
TEST(LatheFile, NameCutBetweenCharacters) {
  const std::vector<lathe::Thread> none;
  for (const std::string ch : {"\xc3\xa9", "\xe2\x80\x94", "\xf0\x9f\x94\xa7"}) {
    for (std::size_t over = 0; over <= ch.size(); ++over) {
      const auto cut = [&](std::size_t room) {
        return std::string(room - over, 'x') + (over == ch.size() ? ch : "");
      };
      const std::string what = ch + " " + std::to_string(over);
      lathe::Lathe l;
      l.name = std::string(60 - over, 'x') + ch + std::string(30, 'z');
      EXPECT_EQ(heading(l), cut(60)) << what;
      l.name = std::string(79 - 11 - over, 'x') + ch + std::string(30, 'z');
      const std::string data = lathe::datatext(l, none);
      EXPECT_EQ(data.substr(0, data.find('\n')), "Threads of " + cut(68)) << what;
    }
  }
  lathe::Lathe l;
  l.name = std::string(59, 'x') + "\t";
  EXPECT_EQ(heading(l), std::string(59, 'x') + " ");
  l.name += "y";
  EXPECT_EQ(heading(l), std::string(59, 'x') + " ");
  l.name =
      "a\x1f"
      "b\x7f"
      "c\x01 ~";
  EXPECT_EQ(heading(l), "a b c  ~");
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

namespace {

// Lead screws as a shop writes them, taken; one far from any lead screw
// taken too, with a note that asks whether the other unit was meant; and
// the range of threads kept as pitches in either unit.
TEST(LatheFile, PitchesAsTheShopWritesThem) {
  struct Row {
    const char *text;
    std::uint64_t num, den;  // the lead screw in tpi
    const char *note;        // the note on it, or ""
  };
  const Row rows[] = {
      {"leadscrew = \"16 TPI\"", 16, 1, ""},
      {"leadscrew = \"16tpi\"", 16, 1, ""},
      {"leadscrew = \" 16  Tpi \"", 16, 1, ""},
      {"leadscrew = \"1.5mm\"", 254, 15, ""},
      {"leadscrew = \"3 MM\"", 127, 15, ""},
      {"leadscrew = \"1.5 tpi\"", 3, 2,
       "f.toml:1: leadscrew: 1.5 tpi is an unusual lead screw: was \"1.5 mm\" meant?\n"},
      {"leadscrew = \"16 mm\"", 127, 80,
       "f.toml:1: leadscrew: 16 mm is an unusual lead screw: was \"16 tpi\" meant?\n"},
  };
  for (const Row &r : rows) {
    lathe::Lathe l;
    lathe::Problem p;
    ASSERT_TRUE(readexact(std::string(r.text) + "\ngears = [20, 40]\n", l, p))
        << r.text << lathe::problemline("f.toml", p);
    EXPECT_EQ(l.leadscrew.num, r.num) << r.text;
    EXPECT_EQ(l.leadscrew.den, r.den) << r.text;
    std::string notes;
    for (const lathe::Problem &n : l.notes) notes += lathe::problemline("f.toml", n);
    EXPECT_EQ(notes, r.note) << r.text;
    // The list is made all the same.
    EXPECT_FALSE(lathe::threads(l).empty()) << r.text;
  }

  struct Range {
    const char *range;
    lathe::Rational low, high;  // in tpi
  };
  const Range ranges[] = {
      {"[\"0.5 mm\", \"1.5 mm\"]", {254, 15}, {254, 5}},
      {"[\"32 tpi\", \"16 tpi\"]", {16, 1}, {32, 1}},
      {"[16, \"1 mm\"]", {16, 1}, {127, 5}},
  };
  for (const Range &r : ranges) {
    lathe::Lathe l;
    lathe::Problem p;
    ASSERT_TRUE(readexact(
        "leadscrew = \"8 tpi\"\ngears = [20, 40]\nrange = " + std::string(r.range) + "\n", l, p))
        << r.range << lathe::problemline("f.toml", p);
    EXPECT_EQ(l.tpimin, lathe::todouble(r.low)) << r.range;
    EXPECT_EQ(l.tpimax, lathe::todouble(r.high)) << r.range;
  }
}

}  // namespace
