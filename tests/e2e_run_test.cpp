// End to end: the built program, run on fixture files, one row of the table
// a run. The expected output of a row is the file tests/e2e/<name>.out,
// byte for byte; `cmake --workflow --preset golden` rewrites those files
// from the program's output, for a deliberate change to be reviewed with
// git diff. Large inputs are made here, not kept in files.
#include <cstddef>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"
#include "e2e_support.h"
#include "golden.h"

namespace {

using e2e::Data;
using namespace std::string_literals;

struct Row {
  const char *name;  // also the name of its expected output, tests/e2e/<name>.out
  Data kind;         // what stands in the directory as VARNOSKE.DAT
  std::string data;  // the file's bytes when kind is Data::file
  std::string answers;
  int status;
  std::vector<std::string> args = {};  // the program's arguments
};

// Names a row in test reports instead of dumping its bytes.
void PrintTo(const Row &r, std::ostream *os) {
  *os << r.name;
}

constexpr std::size_t megabyte = 1 << 20;

// Six Enters: every question keeps its default.
const std::string enters = "\n\n\n\n\n\n";

const std::string table_10_11_12 = "STARTOFDATA\n10\n11\n12\nENDOFDATA\n";
const std::string table_2_4_8 = "STARTOFDATA\n2\n4\n8\nENDOFDATA\n";
const std::string example_file =
    testing_support::read_file(testing_support::source_file("examples/VARNOSKE.DAT"));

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

const Row rows[] = {
    // --- The calculator's dialogue and reports on small fixture files.
    {"every_default_10_11_12", Data::file, table_10_11_12, enters, 0},
    // 2 with 4 and 4 with 8 are both 2 tpi off 6; the first met wins. The
    // file lists them descending: only the sort makes 2 with 4 come first.
    {"equal_errors_first_pair_wins", Data::file, "STARTOFDATA\n8\n4\n2\nENDOFDATA\n",
     "6\n\n\n\n\n\n", 0},
    {"direct_cut", Data::file, table_2_4_8, "4\n\n\n\n\n\n", 0},
    // One step of the last bit above 4: equal only to the eye.
    {"no_direct_cut_for_a_near_miss", Data::file, table_2_4_8, "4.000000000000001\n\n\n\n\n\n", 0},
    // The best pair for 100 is 4 with 8; the user types 4 and 2 instead,
    // in the wrong order, and gets the report for 2 with 4.
    {"reversed_pair_typed", Data::file, table_2_4_8, "\n4\n2\n\n\n\n", 0},
    {"desired_pitch_zero", Data::file, table_10_11_12, "0\n\n\n\n\n\n", 0},
    {"desired_pitch_forty", Data::file, table_10_11_12, "40\n\n\n\n\n\n", 0},
    // Far beyond any lathe, but the digits show the rounding: the
    // effective pitch is rounded to double once, from the extended
    // difference of the reciprocals; rounding the difference first
    // would print 23498316498.317.
    {"effective_pitch_rounded_once", Data::file, "STARTOFDATA\n7e9\n9.97e9\n",
     "23498316498\n\n\n\n\n\n", 0},
    // Millimetre pitches, remarks, markers out of place, CRLF line ends.
    {"example_file_with_millimetres", Data::file,
     "Screw-cutting gear of the small lathe\r\n"
     "ENDOFDATA here is ignored, for the data section has not begun\r\n"
     "STARTOFDATA\r\n"
     "; change-gear threads, threads per inch\r\n"
     "tpi\r\n8\r\n10 ; lead screw\r\n11.5 pipe thread\r\nmm\r\n"
     "; metric threads, pitch in millimetres\r\n"
     "1.25\r\n1.5\r\nENDOFDATA\r\n"
     "Nothing after the end marker is read.\r\n",
     enters, 0},
    // The example data file that comes with the program: every default
    // (the report .ci/package expects of the installed program and the
    // manual page shows), and the README's session with a motion of 0.5 in.
    {"example_file", Data::file, example_file, enters, 0},
    {"example_file_half_inch_motion", Data::file, example_file, "\n\n\n\n\n0.5\n", 0},
    // The coarsest thread of the file is cut directly too.
    {"direct_cut_of_the_first_thread", Data::file, example_file, "4\n\n\n\n\n\n", 0},
    // Exact ties at the third decimal, which only the extended rounding of
    // each report value decides: a plain double computation prints 0.813,
    // 0.813 and 0.563; 19.607; 55.563; 18.812.
    {"tie_rounding_4_5_and_6_5", Data::file, example_file, "\n4.5\n6.5\n\n\n\n", 0},
    {"tie_rounding_turns", Data::file, example_file, "\n5.5\n11.5\n\n\n1.86\n", 0},
    {"tie_rounding_mm_pitch", Data::file, "STARTOFDATA\n28\nmm\n0.45\n", "55.5625\n\n\n\n\n\n", 0},
    {"tie_rounding_3_5_and_4_3", Data::file, "STARTOFDATA\n3.5\n4.3\n", enters, 0},
    {"missing_file", Data::none, "", enters, 1},
    {"directory_in_place_of_the_file", Data::directory, "", enters, 1},

    // --- A full table.
    {"four_hundred_values", Data::file, e2e::values(400, "\n; comment\nmm\nENDOFDATA\n"), enters,
     0},
    {"four_hundred_and_one_values", Data::file, e2e::values(400, "; comment\n1401\n"), enters, 1},

    // --- No usable data.
    // Lines without a usable pitch are named; the rest loads as before.
    {"lines_passed_over", Data::file,
     "STARTOFDATA\nTPI\n10\n0\n11\n1e999\nmm\n0\n1e999\ntpi\nabc ; remark\n12\nENDOFDATA\n", enters,
     0},
    // Decimal commas are passed over, never read as their whole part; the
    // other lines load as before.
    {"decimal_commas_in_the_file", Data::file,
     "STARTOFDATA\n10\n12\nmm\n1,25\n1,5\n0,5 ; fine\n1,75\nENDOFDATA\n", enters, 0},
    // No start marker: nothing loaded, no echo line, no pair, 0 offered,
    // and a line after the count says what the file lacks.
    {"no_value_and_the_defaults_kept", Data::file, "10\n11\nENDOFDATA\n", enters, 1},
    // One value, and the last line without a line end: the user types a pair.
    {"one_value_and_a_typed_pair", Data::file, "STARTOFDATA\n10", "\n10\n11\n\n\n\n", 0},
    {"equal_pitches_typed", Data::file, table_10_11_12, "\n12\n12\n\n\n\n", 1},
    {"zero_pitch_typed", Data::file, table_10_11_12, "\n\n0\n\n\n\n", 1},
    // Ordered, -2 is the coarse pitch and 0 the fine one: refused too.
    {"zero_fine_pitch_after_a_negative_coarse", Data::file, table_10_11_12, "\n-2\n0\n\n\n\n", 1},
    // A pitch of 1 is a pitch like any other.
    {"pitch_of_one_typed", Data::file, table_10_11_12, "\n0.5\n1\n\n\n\n", 0},

    // --- Bad data files: what a hand-edited file can hold. Each run must
    // end normally, with status 0 or 1, and say what it did.
    {"empty", Data::file, "", enters, 1},
    // The user can still type a pair.
    {"only_a_start_marker", Data::file, "STARTOFDATA", "\n10\n11\n\n\n\n", 0},
    // Outside the data section nothing is read, whatever it holds.
    {"binary_before_the_start_marker", Data::file,
     all_bytes() + all_bytes() + "\n" + table_10_11_12, enters, 0},
    // The 154 bytes of the first junk line arrive as two pieces; the line is
    // named once.
    {"binary_lines_in_the_data_section", Data::file,
     "STARTOFDATA\n" + junk_line() + "\x80\xff;\n" + table_10_11_12, enters, 0},
    // Nothing after a Ctrl-Z is read, not even the 99 or an end marker.
    {"binary_after_ctrl_z", Data::file,
     "STARTOFDATA\n10\n11\n12\n" + std::string(1, '\x1a') + "99\n" + all_bytes() + "ENDOFDATA\n",
     enters, 0},
    // A NUL ends the text of its piece: 99 and the end marker are not seen.
    // A run of NULs, though, does not end the file.
    {"nul_bytes", Data::file,
     "STARTOFDATA\n"s + std::string(4096, '\0') + "\n10\0 99\n11\n\0ENDOFDATA\n12\n"s, enters, 0},

    // --- Huge data files.
    {"megabyte_of_blanks", Data::file,
     "STARTOFDATA\n10\n" + std::string(megabyte, ' ') + "\n11\n12\n", enters, 0},
    // Every piece of 80 digits is a value of its own, 1.1e79 tpi.
    {"megabyte_of_digits", Data::file, "STARTOFDATA\n" + std::string(megabyte, '1') + "\n", enters,
     1},
    // The rest of a long comment line arrives in pieces of 80 characters
    // that are value lines without a number: after the first piece (";" and
    // 79 letters) a megabyte leaves 13,107 pieces, and the line is named once.
    {"megabyte_comment", Data::file,
     "STARTOFDATA\n;" + std::string(megabyte, 'x') + "\n" + table_10_11_12, enters, 0},
    // The line number goes on past 16 bits.
    {"hundred_thousand_comments", Data::file,
     "STARTOFDATA\n" + repeat("; comment\r\n", 100000) + "0\n10\n11\n12\n", enters, 0},
    {"hundred_thousand_values", Data::file, e2e::values(100000, ""), enters, 1},
    // Lines passed over take no place in the table; a second start marker
    // changes nothing.
    {"passed_over_lines_and_four_hundred_values", Data::file,
     "STARTOFDATA\n0\nabc\n1e999\n" + e2e::values(400, "ENDOFDATA\n"), enters, 0},

    // --- Lines of huge values, on both sides of the 128 bytes that most
    // lines are formatted in: the last value's line is 127 bytes long for
    // 2e120, 128 for 1e121 and 206 for 1e200, and every line is whole.
    {"line_of_127_bytes", Data::file, "STARTOFDATA\n2\n2e120\n", enters, 0},
    {"line_of_128_bytes", Data::file, "STARTOFDATA\n2\n1e121\n", enters, 0},
    {"lines_of_a_huge_value", Data::file, "STARTOFDATA\n2\n1e200\n", enters, 0},

    // --- Numbers beyond the double range either way, in both units: 25.4
    // over an infinite millimetre pitch is 0 tpi, over 1e-308 mm beyond the
    // range again.
    {"in_tpi_and_mm", Data::file,
     "STARTOFDATA\n1e999\n-1e999\n1e-400\n-1e-400\n1D999\n10\n"
     "mm\n1e999\n-1e999\n1e-400\n1e-308\n"
     "tpi\n11\n12\n",
     enters, 0},
    // The smallest subnormal is a pitch like any other; its pairs' error is
    // finite (the reciprocals' difference is beyond a double, so their
    // effective pitch is 0), but 10 with 11 comes closer.
    {"subnormal_pitch", Data::file, "STARTOFDATA\n10\n11\n12\n4.9e-324\n", enters, 0},

    // --- The end of input. The answers in their order, each changing what
    // follows: the desired pitch 60 (best pair 10 with 12), a coarse 11
    // (then 11 with 12, effective pitch 132), a fine 10 (10 with 11 once
    // ordered), nuts of 0.5 and 0.125 and a motion of 1 in. The end of input
    // comes at each prompt in turn and leaves that and every later prompt at
    // its default.
    {"at_the_desired_pitch", Data::file, table_10_11_12, "", 0},
    {"at_the_coarse_pitch", Data::file, table_10_11_12, "60\n", 0},
    {"at_the_fine_pitch", Data::file, table_10_11_12, "60\n11\n", 0},
    {"at_the_coarse_nut", Data::file, table_10_11_12, "60\n11\n10\n", 0},
    {"at_the_fine_nut", Data::file, table_10_11_12, "60\n11\n10\n0.5\n", 0},
    {"at_the_motion", Data::file, table_10_11_12, "60\n11\n10\n0.5\n0.125\n", 0},
    // The last answer has no line end; it counts all the same.
    {"inside_the_last_answer", Data::file, table_10_11_12, "60\n11\n10\n0.5\n0.125\n1", 0},

    // --- Odd answers. They are read as scanf reads a double: "nan", "inf"
    // and "1e999" (infinity) are numbers, a letter ends one, leading tabs
    // and blanks are skipped, and a line without a number keeps the
    // default.
    // No pair's error is below 1e6 from a desired pitch of NaN or infinity.
    {"nan_desired", Data::file, table_10_11_12, "nan\n10\n11\n\n\n\n", 0},
    {"inf_desired", Data::file, table_10_11_12, "inf\n\n\n\n\n\n", 1},
    {"huge_desired", Data::file, table_10_11_12, "1e999\n10\n11\n\n\n\n", 0},
    // Searched like 0, and shown as typed.
    {"minus_zero_desired", Data::file, table_10_11_12, "-0\n\n\n\n\n\n", 0},
    {"comma_and_tab_keep_the_defaults", Data::file, table_10_11_12, ",\n\t\n,5\n\t \n,\n\t\n", 0},
    {"tab_before_a_number", Data::file, table_10_11_12, "\t60\n\n\n\n\n\n", 0},
    // Answers from a file with DOS line ends: the carriage return ends the
    // number, or is a line without one.
    {"carriage_returns", Data::file, table_10_11_12, "60\r\n11\r\n\r\n\r\n\r\n\r\n", 0},
    // A decimal comma: 1.5 tpi, and a line that says so.
    {"comma_inside_a_number", Data::file, table_10_11_12, "1,5\n\n\n\n\n\n", 0},
    // A NaN pitch gives no effective pitch: refused, not a report of "nan"
    // with status 0.
    {"nan_coarse_pitch", Data::file, table_10_11_12, "\nnan\n\n\n\n\n", 1},
    {"nan_fine_pitch", Data::file, table_10_11_12, "\n\nnan\n\n\n\n", 1},
    // Infinities of both signs: 1/c - 1/f is 0, so no effective pitch.
    {"infinite_pitches", Data::file, table_10_11_12, "\n1e999\n-inf\n\n\n\n", 1},
    {"minus_zero_pitch", Data::file, table_10_11_12, "\n-0\n\n\n\n\n", 1},
    // One infinite pitch is the limit of an ever finer thread: the other
    // alone moves the nut.
    {"one_infinite_pitch", Data::file, table_10_11_12, "\ninf\n\n\n\n\n", 0},
    // Nut thicknesses and the motion have no range check: what is typed
    // goes into the lines that use it.
    {"nan_nut_and_huge_motion", Data::file, table_10_11_12, "\n\n\nnan\n\n1e999\n", 0},

    // --- Answers as a shop writes them. A metric user answers every
    // question in millimetres; each converted answer shows its line.
    {"metric_answers", Data::file, example_file, "0.05 mm\n\n\n10 mm\n6 mm\n5 mm\n", 0},
    {"fractions_and_mixed_numbers", Data::file, table_10_11_12,
     "110\n11 1/2\n12\n3/8\n1/4\n1-1/2\n", 0},
    // What fits no form keeps the default, with a line that says so.
    {"answers_not_understood", Data::file, table_10_11_12, "1,2,3\n3/4/5\n2 3\n1/0\n0.5.1\n\n", 0},
    // Grouped as the program prints, and told: a thousand, one comma and
    // three digits, a value used too small for three decimals, letters for
    // digits, a number parted by blanks.
    {"grouped_and_mistyped_answers", Data::file, table_10_11_12,
     "1,000\n4,429\n19,227.857\n0.01 mm\nO.5\n3 / 4\n", 0},
    {"inch_mark_per_turn", Data::file, table_10_11_12, "0.01\"\n\n\n\n\n2O\n", 0},
    // A negative motion turns the screw the other way: the lengths are
    // those of its size.
    {"negative_motion", Data::file, table_10_11_12, "\n\n\n\n\n-1/4\n", 0},
    // A left-hand pair: the larger share of the travel, the fine thread's,
    // is the maximum distance between the nuts.
    {"left_hand_pair", Data::file, table_10_11_12, "\n-12\n-10\n\n\n\n", 0},

    // --- Arguments. The usage and the version end the run before the data
    // file is read; any other argument ends it with status 2 and one line on
    // standard error, which is not compared here, and nothing on the output.
    {"help", Data::file, table_10_11_12, enters, 0, {"--help"}},
    {"version", Data::file, table_10_11_12, enters, 0, {"--version"}},
    {"stray_argument", Data::file, table_10_11_12, enters, 2, {"VARNOSKE.DAT"}},

    // --- Megabyte answers. A whole answer is read, however long: nothing of
    // it is left over for the next prompt.
    {"blanks_before_the_number", Data::file, table_10_11_12,
     std::string(megabyte, ' ') + "60\n\n\n\n\n\n", 0},
    // 60, then a coarse pitch of 11 on the next line.
    {"letters_after_the_number", Data::file, table_10_11_12,
     "60" + std::string(megabyte, 'x') + "\n11\n\n\n\n\n", 0},
    // A megabyte of digits is beyond the double range: infinity.
    {"digits", Data::file, table_10_11_12, std::string(megabyte, '9') + "\n10\n11\n\n\n\n", 0},
};

// The row called `name`.
const Row &row(const std::string &name) {
  for (const Row &r : rows) {
    if (r.name == name) return r;
  }
  throw std::invalid_argument("no row " + name);
}

// The file that holds the expected output of `r`.
std::string expected_file(const Row &r) {
  return "tests/e2e/" + std::string(r.name) + ".out";
}

// `output` with <example> in place of the installed example file's path,
// which is the build's install prefix, or the program's folder on Windows;
// the streams' tests see the path itself.
std::string placed(std::string output) {
  const std::string where = "VARNOSKE.DAT is read from the current directory; an example is ";
  const std::size_t at = output.find(where);
  if (at == std::string::npos) return output;
  const std::size_t from = at + where.size();
  const std::size_t end = output.find('\n', from);
  return output.replace(from, end == std::string::npos ? end : end - from, "<example>");
}

class Transcript : public ::testing::TestWithParam<Row> {};

TEST_P(Transcript, OutputAndExitStatus) {
  const Row &r = GetParam();
  const e2e::Result got = e2e::run(r.kind, r.data, r.answers, r.args);
  testing_support::expect_golden(expected_file(r), placed(got.output));
  EXPECT_EQ(got.status, r.status);
}

INSTANTIATE_TEST_SUITE_P(Rows, Transcript, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row> &info) {
                           return std::string(info.param.name);
                         });

// The documents show runs as a terminal does: each answer echoed after its
// prompt, and no blanks at the ends of lines. Returns the expected output
// of `r` so shown; when the expected files are being rewritten, the
// program's output instead (the row's own test rewrites its file), since
// the file may not have been rewritten yet.
std::string shown(const Row &r) {
  const std::string output =
      testing_support::updating()
          ? e2e::run(r.kind, r.data, r.answers).output
          : testing_support::read_file(testing_support::source_file(expected_file(r)));
  const std::string asked = "] ? ";
  std::string echoed;
  std::size_t from = 0;
  std::size_t answer = 0;
  for (std::size_t at; (at = output.find(asked, from)) != std::string::npos; from = at) {
    at += asked.size();
    const std::size_t end = r.answers.find('\n', answer);
    echoed += output.substr(from, at - from) + r.answers.substr(answer, end - answer) + "\n";
    answer = end == std::string::npos ? r.answers.size() : end + 1;
  }
  echoed += output.substr(from);
  std::string trimmed;
  std::size_t line = 0;
  for (std::size_t end; (end = echoed.find('\n', line)) != std::string::npos; line = end + 1) {
    std::size_t last = end;
    while (last > line && (echoed[last - 1] == ' ' || echoed[last - 1] == '\t')) --last;
    trimmed += echoed.substr(line, last - line) + "\n";
  }
  return trimmed + echoed.substr(line);
}

TEST(Documents, ReadmeExampleSessionIsARun) {
  testing_support::expect_block("README.md", "## An example session", "```\n", "```\n",
                                shown(row("example_file_half_inch_motion")));
}

TEST(Documents, ManualPageExampleIsARun) {
  testing_support::expect_block("app/diffthread.1.in", ".SH EXAMPLE", ".ft CR\n", ".ft\n",
                                shown(row("example_file")));
}

// The README's test command is the one that CI runs, the line of .ci/test
// that runs the test workflow.
TEST(Documents, ReadmeTestCommandIsTheTestStage) {
  const std::string script = testing_support::read_file(testing_support::source_file(".ci/test"));
  const std::size_t at = script.find("cmake --workflow --preset test\n");
  ASSERT_NE(at, std::string::npos);
  const std::size_t start = script.rfind('\n', at) + 1;
  const std::string command = script.substr(start, script.find('\n', at) - start);
  EXPECT_NE(testing_support::read_file(testing_support::source_file("README.md"))
                .find("\n" + command + "\n"),
            std::string::npos)
      << command;
}

}  // namespace
