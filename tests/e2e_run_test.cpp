// End to end: the calculator's dialogue and reports on small fixture files.
#include <string>

#include <gtest/gtest.h>

#include "e2e_support.h"

namespace {

using e2e::Case;
using e2e::Data;
using e2e::name;
using e2e::Run;
using e2e::values;

TEST_P(Run, WholeOutputAndExitStatus) {
  const Case &c = GetParam();
  const e2e::Result r = e2e::run(c);
  EXPECT_EQ(r.output, c.output);
  EXPECT_EQ(r.status, c.status);
}

// Six Enters: every question keeps its default.
const std::string enters = "\n\n\n\n\n\n";

const std::string table_10_11_12 = "STARTOFDATA\n10\n11\n12\nENDOFDATA\n";
const std::string table_2_4_8 = "STARTOFDATA\n2\n4\n8\nENDOFDATA\n";

// The whole run on the table 10, 11 and 12 with every default.
const std::string every_default_10_11_12 =
    "12.0000\n"
    "DIFFERENTIAL THREAD CALCULATIONS\n"
    "\n"
    "\n"
    "Number of data items read = 3\n"
    "\n"
    "Desired effective pitch of differential thread [100 tpi] ? \n"
    "Of available threads, best match to 100.000 tpi is:\n"
    "Coarse thread = 10.000 tpi = 2.540 mm/thrd\n"
    "Fine thread = 11.000 tpi = 2.309 mm/thrd\n"
    "with an effective pitch of 110.000 tpi\n"
    "\n"
    "Pitch of coarse thread [10 tpi] ? Pitch of fine thread [11 tpi] ? "
    "Thickness of coarse (fixed) nut [0.375 in] ? "
    "Thickness of fine (movable) nut [0.25 in] ? "
    "Desired motion of movable nut [0.25 in] ? "
    "\n"
    "Effective pitch = 110.000 tpi\n"
    "Motion for one revolution = 0.00909 in\n"
    "Total turns to obtain desired motion = 27.500\n"
    "Minimum length of coarse thread needed = 3.125 in\n"
    "Minimum length of fine thread needed = 2.750 in\n"
    "Maximum distance between nuts = 2.750 in\n"
    "Minimum distance between nuts = 2.500 in\n";

INSTANTIATE_TEST_SUITE_P(
    Calculator, Run,
    ::testing::Values(
        Case{"every_default_10_11_12", Data::file, table_10_11_12, enters, every_default_10_11_12,
             0},
        // 2 with 4 and 4 with 8 are both 2 tpi off 6; the first met wins. The
        // file lists them descending: only the sort makes 2 with 4 come first.
        Case{"equal_errors_first_pair_wins", Data::file, "STARTOFDATA\n8\n4\n2\nENDOFDATA\n",
             "6\n\n\n\n\n\n",
             "2.0000\n"
             "DIFFERENTIAL THREAD CALCULATIONS\n"
             "\n"
             "\n"
             "Number of data items read = 3\n"
             "\n"
             "Desired effective pitch of differential thread [100 tpi] ? \n"
             "Of available threads, best match to 6.000 tpi is:\n"
             "Coarse thread = 2.000 tpi = 12.700 mm/thrd\n"
             "Fine thread = 4.000 tpi = 6.350 mm/thrd\n"
             "with an effective pitch of 4.000 tpi\n"
             "\n"
             "Pitch of coarse thread [2 tpi] ? Pitch of fine thread [4 tpi] ? "
             "Thickness of coarse (fixed) nut [0.375 in] ? "
             "Thickness of fine (movable) nut [0.25 in] ? "
             "Desired motion of movable nut [0.25 in] ? "
             "\n"
             "Effective pitch = 4.000 tpi\n"
             "Motion for one revolution = 0.25000 in\n"
             "Total turns to obtain desired motion = 1.000\n"
             "Minimum length of coarse thread needed = 0.875 in\n"
             "Minimum length of fine thread needed = 0.500 in\n"
             "Maximum distance between nuts = 0.500 in\n"
             "Minimum distance between nuts = 0.250 in\n",
             0},
        Case{"direct_cut", Data::file, table_2_4_8, "4\n\n\n\n\n\n",
             "8.0000\n"
             "DIFFERENTIAL THREAD CALCULATIONS\n"
             "\n"
             "\n"
             "Number of data items read = 3\n"
             "\n"
             "Desired effective pitch of differential thread [100 tpi] ? "
             "You can cut this thread directly with available screwcutting gear.\n"
             "\n"
             "Of available threads, best match to 4.000 tpi is:\n"
             "Coarse thread = 2.000 tpi = 12.700 mm/thrd\n"
             "Fine thread = 4.000 tpi = 6.350 mm/thrd\n"
             "with an effective pitch of 4.000 tpi\n"
             "\n"
             "Pitch of coarse thread [2 tpi] ? Pitch of fine thread [4 tpi] ? "
             "Thickness of coarse (fixed) nut [0.375 in] ? "
             "Thickness of fine (movable) nut [0.25 in] ? "
             "Desired motion of movable nut [0.25 in] ? "
             "\n"
             "Effective pitch = 4.000 tpi\n"
             "Motion for one revolution = 0.25000 in\n"
             "Total turns to obtain desired motion = 1.000\n"
             "Minimum length of coarse thread needed = 0.875 in\n"
             "Minimum length of fine thread needed = 0.500 in\n"
             "Maximum distance between nuts = 0.500 in\n"
             "Minimum distance between nuts = 0.250 in\n",
             0},
        // One step of the last bit above 4: equal only to the eye.
        Case{"no_direct_cut_for_a_near_miss", Data::file, table_2_4_8,
             "4.000000000000001\n\n\n\n\n\n",
             "8.0000\n"
             "DIFFERENTIAL THREAD CALCULATIONS\n"
             "\n"
             "\n"
             "Number of data items read = 3\n"
             "\n"
             "Desired effective pitch of differential thread [100 tpi] ? \n"
             "Of available threads, best match to 4.000 tpi is:\n"
             "Coarse thread = 2.000 tpi = 12.700 mm/thrd\n"
             "Fine thread = 4.000 tpi = 6.350 mm/thrd\n"
             "with an effective pitch of 4.000 tpi\n"
             "\n"
             "Pitch of coarse thread [2 tpi] ? Pitch of fine thread [4 tpi] ? "
             "Thickness of coarse (fixed) nut [0.375 in] ? "
             "Thickness of fine (movable) nut [0.25 in] ? "
             "Desired motion of movable nut [0.25 in] ? "
             "\n"
             "Effective pitch = 4.000 tpi\n"
             "Motion for one revolution = 0.25000 in\n"
             "Total turns to obtain desired motion = 1.000\n"
             "Minimum length of coarse thread needed = 0.875 in\n"
             "Minimum length of fine thread needed = 0.500 in\n"
             "Maximum distance between nuts = 0.500 in\n"
             "Minimum distance between nuts = 0.250 in\n",
             0},
        // The best pair for 100 is 4 with 8; the user types 4 and 2 instead,
        // in the wrong order, and gets the report for 2 with 4.
        Case{"reversed_pair_typed", Data::file, table_2_4_8, "\n4\n2\n\n\n\n",
             "8.0000\n"
             "DIFFERENTIAL THREAD CALCULATIONS\n"
             "\n"
             "\n"
             "Number of data items read = 3\n"
             "\n"
             "Desired effective pitch of differential thread [100 tpi] ? \n"
             "Of available threads, best match to 100.000 tpi is:\n"
             "Coarse thread = 4.000 tpi = 6.350 mm/thrd\n"
             "Fine thread = 8.000 tpi = 3.175 mm/thrd\n"
             "with an effective pitch of 8.000 tpi\n"
             "\n"
             "Pitch of coarse thread [4 tpi] ? Pitch of fine thread [8 tpi] ? "
             "Thickness of coarse (fixed) nut [0.375 in] ? "
             "Thickness of fine (movable) nut [0.25 in] ? "
             "Desired motion of movable nut [0.25 in] ? "
             "\n"
             "Effective pitch = 4.000 tpi\n"
             "Motion for one revolution = 0.25000 in\n"
             "Total turns to obtain desired motion = 1.000\n"
             "Minimum length of coarse thread needed = 0.875 in\n"
             "Minimum length of fine thread needed = 0.500 in\n"
             "Maximum distance between nuts = 0.500 in\n"
             "Minimum distance between nuts = 0.250 in\n",
             0},
        Case{"desired_pitch_zero", Data::file, table_10_11_12, "0\n\n\n\n\n\n",
             "12.0000\n"
             "DIFFERENTIAL THREAD CALCULATIONS\n"
             "\n"
             "\n"
             "Number of data items read = 3\n"
             "\n"
             "Desired effective pitch of differential thread [100 tpi] ? \n"
             "Of available threads, best match to 0.000 tpi is:\n"
             "Coarse thread = 10.000 tpi = 2.540 mm/thrd\n"
             "Fine thread = 12.000 tpi = 2.117 mm/thrd\n"
             "with an effective pitch of 60.000 tpi\n"
             "\n"
             "Pitch of coarse thread [10 tpi] ? Pitch of fine thread [12 tpi] ? "
             "Thickness of coarse (fixed) nut [0.375 in] ? "
             "Thickness of fine (movable) nut [0.25 in] ? "
             "Desired motion of movable nut [0.25 in] ? "
             "\n"
             "Effective pitch = 60.000 tpi\n"
             "Motion for one revolution = 0.01667 in\n"
             "Total turns to obtain desired motion = 15.000\n"
             "Minimum length of coarse thread needed = 1.875 in\n"
             "Minimum length of fine thread needed = 1.500 in\n"
             "Maximum distance between nuts = 1.500 in\n"
             "Minimum distance between nuts = 1.250 in\n",
             0},
        // Far beyond any lathe, but the digits show the rounding: the
        // effective pitch is rounded to double once, from the extended
        // difference of the reciprocals; rounding the difference first
        // would print 23498316498.317.
        Case{"effective_pitch_rounded_once", Data::file, "STARTOFDATA\n7e9\n9.97e9\n",
             "23498316498\n\n\n\n\n\n",
             "9970000000.0000\n"
             "DIFFERENTIAL THREAD CALCULATIONS\n"
             "\n"
             "\n"
             "Number of data items read = 2\n"
             "\n"
             "Desired effective pitch of differential thread [100 tpi] ? \n"
             "Of available threads, best match to 23498316498.000 tpi is:\n"
             "Coarse thread = 7000000000.000 tpi = 0.000 mm/thrd\n"
             "Fine thread = 9970000000.000 tpi = 0.000 mm/thrd\n"
             "with an effective pitch of 23498316498.316 tpi\n"
             "\n"
             "Pitch of coarse thread [7,000,000,000 tpi] ? "
             "Pitch of fine thread [9,970,000,000 tpi] ? "
             "Thickness of coarse (fixed) nut [0.375 in] ? "
             "Thickness of fine (movable) nut [0.25 in] ? "
             "Desired motion of movable nut [0.25 in] ? "
             "\n"
             "Effective pitch = 23498316498.316 tpi\n"
             "Motion for one revolution = 0.00000 in\n"
             "Total turns to obtain desired motion = 5874579124.579\n"
             "Minimum length of coarse thread needed = 1.214 in\n"
             "Minimum length of fine thread needed = 0.839 in\n"
             "Maximum distance between nuts = 0.839 in\n"
             "Minimum distance between nuts = 0.589 in\n",
             0},
        // Millimetre pitches, remarks, markers out of place, CRLF line ends.
        Case{"example_file_with_millimetres", Data::file,
             "Screw-cutting gear of the small lathe\r\n"
             "ENDOFDATA here is ignored, for the data section has not begun\r\n"
             "STARTOFDATA\r\n"
             "; change-gear threads, threads per inch\r\n"
             "tpi\r\n8\r\n10 ; lead screw\r\n11.5 pipe thread\r\nmm\r\n"
             "; metric threads, pitch in millimetres\r\n"
             "1.25\r\n1.5\r\nENDOFDATA\r\n"
             "Nothing after the end marker is read.\r\n",
             enters,
             "16.9333\n"
             "DIFFERENTIAL THREAD CALCULATIONS\n"
             "\n"
             "\n"
             "Number of data items read = 5\n"
             "\n"
             "Desired effective pitch of differential thread [100 tpi] ? \n"
             "Of available threads, best match to 100.000 tpi is:\n"
             "Coarse thread = 16.933 tpi = 1.500 mm/thrd\n"
             "Fine thread = 20.320 tpi = 1.250 mm/thrd\n"
             "with an effective pitch of 101.600 tpi\n"
             "\n"
             "Pitch of coarse thread [16.933333333 tpi] ? Pitch of fine thread [20.32 tpi] ? "
             "Thickness of coarse (fixed) nut [0.375 in] ? "
             "Thickness of fine (movable) nut [0.25 in] ? "
             "Desired motion of movable nut [0.25 in] ? "
             "\n"
             "Effective pitch = 101.600 tpi\n"
             "Motion for one revolution = 0.00984 in\n"
             "Total turns to obtain desired motion = 25.400\n"
             "Minimum length of coarse thread needed = 1.875 in\n"
             "Minimum length of fine thread needed = 1.500 in\n"
             "Maximum distance between nuts = 1.500 in\n"
             "Minimum distance between nuts = 1.250 in\n",
             0},
        Case{"missing_file", Data::none, "", enters, "FAILED TO OPEN DATA FILE: VARNOSKE.DAT\n", 1},
        Case{"directory_in_place_of_the_file", Data::directory, "", enters,
             "FAILED TO OPEN DATA FILE: VARNOSKE.DAT\n", 1}),
    name);

INSTANTIATE_TEST_SUITE_P(
    FullTable, Run,
    ::testing::Values(
        Case{"four_hundred_values", Data::file, values(400, "\n; comment\nmm\nENDOFDATA\n"), enters,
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
             "\n"
             "Pitch of coarse thread [1,001 tpi] ? Pitch of fine thread [1,400 tpi] ? "
             "Thickness of coarse (fixed) nut [0.375 in] ? "
             "Thickness of fine (movable) nut [0.25 in] ? "
             "Desired motion of movable nut [0.25 in] ? "
             "\n"
             "Effective pitch = 3512.281 tpi\n"
             "Motion for one revolution = 0.00028 in\n"
             "Total turns to obtain desired motion = 878.070\n"
             "Minimum length of coarse thread needed = 1.252 in\n"
             "Minimum length of fine thread needed = 0.877 in\n"
             "Maximum distance between nuts = 0.877 in\n"
             "Minimum distance between nuts = 0.627 in\n",
             0},
        Case{"four_hundred_and_one_values", Data::file, values(400, "; comment\n1401\n"), enters,
             "More than maximum (400) data items in data file\n", 1}),
    name);

INSTANTIATE_TEST_SUITE_P(
    NoUsableData, Run,
    ::testing::Values(
        // Lines without a usable pitch are named; the rest loads as before.
        Case{"lines_passed_over", Data::file,
             "STARTOFDATA\nTPI\n10\n0\n11\n1e999\nmm\n0\n1e999\ntpi\nabc ; remark\n12\n"
             "ENDOFDATA\n",
             enters,
             "Line 2 of VARNOSKE.DAT passed over: no number\n"
             "Line 4 of VARNOSKE.DAT passed over: a pitch of 0\n"
             "Line 6 of VARNOSKE.DAT passed over: pitch out of range\n"
             "Line 8 of VARNOSKE.DAT passed over: a pitch of 0\n"
             "Line 9 of VARNOSKE.DAT passed over: pitch out of range\n"
             "Line 11 of VARNOSKE.DAT passed over: no number\n" +
                 every_default_10_11_12,
             0},
        // No start marker: nothing loaded, no echo line, no pair, 0 offered.
        Case{"no_value_and_the_defaults_kept", Data::file, "10\n11\nENDOFDATA\n", enters,
             "DIFFERENTIAL THREAD CALCULATIONS\n"
             "\n"
             "\n"
             "Number of data items read = 0\n"
             "\n"
             "Desired effective pitch of differential thread [100 tpi] ? \n"
             "No pair of the available threads was found.\n"
             "\n"
             "Pitch of coarse thread [0 tpi] ? Pitch of fine thread [0 tpi] ? "
             "Thickness of coarse (fixed) nut [0.375 in] ? "
             "Thickness of fine (movable) nut [0.25 in] ? "
             "Desired motion of movable nut [0.25 in] ? "
             "\n"
             "The coarse and fine pitch must be different and non-zero.\n",
             1},
        // One value, and the last line without a line end: the user types a pair.
        Case{"one_value_and_a_typed_pair", Data::file, "STARTOFDATA\n10", "\n10\n11\n\n\n\n",
             "10.0000\n"
             "DIFFERENTIAL THREAD CALCULATIONS\n"
             "\n"
             "\n"
             "Number of data items read = 1\n"
             "\n"
             "Desired effective pitch of differential thread [100 tpi] ? \n"
             "No pair of the available threads was found.\n"
             "\n"
             "Pitch of coarse thread [0 tpi] ? Pitch of fine thread [0 tpi] ? "
             "Thickness of coarse (fixed) nut [0.375 in] ? "
             "Thickness of fine (movable) nut [0.25 in] ? "
             "Desired motion of movable nut [0.25 in] ? "
             "\n"
             "Effective pitch = 110.000 tpi\n"
             "Motion for one revolution = 0.00909 in\n"
             "Total turns to obtain desired motion = 27.500\n"
             "Minimum length of coarse thread needed = 3.125 in\n"
             "Minimum length of fine thread needed = 2.750 in\n"
             "Maximum distance between nuts = 2.750 in\n"
             "Minimum distance between nuts = 2.500 in\n",
             0},
        Case{"equal_pitches_typed", Data::file, table_10_11_12, "\n12\n12\n\n\n\n",
             "12.0000\n"
             "DIFFERENTIAL THREAD CALCULATIONS\n"
             "\n"
             "\n"
             "Number of data items read = 3\n"
             "\n"
             "Desired effective pitch of differential thread [100 tpi] ? \n"
             "Of available threads, best match to 100.000 tpi is:\n"
             "Coarse thread = 10.000 tpi = 2.540 mm/thrd\n"
             "Fine thread = 11.000 tpi = 2.309 mm/thrd\n"
             "with an effective pitch of 110.000 tpi\n"
             "\n"
             "Pitch of coarse thread [10 tpi] ? Pitch of fine thread [11 tpi] ? "
             "Thickness of coarse (fixed) nut [0.375 in] ? "
             "Thickness of fine (movable) nut [0.25 in] ? "
             "Desired motion of movable nut [0.25 in] ? "
             "\n"
             "The coarse and fine pitch must be different and non-zero.\n",
             1},
        Case{"zero_pitch_typed", Data::file, table_10_11_12, "\n\n0\n\n\n\n",
             "12.0000\n"
             "DIFFERENTIAL THREAD CALCULATIONS\n"
             "\n"
             "\n"
             "Number of data items read = 3\n"
             "\n"
             "Desired effective pitch of differential thread [100 tpi] ? \n"
             "Of available threads, best match to 100.000 tpi is:\n"
             "Coarse thread = 10.000 tpi = 2.540 mm/thrd\n"
             "Fine thread = 11.000 tpi = 2.309 mm/thrd\n"
             "with an effective pitch of 110.000 tpi\n"
             "\n"
             "Pitch of coarse thread [10 tpi] ? Pitch of fine thread [11 tpi] ? "
             "Thickness of coarse (fixed) nut [0.375 in] ? "
             "Thickness of fine (movable) nut [0.25 in] ? "
             "Desired motion of movable nut [0.25 in] ? "
             "\n"
             "The coarse and fine pitch must be different and non-zero.\n",
             1}),
    name);

}  // namespace
