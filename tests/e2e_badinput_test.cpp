// End to end on bad input: data files and answers that a hand-edited file
// or a careless pipe can hold. Each run must end normally, with status 0 or
// 1, and say what it did. The missing file, a directory in its place and
// 400 values against 401 are cases of e2e_run_test.cpp.
#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "e2e_support.h"

namespace {

using e2e::Case;
using e2e::Data;
using e2e::name;
using e2e::Run;
using e2e::values;
using namespace std::string_literals;

constexpr std::size_t megabyte = 1 << 20;

const std::string table = "STARTOFDATA\n10\n11\n12\nENDOFDATA\n";
const std::string enters = "\n\n\n\n\n\n";

// The output up to the first prompt, after the loader's own lines.
const std::string banner_0 =
    "DIFFERENTIAL THREAD CALCULATIONS\n"
    "\n"
    "\n"
    "Number of data items read = 0\n"
    "\n"
    "Desired effective pitch of differential thread [100 tpi] ? ";
const std::string banner_3 =
    "DIFFERENTIAL THREAD CALCULATIONS\n"
    "\n"
    "\n"
    "Number of data items read = 3\n"
    "\n"
    "Desired effective pitch of differential thread [100 tpi] ? ";

const std::string match_100 =
    "\n"
    "Of available threads, best match to 100.000 tpi is:\n"
    "Coarse thread = 10.000 tpi = 2.540 mm/thrd\n"
    "Fine thread = 11.000 tpi = 2.309 mm/thrd\n"
    "with an effective pitch of 110.000 tpi\n"
    "\n";
const std::string match_60 =
    "\n"
    "Of available threads, best match to 60.000 tpi is:\n"
    "Coarse thread = 10.000 tpi = 2.540 mm/thrd\n"
    "Fine thread = 12.000 tpi = 2.117 mm/thrd\n"
    "with an effective pitch of 60.000 tpi\n"
    "\n";
const std::string no_pair = "\nNo pair of the available threads was found.\n\n";

// The five pair and nut prompts, with the pair's defaults as shown.
std::string prompts(const std::string &coarse, const std::string &fine) {
  return "Pitch of coarse thread [" + coarse + " tpi] ? Pitch of fine thread [" + fine +
         " tpi] ? Thickness of coarse (fixed) nut [0.375 in] ? "
         "Thickness of fine (movable) nut [0.25 in] ? "
         "Desired motion of movable nut [0.25 in] ? ";
}

// Travel reports with the default nuts and motion.
const std::string report_110 =
    "\n"
    "Effective pitch = 110.000 tpi\n"
    "Motion for one revolution = 0.00909 in\n"
    "Total turns to obtain desired motion = 27.500\n"
    "Minimum length of coarse thread needed = 3.125 in\n"
    "Minimum length of fine thread needed = 2.750 in\n"
    "Maximum distance between nuts = 2.750 in\n"
    "Minimum distance between nuts = 2.500 in\n";
const std::string report_60 =
    "\n"
    "Effective pitch = 60.000 tpi\n"
    "Motion for one revolution = 0.01667 in\n"
    "Total turns to obtain desired motion = 15.000\n"
    "Minimum length of coarse thread needed = 1.875 in\n"
    "Minimum length of fine thread needed = 1.500 in\n"
    "Maximum distance between nuts = 1.500 in\n"
    "Minimum distance between nuts = 1.250 in\n";
const std::string report_132 =
    "\n"
    "Effective pitch = 132.000 tpi\n"
    "Motion for one revolution = 0.00758 in\n"
    "Total turns to obtain desired motion = 33.000\n"
    "Minimum length of coarse thread needed = 3.375 in\n"
    "Minimum length of fine thread needed = 3.000 in\n"
    "Maximum distance between nuts = 3.000 in\n"
    "Minimum distance between nuts = 2.750 in\n";
const std::string refused = "\nThe coarse and fine pitch must be different and non-zero.\n";

// The table 10, 11, 12 up to the travel report, every question answered by
// Enter, and then the report.
const std::string asked_100 = "12.0000\n" + banner_3 + match_100 + prompts("10", "11");
const std::string every_default = asked_100 + report_110;

const std::string overflow = "More than maximum (400) data items in data file\n";

// Every byte but Ctrl-Z, which would end the file.
std::string all_bytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) {
    if (b != 26) bytes += static_cast<char>(b);
  }
  return bytes;
}

// A line of bytes that are neither whitespace, nor part of a number, nor ";":
// the control characters other than tab to carriage return, NUL and Ctrl-Z,
// then DEL and the 128 bytes above it.
std::string junk_line() {
  std::string line;
  for (int b = 1; b < 32; ++b) {
    if ((b < 9 || b > 13) && b != 26) line += static_cast<char>(b);
  }
  for (int b = 127; b < 256; ++b) line += static_cast<char>(b);
  return line + "\n";
}

std::string repeat(const std::string &text, std::size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (std::size_t k = 0; k < times; ++k) out += text;
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    BadDataFile, Run,
    ::testing::Values(
        Case{"empty", Data::file, "", enters, banner_0 + no_pair + prompts("0", "0") + refused, 1},
        // The user can still type a pair.
        Case{"only_a_start_marker", Data::file, "STARTOFDATA", "\n10\n11\n\n\n\n",
             banner_0 + no_pair + prompts("0", "0") + report_110, 0},
        // Outside the data section nothing is read, whatever it holds.
        Case{"binary_before_the_start_marker", Data::file, all_bytes() + all_bytes() + "\n" + table,
             enters, every_default, 0},
        // The 154 bytes of the first junk line arrive as two pieces; the
        // line is named once.
        Case{"binary_lines_in_the_data_section", Data::file,
             "STARTOFDATA\n" + junk_line() + "\x80\xff;\n" + table, enters,
             "Line 2 of VARNOSKE.DAT passed over: no number\n"
             "Line 3 of VARNOSKE.DAT passed over: no number\n" +
                 every_default,
             0},
        // Nothing after a Ctrl-Z is read, not even the 99 or an end marker.
        Case{"binary_after_ctrl_z", Data::file,
             "STARTOFDATA\n10\n11\n12\n" + std::string(1, '\x1a') + "99\n" + all_bytes() +
                 "ENDOFDATA\n",
             enters, every_default, 0},
        // A NUL ends the text of its piece: 99 and the end marker are not seen.
        // A run of NULs, though, does not end the file.
        Case{"nul_bytes", Data::file,
             "STARTOFDATA\n"s + std::string(4096, '\0') + "\n10\0 99\n11\n\0ENDOFDATA\n12\n"s,
             enters, every_default, 0}),
    name);

INSTANTIATE_TEST_SUITE_P(
    HugeDataFile, Run,
    ::testing::Values(
        Case{"megabyte_of_blanks", Data::file,
             "STARTOFDATA\n10\n" + std::string(megabyte, ' ') + "\n11\n12\n", enters, every_default,
             0},
        // Every piece of 80 digits is a value of its own, 1.1e79 tpi.
        Case{"megabyte_of_digits", Data::file, "STARTOFDATA\n" + std::string(megabyte, '1') + "\n",
             enters, overflow, 1},
        // The line number goes on past 16 bits.
        Case{"hundred_thousand_comments", Data::file,
             "STARTOFDATA\n" + repeat("; comment\r\n", 100000) + "0\n10\n11\n12\n", enters,
             "Line 100002 of VARNOSKE.DAT passed over: a pitch of 0\n" + every_default, 0},
        Case{"hundred_thousand_values", Data::file, values(100000, ""), enters, overflow, 1},
        // Lines passed over take no place in the table; a second start
        // marker changes nothing.
        Case{"passed_over_lines_and_four_hundred_values", Data::file,
             "STARTOFDATA\n0\nabc\n1e999\n" + values(400, "ENDOFDATA\n"), enters,
             "Line 2 of VARNOSKE.DAT passed over: a pitch of 0\n"
             "Line 3 of VARNOSKE.DAT passed over: no number\n"
             "Line 4 of VARNOSKE.DAT passed over: pitch out of range\n"
             "1400.0000\n"
             "DIFFERENTIAL THREAD CALCULATIONS\n"
             "\n"
             "\n"
             "Number of data items read = 400\n"
             "\n"
             "Desired effective pitch of differential thread [100 tpi] ? \n"
             "Of available threads, best match to 100.000 tpi is:\n"
             "Coarse thread = 1001.000 tpi = 0.025 mm/thrd\n"
             "Fine thread = 1400.000 tpi = 0.018 mm/thrd\n"
             "with an effective pitch of 3512.281 tpi\n"
             "\n" +
                 prompts("1,001", "1,400") +
                 "\n"
                 "Effective pitch = 3512.281 tpi\n"
                 "Motion for one revolution = 0.00028 in\n"
                 "Total turns to obtain desired motion = 878.070\n"
                 "Minimum length of coarse thread needed = 1.252 in\n"
                 "Minimum length of fine thread needed = 0.877 in\n"
                 "Maximum distance between nuts = 0.877 in\n"
                 "Minimum distance between nuts = 0.627 in\n",
             0}),
    name);

// Beyond the double range either way, in both units: 25.4 over an infinite
// millimetre pitch is 0 tpi, over 1e-308 mm beyond the range again.
INSTANTIATE_TEST_SUITE_P(
    ExtremeNumbers, Run,
    ::testing::Values(Case{"in_tpi_and_mm", Data::file,
                           "STARTOFDATA\n1e999\n-1e999\n1e-400\n-1e-400\n1D999\n10\n"
                           "mm\n1e999\n-1e999\n1e-400\n1e-308\n"
                           "tpi\n11\n12\n",
                           enters,
                           "Line 2 of VARNOSKE.DAT passed over: pitch out of range\n"
                           "Line 3 of VARNOSKE.DAT passed over: pitch out of range\n"
                           "Line 4 of VARNOSKE.DAT passed over: a pitch of 0\n"
                           "Line 5 of VARNOSKE.DAT passed over: a pitch of 0\n"
                           "Line 6 of VARNOSKE.DAT passed over: pitch out of range\n"
                           "Line 9 of VARNOSKE.DAT passed over: pitch out of range\n"
                           "Line 10 of VARNOSKE.DAT passed over: pitch out of range\n"
                           "Line 11 of VARNOSKE.DAT passed over: a pitch of 0\n"
                           "Line 12 of VARNOSKE.DAT passed over: pitch out of range\n" +
                               every_default,
                           0},
                      // The smallest subnormal is a pitch like any other; its pairs' error
                      // is finite (the reciprocals' difference is beyond a double, so
                      // their effective pitch is 0), but 10 with 11 comes closer.
                      Case{"subnormal_pitch", Data::file, "STARTOFDATA\n10\n11\n12\n4.9e-324\n",
                           enters,
                           "0.0000\n"
                           "DIFFERENTIAL THREAD CALCULATIONS\n"
                           "\n"
                           "\n"
                           "Number of data items read = 4\n"
                           "\n"
                           "Desired effective pitch of differential thread [100 tpi] ? " +
                               match_100 + prompts("10", "11") + report_110,
                           0}),
    name);

// The answers in their order, each changing what follows: the desired
// pitch 60 (best pair 10 with 12), a coarse 11 (then 11 with 12, effective
// pitch 132), a fine 10 (10 with 11 once ordered), nuts of 0.5 and 0.125
// and a motion of 1 in. The end of input comes at each prompt in turn and
// leaves that and every later prompt at its default.
const std::string head_60 = "12.0000\n" + banner_3 + match_60 + prompts("10", "12");

INSTANTIATE_TEST_SUITE_P(
    EndOfInput, Run,
    ::testing::Values(
        Case{"at_the_desired_pitch", Data::file, table, "", every_default, 0},
        Case{"at_the_coarse_pitch", Data::file, table, "60\n", head_60 + report_60, 0},
        Case{"at_the_fine_pitch", Data::file, table, "60\n11\n", head_60 + report_132, 0},
        Case{"at_the_coarse_nut", Data::file, table, "60\n11\n10\n", head_60 + report_110, 0},
        Case{"at_the_fine_nut", Data::file, table, "60\n11\n10\n0.5\n",
             head_60 + "\n"
                       "Effective pitch = 110.000 tpi\n"
                       "Motion for one revolution = 0.00909 in\n"
                       "Total turns to obtain desired motion = 27.500\n"
                       "Minimum length of coarse thread needed = 3.250 in\n"
                       "Minimum length of fine thread needed = 2.750 in\n"
                       "Maximum distance between nuts = 2.750 in\n"
                       "Minimum distance between nuts = 2.500 in\n",
             0},
        Case{"at_the_motion", Data::file, table, "60\n11\n10\n0.5\n0.125\n",
             head_60 + "\n"
                       "Effective pitch = 110.000 tpi\n"
                       "Motion for one revolution = 0.00909 in\n"
                       "Total turns to obtain desired motion = 27.500\n"
                       "Minimum length of coarse thread needed = 3.250 in\n"
                       "Minimum length of fine thread needed = 2.625 in\n"
                       "Maximum distance between nuts = 2.750 in\n"
                       "Minimum distance between nuts = 2.500 in\n",
             0},
        // The last answer has no line end; it counts all the same.
        Case{"inside_the_last_answer", Data::file, table, "60\n11\n10\n0.5\n0.125\n1",
             head_60 + "\n"
                       "Effective pitch = 110.000 tpi\n"
                       "Motion for one revolution = 0.00909 in\n"
                       "Total turns to obtain desired motion = 110.000\n"
                       "Minimum length of coarse thread needed = 11.500 in\n"
                       "Minimum length of fine thread needed = 10.125 in\n"
                       "Maximum distance between nuts = 11.000 in\n"
                       "Minimum distance between nuts = 10.000 in\n",
             0}),
    name);

// The answers are read as scanf reads a double: "nan", "inf" and "1e999"
// (infinity) are numbers, a comma or a letter ends one, leading tabs and
// blanks are skipped, and a line without a number keeps the default.
INSTANTIATE_TEST_SUITE_P(
    OddAnswers, Run,
    ::testing::Values(
        // No pair's error is below 1e6 from a desired pitch of NaN or infinity.
        Case{"nan_desired", Data::file, table, "nan\n10\n11\n\n\n\n",
             "12.0000\n" + banner_3 + no_pair + prompts("0", "0") + report_110, 0},
        Case{"inf_desired", Data::file, table, "inf\n\n\n\n\n\n",
             "12.0000\n" + banner_3 + no_pair + prompts("0", "0") + refused, 1},
        Case{"huge_desired", Data::file, table, "1e999\n10\n11\n\n\n\n",
             "12.0000\n" + banner_3 + no_pair + prompts("0", "0") + report_110, 0},
        // Searched like 0, and shown as typed.
        Case{"minus_zero_desired", Data::file, table, "-0\n\n\n\n\n\n",
             "12.0000\n" + banner_3 +
                 "\n"
                 "Of available threads, best match to -0.000 tpi is:\n"
                 "Coarse thread = 10.000 tpi = 2.540 mm/thrd\n"
                 "Fine thread = 12.000 tpi = 2.117 mm/thrd\n"
                 "with an effective pitch of 60.000 tpi\n"
                 "\n" +
                 prompts("10", "12") + report_60,
             0},
        Case{"comma_and_tab_keep_the_defaults", Data::file, table, ",\n\t\n,5\n\t \n,\n\t\n",
             every_default, 0},
        Case{"tab_before_a_number", Data::file, table, "\t60\n\n\n\n\n\n", head_60 + report_60, 0},
        // Answers from a file with DOS line ends: the carriage return ends
        // the number, or is a line without one.
        Case{"carriage_returns", Data::file, table, "60\r\n11\r\n\r\n\r\n\r\n\r\n",
             head_60 + report_132, 0},
        // The comma of a grouped default ends a typed number: 1 tpi.
        Case{"comma_inside_a_number", Data::file, table, "1,5\n\n\n\n\n\n",
             "12.0000\n" + banner_3 +
                 "\n"
                 "Of available threads, best match to 1.000 tpi is:\n"
                 "Coarse thread = 10.000 tpi = 2.540 mm/thrd\n"
                 "Fine thread = 12.000 tpi = 2.117 mm/thrd\n"
                 "with an effective pitch of 60.000 tpi\n"
                 "\n" +
                 prompts("10", "12") + report_60,
             0},
        // A NaN pitch gives no effective pitch: refused, not a report of
        // "nan" with status 0.
        Case{"nan_coarse_pitch", Data::file, table, "\nnan\n\n\n\n\n", asked_100 + refused, 1},
        Case{"nan_fine_pitch", Data::file, table, "\n\nnan\n\n\n\n", asked_100 + refused, 1},
        // Infinities of both signs: 1/c - 1/f is 0, so no effective pitch.
        Case{"infinite_pitches", Data::file, table, "\n1e999\n-inf\n\n\n\n", asked_100 + refused,
             1},
        Case{"minus_zero_pitch", Data::file, table, "\n-0\n\n\n\n\n", asked_100 + refused, 1},
        // One infinite pitch is the limit of an ever finer thread: the
        // other alone moves the nut.
        Case{"one_infinite_pitch", Data::file, table, "\ninf\n\n\n\n\n",
             asked_100 + "\n"
                         "Effective pitch = 11.000 tpi\n"
                         "Motion for one revolution = 0.09091 in\n"
                         "Total turns to obtain desired motion = 2.750\n"
                         "Minimum length of coarse thread needed = 0.625 in\n"
                         "Minimum length of fine thread needed = 0.250 in\n"
                         "Maximum distance between nuts = 0.250 in\n"
                         "Minimum distance between nuts = 0.000 in\n",
             0},
        // Nut thicknesses and the motion have no range check: what is typed
        // goes into the lines that use it.
        Case{"nan_nut_and_huge_motion", Data::file, table, "\n\n\nnan\n\n1e999\n",
             asked_100 + "\n"
                         "Effective pitch = 110.000 tpi\n"
                         "Motion for one revolution = 0.00909 in\n"
                         "Total turns to obtain desired motion = inf\n"
                         "Minimum length of coarse thread needed = nan in\n"
                         "Minimum length of fine thread needed = inf in\n"
                         "Maximum distance between nuts = inf in\n"
                         "Minimum distance between nuts = inf in\n",
             0}),
    name);

// A whole answer is read, however long: nothing of it is left over for the
// next prompt.
INSTANTIATE_TEST_SUITE_P(
    MegabyteAnswers, Run,
    ::testing::Values(Case{"blanks_before_the_number", Data::file, table,
                           std::string(megabyte, ' ') + "60\n\n\n\n\n\n", head_60 + report_60, 0},
                      // 60, then a coarse pitch of 11 on the next line.
                      Case{"letters_after_the_number", Data::file, table,
                           "60" + std::string(megabyte, 'x') + "\n11\n\n\n\n\n",
                           head_60 + report_132, 0},
                      // A megabyte of digits is beyond the double range: infinity.
                      Case{"digits", Data::file, table,
                           std::string(megabyte, '9') + "\n10\n11\n\n\n\n",
                           "12.0000\n" + banner_3 + no_pair + prompts("0", "0") + report_110, 0}),
    name);

// The rest of a long comment line arrives in pieces of 80 characters that
// are value lines without a number: after the first piece (";" and 79
// letters) a megabyte leaves 13,107 pieces, and the line is named once.
TEST(HugeDataFile, MegabyteCommentLine) {
  const Case c{"megabyte_comment",
               Data::file,
               "STARTOFDATA\n;" + std::string(megabyte, 'x') + "\n" + table,
               enters,
               "",
               0};
  const e2e::Result r = e2e::run(c);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "Line 2 of VARNOSKE.DAT passed over: no number\n" + every_default);
}

}  // namespace
