// The loading of the thread table: loadtab's reading rules on files, the
// loader rdtab's lines and sort, and the console's data-file errors with
// their alarm on the machine's ports and clock.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/converse.h"
#include "app/lines.h"
#include "app/load.h"
#include "app/table.h"
#include "capture.h"
#include "failing_bytes.h"
#include "loaded.h"
#include "pc/file.h"
#include "pc_fakes.h"
#include "shell/output.h"
#include "shell/run.h"

namespace {

using Values = std::vector<double>;

using testing_support::Loaded;

// Loads `bytes` as a data file through loadtab.
Loaded load(const std::string &bytes) {
  std::FILE *f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  app::FileBytes data(f);
  app::FilePieces pieces(data);
  const Loaded r = testing_support::loaded(pieces);
  std::fclose(f);
  return r;
}

struct Row {
  const char *name;
  std::string file;
  Values values;
  std::string said = "";
};

template <std::size_t N>
void check(const Row (&rows)[N]) {
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    const Loaded got = load(r.file);
    EXPECT_EQ(got.status, app::Load::read);
    EXPECT_EQ(got.values, r.values);
    EXPECT_EQ(got.said, r.said);
  }
}

// The mm pitches below as the loader stores them: 25.4 / p, rounded once.
constexpr double tpi_of_1_5mm = 16.933333333333334;
constexpr double tpi_of_1_25mm = 20.32;

// Whether the start marker was met, however the reading ends: what tells
// the console's front ends to say that a file lacks it.
TEST(Loadtab, SaysWhetherItMetTheStartMarker) {
  std::string full = "STARTOFDATA\n";
  for (int k = 1; k <= 401; ++k) full += std::to_string(k) + "\n";
  const struct {
    const char *name;
    std::string file;
    app::Load status;
    bool started;
  } rows[] = {
      {"values", "remark\nSTARTOFDATA\n12\n", app::Load::read, true},
      {"no values", "STARTOFDATA\nENDOFDATA\n", app::Load::read, true},
      {"more values than the table", full, app::Load::overflow, true},
      {"no marker", "12\n13\n", app::Load::read, false},
      {"nothing", "", app::Load::read, false},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.name);
    const Loaded got = load(r.file);
    EXPECT_EQ(got.status, r.status);
    EXPECT_EQ(got.started, r.started);
  }
}

TEST(Loadtab, ValueLinesInTpiMode) {
  const std::string start = "STARTOFDATA\n";
  const Row rows[] = {
      {"remark after blank", start + "12.5 ; lead screw\n", {12.5}},
      {"remark after tab", start + "12.5\tpipe\n", {12.5}},
      {"second number ignored", start + "12.5 13\n", {12.5}},
      {"remark after semicolon", start + "12.5;13\n", {12.5}},
      {"d exponent", start + "1.5D1\n", {15.0}},
      {"point first", start + ".5\n", {0.5}},
      {"point last", start + "5.\n", {5.0}},
      {"bare exponent letter", start + "5e\n", {5.0}},
      {"negative kept", start + "-3\n", {-3.0}},
      {"indented", start + " \t 7 \t\n", {7.0}},
      // Most of the piece is blanks: trim moves the few characters left.
      {"deeply indented", start + std::string(60, ' ') + "12\n", {12.0}},
      {"no number", start + "abc\n", {}, "Line 2 of VARNOSKE.DAT passed over: no number\n"},
      {"upper-case units are values",
       start + "TPI\nMM\nTp\nmM\n",
       {},
       "Line 2 of VARNOSKE.DAT passed over: unit lines are written in lower case\n"
       "Line 3 of VARNOSKE.DAT passed over: unit lines are written in lower case\n"
       "Line 4 of VARNOSKE.DAT passed over: unit lines are written in lower case\n"
       "Line 5 of VARNOSKE.DAT passed over: unit lines are written in lower case\n"},
      {"commas before the highest and lowest digit",
       start + "1,9\n2,0 ; x\n0,09\n",
       {},
       "Line 2 of VARNOSKE.DAT passed over: decimal comma, write 1.9\n"
       "Line 3 of VARNOSKE.DAT passed over: decimal comma, write 2.0\n"
       "Line 4 of VARNOSKE.DAT passed over: decimal comma, write 0.09\n"},
      // A decimal comma is never read as the whole part before it; the
      // line after it still loads.
      {"decimal commas",
       start + "1,25\n0,5 ; fine\n-1,5\n1.5,3\n1,x\n12\n1,5,2\n1,234.5\n-1,234,567\n1,2345\n",
       {1.0, 12.0},
       "Line 2 of VARNOSKE.DAT passed over: decimal comma, write 1.25\n"
       "Line 3 of VARNOSKE.DAT passed over: decimal comma, write 0.5\n"
       "Line 4 of VARNOSKE.DAT passed over: decimal comma, write -1.5\n"
       "Line 5 of VARNOSKE.DAT passed over: not one number\n"
       "Line 8 of VARNOSKE.DAT passed over: not one number\n"
       "Line 9 of VARNOSKE.DAT passed over: digit grouping, write 1234.5\n"
       "Line 10 of VARNOSKE.DAT passed over: digit grouping, write -1234567\n"
       "Line 11 of VARNOSKE.DAT passed over: decimal comma, write 1.2345\n"},
      {"zero",
       start + "0\n-0.0\n0x10\n",
       {},
       "Line 2 of VARNOSKE.DAT passed over: a pitch of 0\n"
       "Line 3 of VARNOSKE.DAT passed over: a pitch of 0\n"
       "Line 4 of VARNOSKE.DAT passed over: a pitch of 0\n"},
      {"underflow to zero",
       start + "1e-400\n",
       {},
       "Line 2 of VARNOSKE.DAT passed over: a pitch of 0\n"},
      {"overflow",
       start + "1e999\n-1e999\n",
       {},
       "Line 2 of VARNOSKE.DAT passed over: pitch out of range\n"
       "Line 3 of VARNOSKE.DAT passed over: pitch out of range\n"},
      {"no words for infinity",
       start + "inf\nnan\n",
       {},
       "Line 2 of VARNOSKE.DAT passed over: no number\n"
       "Line 3 of VARNOSKE.DAT passed over: no number\n"},
      {"the rest still loads",
       start + "8\nabc\n9\n0\n10\n",
       {8.0, 9.0, 10.0},
       "Line 3 of VARNOSKE.DAT passed over: no number\n"
       "Line 5 of VARNOSKE.DAT passed over: a pitch of 0\n"},
  };
  check(rows);
}

TEST(Loadtab, ValueLinesInMillimetreMode) {
  const std::string start = "STARTOFDATA\nmm\n";
  const Row rows[] = {
      {"1.5 mm", start + "1.5\n", {tpi_of_1_5mm}},
      {"1.25 mm", start + "1.25 ; M8\n", {tpi_of_1_25mm}},
      {"an inch", start + "25.4\n", {1.0}},
      // The double 25.4 (not the nearer extended value) divided in extended
      // precision and rounded once: plain double division gives
      // 1.4851195696661403 for 17.103, the extended 25.4 1693.3333333333335
      // for 0.015.
      {"rounded once", start + "17.103\n0.015\n", {1.4851195696661401, 1693.3333333333333}},
      {"negative kept", start + "-2\n", {-12.7}},
      {"zero", start + "0\n", {}, "Line 3 of VARNOSKE.DAT passed over: a pitch of 0\n"},
      {"huge pitch gives 0 tpi",
       start + "1e999\n",
       {},
       "Line 3 of VARNOSKE.DAT passed over: pitch out of range\n"},
      {"tiny pitch gives infinite tpi",
       start + "1e-310\n",
       {},
       "Line 3 of VARNOSKE.DAT passed over: pitch out of range\n"},
      {"no number", start + "M8\n", {}, "Line 3 of VARNOSKE.DAT passed over: no number\n"},
  };
  check(rows);
}

TEST(Loadtab, SectionsAndUnitLines) {
  const Row rows[] = {
      {"no start marker", "10\ntpi\n11\nENDOFDATA\n", {}},
      {"empty file", "", {}},
      {"end marker before start is a remark",
       "ENDOFDATA\nSTARTOFDATA\n10\nENDOFDATA\n11\n",
       {10.0}},
      {"second start marker changes nothing",
       "STARTOFDATA\n10\nSTARTOFDATA 11\n12\n",
       {10.0, 12.0}},
      {"both markers in one piece start the section", "x ENDOFDATA STARTOFDATA\n10\n", {10.0}},
      {"comment holding the end marker ends the reading",
       "STARTOFDATA\n10\n; ENDOFDATA follows\n11\n",
       {10.0}},
      {"comment holding the start marker keeps the unit",
       "STARTOFDATA\nmm\n; STARTOFDATA\n1.5\n",
       {tpi_of_1_5mm}},
      {"unit line before the start has no effect", "mm\nSTARTOFDATA\n1.5\n", {1.5}},
      {"unit lines by their first two letters",
       "STARTOFDATA\nmmpitch\n2\ntp\n3\nmm metric\n4\ntpi inch\n5\n",
       {12.7, 3.0, 6.35, 5.0}},
      {"unit line indented", "STARTOFDATA\n  mm\n1.5\n", {tpi_of_1_5mm}},
      // Words that an inch unit might be named by are value lines, and
      // keep the unit.
      {"inf and inch are no unit lines",
       "STARTOFDATA\nmm\ninf\ninch\nin\n2\n",
       {12.7},
       "Line 3 of VARNOSKE.DAT passed over: no number\n"
       "Line 4 of VARNOSKE.DAT passed over: no number\n"
       "Line 5 of VARNOSKE.DAT passed over: no number\n"},
      {"empty and comment lines", "STARTOFDATA\n\n   \t\n; 99\n;\n10\n", {10.0}},
      {"last line without line end", "STARTOFDATA\n10\n11", {10.0, 11.0}},
      {"nothing after the end marker", "STARTOFDATA\n10\nENDOFDATA\nabc\n11\n", {10.0}},
  };
  check(rows);
}

TEST(Loadtab, LongLinesAreClassifiedPieceByPiece) {
  const std::string start = "STARTOFDATA\n";
  const Row rows[] = {
      // 85 characters: a comment of 80, then "  7.5" on its own.
      {"comment's second piece is a value", start + ";" + std::string(79, 'x') + "  7.5\n", {7.5}},
      {"value's second piece is a value",
       start + "10" + std::string(78, ' ') + "12345\n",
       {10.0, 12345.0}},
      {"second piece of a comment that starts with ;",
       start + ";" + std::string(79, 'x') + "; 7.5\n",
       {}},
      {"message names the physical line",
       start + ";" + std::string(79, 'x') + "abc\n9\n",
       {9.0},
       "Line 2 of VARNOSKE.DAT passed over: no number\n"},
  };
  check(rows);
}

TEST(Loadtab, LineEndsIndentationAndCtrlZ) {
  const char *const lf =
      "Screw-cutting gear of the small lathe\n"
      "ENDOFDATA here is ignored, for the data section has not begun\n"
      "STARTOFDATA\n"
      "; change-gear threads, threads per inch\n"
      "tpi\n8\n10 ; lead screw\n11.5 pipe thread\nmm\n"
      "; metric threads, pitch in millimetres\n"
      "1.25\n1.5\nENDOFDATA\n"
      "Nothing after the end marker is read.\n";
  const Values file_order = {8.0, 10.0, 11.5, tpi_of_1_25mm, tpi_of_1_5mm};
  std::string crlf, indented;
  for (const char *p = lf; *p != '\0'; ++p) {
    if (*p == '\n') crlf += '\r';
    crlf += *p;
    indented += *p;
    if (*p == '\n') indented += (indented.size() % 2 == 0) ? "\t " : "   ";
  }
  const Row rows[] = {
      {"lf", lf, file_order},
      {"crlf", crlf, file_order},
      {"indented", indented, file_order},
      {"ctrl-z in the data section",
       "STARTOFDATA\n10\n1\x1a"
       "1\n12\n",
       {10.0, 1.0}},
      {"ctrl-z before the start marker", "\x1aSTARTOFDATA\n10\n", {}},
  };
  check(rows);
}

// A data section of `n` values 1001, 1002, ..., with `after` behind them.
std::string values(int n, const std::string &after) {
  std::string file = "STARTOFDATA\n";
  for (int k = 1; k <= n; ++k) file += std::to_string(1000 + k) + "\n";
  return file + after;
}

TEST(Loadtab, FourHundredValuesFit) {
  const std::string harmless = "\n; comment\nmm\ntpi\n";
  for (const std::string &file : {values(400, ""), values(400, "ENDOFDATA\n401\n"),
                                  values(400, harmless), values(400, harmless + "ENDOFDATA\n")}) {
    const Loaded got = load(file);
    EXPECT_EQ(got.status, app::Load::read);
    ASSERT_EQ(got.values.size(), 400u);
    EXPECT_EQ(got.values.front(), 1001.0);
    EXPECT_EQ(got.values.back(), 1400.0);
    EXPECT_EQ(got.said, "");
  }
}

TEST(Loadtab, FourHundredAndFirstValueLineOverflows) {
  // The limit is met before the line's number is looked at.
  for (const std::string &file : {values(401, ""), values(400, "; comment\n1401\n"),
                                  values(400, "abc\n"), values(400, "0\n")}) {
    const Loaded got = load(file);
    EXPECT_EQ(got.status, app::Load::overflow);
    EXPECT_EQ(got.values.size(), 400u);
    EXPECT_EQ(got.said, "");
  }
}

// A read error in the middle of the file is no end of it: loadtab stops
// there and says so, whatever came before.
TEST(Loadtab, ReadErrorIsNoEndOfTheFile) {
  std::string twelve = "STARTOFDATA\n";
  for (int k = 1; k <= 12; ++k) twelve += std::to_string(k) + (k == 6 ? "\nabc\n" : "\n");
  const std::size_t middle = twelve.find("7\n");
  struct Case {
    const char *name;
    std::string before;  // the bytes read before the error
    std::string said;
  };
  const Case cases[] = {
      {"in the middle of the values", twelve.substr(0, middle),
       "Line 8 of VARNOSKE.DAT passed over: no number\n"},
      {"within a value line", twelve.substr(0, middle + 1),
       "Line 8 of VARNOSKE.DAT passed over: no number\n"},
      {"before the start marker", "Screw-cutting gear\n", ""},
      {"at the first byte", "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fakes::FailingBytes data(c.before, EIO);
    app::FilePieces pieces(data);
    const Loaded got = testing_support::loaded(pieces);
    EXPECT_EQ(got.status, app::Load::failed);
    EXPECT_EQ(pieces.error(), EIO);
    EXPECT_EQ(got.said, c.said);
  }
}

// The loader rdtab on a text, its lines kept by a dialogue in memory.
struct Rdtab {
  std::uint8_t status;
  Values table;
  std::string said;
};

Rdtab rdtab(const std::string &text) {
  app::TextPieces in(text.data(), text.size());
  app::TextDialogue d({});
  double tab[app::maxtab];
  std::int16_t n = -1;
  Rdtab r{};
  r.status = app::rdtab(in, d, tab, n);
  r.table.assign(tab, tab + n);
  r.said = d.output();
  return r;
}

TEST(Rdtab, WritesTheLastValueInFileOrderThenSorts) {
  const Rdtab got = rdtab("STARTOFDATA\n8\n10\n11.5\nmm\n1.25\n1.5\nENDOFDATA\n");
  EXPECT_EQ(got.said, "16.9333\n");
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.table, (Values{8.0, 10.0, 11.5, tpi_of_1_5mm, tpi_of_1_25mm}));
}

TEST(Rdtab, SortKeepsEqualValuesSideBySide) {
  const struct {
    const char *file;
    const char *said;
    Values table;
  } cases[] = {
      {"STARTOFDATA\n5\n3\n-2\n5\n1\n3\n", "3.0000\n", {-2.0, 1.0, 3.0, 3.0, 5.0, 5.0}},
      {"STARTOFDATA\n4\n3\n2\n1\n", "1.0000\n", {1.0, 2.0, 3.0, 4.0}},
      {"STARTOFDATA\n1\n2\n3\n", "3.0000\n", {1.0, 2.0, 3.0}},
  };
  for (const auto &c : cases) {
    const Rdtab got = rdtab(c.file);
    EXPECT_EQ(got.said, c.said);
    EXPECT_EQ(got.table, c.table);
  }
}

TEST(Rdtab, NoValueNoEchoLine) {
  const Rdtab got = rdtab("10\n11\n");
  EXPECT_EQ(got.said, "");
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.table, Values{});
}

TEST(Rdtab, PassedOverLinesComeBeforeTheEchoLine) {
  const Rdtab got = rdtab("STARTOFDATA\r\n7\r\nnone\r\n");
  EXPECT_EQ(got.said, "Line 3 of VARNOSKE.DAT passed over: no number\n7.0000\n");
  EXPECT_EQ(got.table, (Values{7.0}));
}

// The console's run, on VARNOSKE.DAT in a scratch directory of its own.
class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::scratch_dir("rdtab");
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(dir_);
  }

 private:
  std::filesystem::path dir_;
  std::filesystem::path home_;
};

// The bytes on standard output's file now, flushed or not.
long long written() {
  struct stat st {};
  return ::fstat(1, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// The lines of a data file that cannot be opened.
const std::string unopened = app::openline() + app::whereline(pc::example());

// A data file that gives no table: its lines, on the screen before the
// alarm sounds on the machine's ports and clock (the fakes linked in their
// place), then status 1, and nothing more: no banner, no question.
TEST_F(Shell, DataFileErrorsSoundTheAlarm) {
  const struct {
    const char *name;
    void (*make)();  // what stands in the directory as VARNOSKE.DAT
    std::string said;
  } cases[] = {
      {"missing", [] {}, unopened},
      {"directory", [] { std::filesystem::create_directory("VARNOSKE.DAT"); }, unopened},
      {"fifo", [] { ASSERT_EQ(::mkfifo("VARNOSKE.DAT", 0600), 0); },
       "FAILED TO OPEN DATA FILE: VARNOSKE.DAT (not a regular file)\n"},
      {"four hundred and one values",
       [] { testing_support::write_file("VARNOSKE.DAT", values(400, "; comment\n1401\n")); },
       "More than maximum (400) data items in data file\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all("VARNOSKE.DAT");
    c.make();
    fakes::fresh_machine();
    testing_support::feed_stdin("\n\n\n\n\n\n");
    int status = -1;
    long long before_return = -1;
    EXPECT_EQ(testing_support::capture_stdout([&] {
                status = shell::run();
                before_return = written();
              }),
              c.said);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(before_return, static_cast<long long>(c.said.size()));
    EXPECT_EQ(fakes::machine().log, fakes::alarm_tone);
  }
}

// A read error, through the console's own dialogue: the line with the
// reason, flushed, and the alarm; no value of the file is kept. A read that
// waits longer than the stream lets it is one: here a pipe whose writer
// stays but writes no more, read as the data file is, with a wait of 20 ms.
TEST_F(Shell, ReadErrorSoundsTheAlarm) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  ASSERT_EQ(::write(pipe_fds[1], "STARTOFDATA\n10\n", 15), 15);
  std::FILE *stalled = pc::waitstream(pipe_fds[0], 20);
  ASSERT_NE(stalled, nullptr);
  fakes::FailingBytes failing("STARTOFDATA\n10\n11\n", EIO);
  app::FileBytes waiting(stalled);
  const struct {
    const char *name;
    app::Bytes &data;
    std::string said;
  } cases[] = {
      {"failing", failing, "FAILED TO READ DATA FILE: VARNOSKE.DAT (Input/output error)\n"},
      {"no bytes within the wait", waiting,
       "FAILED TO READ DATA FILE: VARNOSKE.DAT (Connection timed out)\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    app::FilePieces pieces(c.data);
    shell::Console console;
    fakes::fresh_machine();
    double tab[app::maxtab];
    std::int16_t n = -1;
    std::uint8_t status = 0;
    long long before_return = -1;
    const std::string said = testing_support::capture_stdout([&] {
      status = app::rdtab(pieces, console, tab, n);
      before_return = written();
    });
    EXPECT_EQ(said, c.said);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(before_return, static_cast<long long>(said.size()));
    EXPECT_EQ(fakes::machine().log, fakes::alarm_tone);
  }
  std::fclose(stalled);
  ::close(pipe_fds[1]);
}

// A table that loads sounds nothing.
TEST_F(Shell, GoodTableSoundsNothing) {
  testing_support::write_file("VARNOSKE.DAT", "STARTOFDATA\n10\n11\n12\n");
  fakes::fresh_machine();
  testing_support::feed_stdin("\n\n\n\n\n\n");
  int status = -1;
  const std::string said = testing_support::capture_stdout([&] { status = shell::run(); });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(said.substr(0, said.find('\n') + 1), "12.0000\n");
  EXPECT_EQ(fakes::machine().log, fakes::Log{});
}

// Writes the fake machine's log to standard error, a line an entry.
void write_log() {
  for (const std::string &e : fakes::machine().log) std::fprintf(stderr, "%s\n", e.c_str());
}

// The 401st value ends the program with status 1, the run ended as main
// ends it. In the child, standard output goes to standard error and the log
// is written at exit, so the expected text shows the message, then the
// whole tone, in that order.
using ShellDeathTest = Shell;
TEST_F(ShellDeathTest, FourHundredAndFirstValueSoundsTheAlarmAndExits) {
  testing_support::write_file("VARNOSKE.DAT", values(401, ""));
  std::string expected = "^More than maximum \\(400\\) data items in data file\n";
  for (const std::string &e : fakes::alarm_tone) expected += e + "\n";
  EXPECT_EXIT(
      {
        std::fflush(stdout);
        ::dup2(2, 1);
        fakes::fresh_machine();
        std::atexit(write_log);
        std::exit(shell::finish(shell::run()));
      },
      ::testing::ExitedWithCode(1), expected + "$");
}

}  // namespace

// A failure of standard output is reported by the run that had it and by no
// later run in the same process, as the page runs the program again.
TEST(OutputDeathTest, FinishForgetsTheFailureOfItsRun) {
  EXPECT_EXIT(
      {
        if (std::freopen("/dev/full", "w", stdout) == nullptr) std::exit(3);
        (void)std::fputs("lost\n", stdout);
        const int failed = shell::finish(0);
        if (std::freopen("/dev/null", "w", stdout) == nullptr) std::exit(3);
        const bool fresh = shell::outok();
        std::exit(failed == 1 && fresh && shell::finish(0) == 0 ? 0 : 2);
      },
      ::testing::ExitedWithCode(0),
      "^diffthread: cannot write the output: No space left on device\n$");
}
