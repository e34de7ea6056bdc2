// The reading of an answer: each form a machinist writes, each unit of each
// question, and the answers that must read as they always have.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "app/answer.h"
#include "tio/tio.h"

namespace {

using app::Measure;
using app::Reading;

struct Row {
  const char *text;
  Measure m;
  double def;
  Reading how;
  double value;
  const char *note;
};

void PrintTo(const Row &r, std::ostream *os) {
  *os << '"' << r.text << '"';
}

constexpr Measure len = Measure::length;
constexpr Measure thr = Measure::thread;
constexpr Measure turn = Measure::turn;

constexpr const char *unclear_len = "(did not understand this answer; the default 0.25 in is used)";
constexpr const char *unclear_thr = "(did not understand this answer; the default 10 tpi is used)";

const Row rows[] = {
    // As always: the number at the start, the rest a remark, no note.
    {"0.5", len, 0.25, Reading::plain, 0.5, ""},
    {"0.5 in", len, 0.25, Reading::plain, 0.5, ""},
    {"0.5 inches", len, 0.25, Reading::plain, 0.5, ""},
    {"0.5\"", len, 0.25, Reading::plain, 0.5, ""},
    {"100 tpi", turn, 100, Reading::plain, 100, ""},
    {"10 ; lead screw", thr, 10, Reading::plain, 10, ""},
    {"11.5 pipe thread", thr, 10, Reading::plain, 11.5, ""},
    {" \t60x", turn, 100, Reading::plain, 60, ""},
    {"-0.25", len, 0.25, Reading::plain, -0.25, ""},
    {"1e3", thr, 10, Reading::plain, 1000, ""},
    {"0x10", thr, 10, Reading::plain, 16, ""},
    {"inf", thr, 10, Reading::plain, INFINITY, ""},
    {"0.5 tpi", len, 0.25, Reading::plain, 0.5, ""},
    // No number: the default, no note.
    {"", len, 0.375, Reading::none, 0.375, ""},
    {"abc", len, 0.375, Reading::none, 0.375, ""},
    {",5", thr, 12, Reading::none, 12, ""},
    {"/2", thr, 12, Reading::none, 12, ""},
    // Fractions, mixed numbers, decimal commas.
    {"3/4", len, 0.375, Reading::read, 0.75, "(3/4 = 0.75 in)"},
    {"1/8 in", len, 0.375, Reading::read, 0.125, "(1/8 = 0.125 in)"},
    {"-3/8", len, 0.25, Reading::read, -0.375, "(-3/8 = -0.375 in)"},
    {"11 1/2", thr, 10, Reading::read, 11.5, "(11 1/2 = 11.5 tpi)"},
    {"11\t 1/2 tpi", thr, 10, Reading::read, 11.5, "(11 1/2 = 11.5 tpi)"},
    {"1-3/8", len, 0.25, Reading::read, 1.375, "(1-3/8 = 1.375 in)"},
    {"-1 1/2", len, 0.25, Reading::read, -1.5, "(-1 1/2 = -1.5 in)"},
    {"0,5", len, 0.25, Reading::read, 0.5, "(0,5 = 0.5 in)"},
    {"1,5", turn, 100, Reading::read, 1.5, "(1,5 = 1.5 tpi)"},
    // A fraction is divided once: 1/3 is the double nearest a third.
    {"1/3", len, 0.25, Reading::read, 1.0 / 3.0, "(1/3 = 0.333333333 in)"},
    // Units of each question, in any case, with or without a blank.
    {"10 mm", len, 0.375, Reading::read, 0.39370078740157483, "(10 mm = 0.3937 in)"},
    {"12.5MM", len, 0.375, Reading::read, 0.49212598425196852, "(12.5 mm = 0.4921 in)"},
    {"1 cm", len, 0.375, Reading::read, 0.39370078740157483, "(1 cm = 0.3937 in)"},
    {"1/2 mm", len, 0.375, Reading::read, 0.019685039370078741, "(1/2 mm = 0.01969 in)"},
    {"1.5 mm", thr, 10, Reading::read, 16.933333333333334, "(1.5 mm per thread = 16.933 tpi)"},
    // The data file's conversion: the doubles 25.4 and 0.05 are not exact.
    {"0.05 mm", turn, 100, Reading::read, 507.99999999999994, "(0.05 mm per turn = 508.000 tpi)"},
    {"0.01 in", turn, 100, Reading::read, 100, "(0.01 in per turn = 100.000 tpi)"},
    {"1,25 mm", thr, 10, Reading::read, 20.32, "(1,25 mm per thread = 20.320 tpi)"},
    // The inch mark at the desired pitch is inches per turn.
    {"0.001\"", turn, 100, Reading::read, 1000, "(0.001 in per turn = 1000.000 tpi)"},
    // A note shows the value used, never 0 for one that is not, and the
    // number as typed, not regrouped.
    {"0.01 mm", len, 0.375, Reading::read, 0.00039370078740157485, "(0.01 mm = 0.0003937 in)"},
    {"5000 mm", turn, 100, Reading::read, 0.0050799999999999994,
     "(5000 mm per turn = 0.005080 tpi)"},
    {"1e-3 MM", len, 0.375, Reading::read, 3.9370078740157485e-05, "(1e-3 mm = 0.00003937 in)"},
    {"1/3000000", thr, 10, Reading::read, 1.0 / 3000000, "(1/3000000 = 0.0000003333 tpi)"},
    // A unit word only as a whole word: "mmx" is a remark.
    {"10 mmx", len, 0.375, Reading::plain, 10, ""},
    {"10 mmX", len, 0.375, Reading::plain, 10, ""},
    {"10 Mmz9", len, 0.375, Reading::plain, 10, ""},
    // More of a number than any form: the default, and a note.
    {"1/0", len, 0.375, Reading::unclear, 0.375,
     "(did not understand this answer; the default 0.375 in is used)"},
    {"1,2,3", len, 0.375, Reading::unclear, 0.375,
     "(did not understand this answer; the default 0.375 in is used)"},
    {"3/4/5", len, 0.375, Reading::unclear, 0.375,
     "(did not understand this answer; the default 0.375 in is used)"},
    {"0.5.1", len, 0.25, Reading::unclear, 0.25,
     "(did not understand this answer; the default 0.25 in is used)"},
    {"2 3", thr, 11, Reading::unclear, 11,
     "(did not understand this answer; the default 11 tpi is used)"},
    {"1.5/2", len, 0.25, Reading::unclear, 0.25,
     "(did not understand this answer; the default 0.25 in is used)"},
    {"1-3", turn, 100, Reading::unclear, 100,
     "(did not understand this answer; the default 100 tpi is used)"},
    {"1 0/0", len, 0.25, Reading::unclear, 0.25,
     "(did not understand this answer; the default 0.25 in is used)"},
    // Blanks never join the pieces of a number but a mixed number's, and
    // the data file's D exponent is no answer's.
    {"3 / 4", len, 0.25, Reading::unclear, 0.25, unclear_len},
    {"3 /4", len, 0.25, Reading::unclear, 0.25, unclear_len},
    {"3/ 4", len, 0.25, Reading::unclear, 0.25, unclear_len},
    {"1 - 1/2", len, 0.25, Reading::unclear, 0.25, unclear_len},
    {"2 +3", len, 0.25, Reading::unclear, 0.25, unclear_len},
    {"2 -3", len, 0.25, Reading::unclear, 0.25, unclear_len},
    {"2 ,5", len, 0.25, Reading::unclear, 0.25, unclear_len},
    {"12 , 13", len, 0.25, Reading::unclear, 0.25, unclear_len},
    {"2 .5", len, 0.25, Reading::unclear, 0.25, unclear_len},
    {"1D3", len, 0.25, Reading::unclear, 0.25, unclear_len},
    {"1d-2", len, 0.25, Reading::unclear, 0.25, unclear_len},
    {"3/4e2", len, 0.25, Reading::unclear, 0.25, unclear_len},
    // A remark after a blank starts with a letter.
    {"12 threads", thr, 10, Reading::plain, 12, ""},
    {"20 coarse", thr, 10, Reading::plain, 20, ""},
    {"2 - left hand", thr, 10, Reading::plain, 2, ""},
    // A letter typed for a digit, touching one or the point; not a unit
    // word of the question that begins there.
    {"2O", thr, 10, Reading::unclear, 10, unclear_thr},
    {"1O0", thr, 10, Reading::unclear, 10, unclear_thr},
    {"O.5", thr, 10, Reading::unclear, 10, unclear_thr},
    {"l2", thr, 10, Reading::unclear, 10, unclear_thr},
    {".O5", thr, 10, Reading::unclear, 10, unclear_thr},
    {"-O.5", thr, 10, Reading::unclear, 10, unclear_thr},
    {"1.O5", thr, 10, Reading::unclear, 10, unclear_thr},
    {"1/2l", thr, 10, Reading::unclear, 10, unclear_thr},
    {"10In", thr, 10, Reading::unclear, 10, unclear_thr},
    {"10IN", len, 0.375, Reading::plain, 10, ""},
    {"10 In", len, 0.375, Reading::plain, 10, ""},
    {"10 Inch", thr, 10, Reading::plain, 10, ""},
    // Letters alone are no number, nor words that begin like strtod's.
    {"Oil", thr, 10, Reading::none, 10, ""},
    {"info", thr, 10, Reading::none, 10, ""},
    {"nanny", thr, 10, Reading::none, 10, ""},
    {"Infinity", thr, 10, Reading::plain, INFINITY, ""},
    // The grouping the program prints reads as the program means it.
    {"1,000", turn, 100, Reading::read, 1000, "(1,000 = 1000 tpi)"},
    {"19,227.857", thr, 10, Reading::read, 19227.857, "(19,227.857 = 19227.857 tpi)"},
    {"1,234,567", thr, 10, Reading::read, 1234567, "(1,234,567 = 1234567 tpi)"},
    {"-1,234.5 mm", len, 0.25, Reading::read, -48.602362204724415, "(-1,234.5 mm = -48.602 in)"},
    // A decimal comma where it cannot be a group.
    {"0,125", len, 0.375, Reading::read, 0.125, "(0,125 = 0.125 in)"},
    {"12,5", thr, 10, Reading::read, 12.5, "(12,5 = 12.5 tpi)"},
    {"1,2500", thr, 10, Reading::read, 1.25, "(1,2500 = 1.25 tpi)"},
    // One comma and three digits are either, and taken as neither, but
    // for the default as the prompt shows it.
    {"1,250", len, 0.375, Reading::unclear, 0.375,
     "(1,250 can be read as 1250 or as 1.25: write it without the comma; the default 0.375 in "
     "is used)"},
    {"4,429 tpi", thr, 10, Reading::unclear, 10,
     "(4,429 can be read as 4429 or as 4.429: write it without the comma; the default 10 tpi "
     "is used)"},
    {"4,429", thr, 4429, Reading::read, 4429, "(4,429 = 4429 tpi)"},
    {"1,234,5", thr, 10, Reading::unclear, 10, unclear_thr},
};

class Answers : public ::testing::TestWithParam<Row> {};

TEST_P(Answers, ValueAndNote) {
  const Row &r = GetParam();
  const app::Answer a = app::answer(r.text, r.m, r.def);
  EXPECT_EQ(a.how, r.how);
  EXPECT_EQ(a.value, r.value);
  EXPECT_EQ(std::signbit(a.value), std::signbit(r.value));
  EXPECT_EQ(a.note, r.note);
}

INSTANTIATE_TEST_SUITE_P(Rows, Answers, ::testing::ValuesIn(rows));

// The page's note for a field without a number names the question's
// default and unit, as the note for an answer not understood does.
TEST(Answers, NoNumberNote) {
  EXPECT_EQ(app::nonumbernote(Measure::length, 0.375), "(no number; the default 0.375 in is used)");
  EXPECT_EQ(app::nonumbernote(Measure::turn, 100), "(no number; the default 100 tpi is used)");
}

// A note repeats no more than the start of a long number.
TEST(Answers, LongFormCut) {
  const std::string text = "1/" + std::string(30, '0') + "4";
  const app::Answer a = app::answer(text.c_str(), Measure::length, 0.25);
  EXPECT_EQ(a.how, Reading::read);
  EXPECT_EQ(a.value, 0.25);
  EXPECT_EQ(a.note, "(1/0000000000000000000000... = 0.25 in)");
}

// The number a note shows as the value used: between " = " and the unit.
std::string notenumber(const std::string &note) {
  const std::size_t from = note.find(" = ");
  const std::size_t to = note.rfind(' ');
  if (from == std::string::npos || to <= from + 3) return std::string();
  return note.substr(from + 3, to - from - 3);
}

std::string withoutcommas(std::string text) {
  std::string out;
  for (const char c : text) {
    if (c != ',') out += c;
  }
  return out;
}

std::string printed(const char *fmt, double v) {
  char text[64];
  (void)std::snprintf(text, sizeof text, fmt, v);
  return text;
}

// Whatever value the program shows, as a default in a prompt or as the
// value used in a note, typed back reads as the value its digits say, and
// a note's digits are the value used to four significant digits.
TEST(Answers, PrintedValuesReadBack) {
  std::mt19937_64 gen(25);
  std::uniform_real_distribution<double> ten(-6.0, 7.0);
  for (const Measure m : {len, thr, turn}) {
    for (int k = 0; k < 3000; ++k) {
      // Whole numbers and three decimals too, the defaults that group as
      // "1,250" does.
      const double x = std::pow(10.0, ten(gen));
      const double v = k % 3 == 0 ? x : k % 3 == 1 ? std::round(x) : std::round(x * 1e3) / 1e3;
      if (v == 0.0) continue;
      const std::string at = printed("%.17g", v);

      char text[64];
      (void)tio::vtext(text, sizeof text, &v, "lf");
      const app::Answer def = app::answer(text, m, v);
      EXPECT_TRUE(def.how == Reading::plain || def.how == Reading::read) << at << ": " << text;
      EXPECT_EQ(def.value, std::strtod(withoutcommas(text).c_str(), nullptr)) << at << ": " << text;

      // A note of a decimal comma, and of an answer in another unit.
      std::string comma = printed("%.9f", v);
      comma[comma.find('.')] = ',';
      const char *unit = m == thr ? " mm" : m == turn ? " in" : " mm";
      const double other = m == len ? v * 25.4 : m == thr ? 25.4 / v : 1.0 / v;
      for (const std::string &typed : {comma, printed("%.17g", other) + unit}) {
        const app::Answer a = app::answer(typed.c_str(), m, 1.0);
        ASSERT_EQ(a.how, Reading::read) << typed;
        const std::string shown = notenumber(a.note);
        const app::Answer back = app::answer(shown.c_str(), m, 1.0);
        EXPECT_EQ(back.how, Reading::plain) << typed << ": " << a.note;
        EXPECT_EQ(back.value, std::strtod(shown.c_str(), nullptr)) << typed << ": " << a.note;
        EXPECT_NEAR(back.value, a.value, a.value * 5e-4) << typed << ": " << a.note;
      }
    }
  }
}

}  // namespace
