// The reading of an answer: each form a machinist writes, each unit of each
// question, and the answers that must read as they always have.
#include <cmath>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "app/answer.h"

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
    {"12 , 13", thr, 10, Reading::plain, 12, ""},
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
    {"10 mm", len, 0.375, Reading::read, 0.39370078740157483, "(10 mm = 0.394 in)"},
    {"12.5MM", len, 0.375, Reading::read, 0.49212598425196852, "(12.5 mm = 0.492 in)"},
    {"1 cm", len, 0.375, Reading::read, 0.39370078740157483, "(1 cm = 0.394 in)"},
    {"1/2 mm", len, 0.375, Reading::read, 0.019685039370078741, "(1/2 mm = 0.020 in)"},
    {"1.5 mm", thr, 10, Reading::read, 16.933333333333334, "(1.5 mm per thread = 16.933 tpi)"},
    // The data file's conversion: the doubles 25.4 and 0.05 are not exact.
    {"0.05 mm", turn, 100, Reading::read, 507.99999999999994, "(0.05 mm per turn = 508.000 tpi)"},
    {"0.01 in", turn, 100, Reading::read, 100, "(0.01 in per turn = 100.000 tpi)"},
    {"1,25 mm", thr, 10, Reading::read, 20.32, "(1,25 mm per thread = 20.320 tpi)"},
    // A unit word only as a whole word: "mmx" is a remark.
    {"10 mmx", len, 0.375, Reading::plain, 10, ""},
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

}  // namespace
