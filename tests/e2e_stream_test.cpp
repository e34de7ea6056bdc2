// End to end on failing and unusual streams: output that cannot be written,
// data files that cannot be read or are no files, answers that fail, wait or
// never end, and the terminal's TERM and NO_COLOR. Each run must end with
// the full report and status 0, or with status 1 and its message: never a
// cut report with status 0, a signal or a hang.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"
#include "e2e_process.h"
#include "golden.h"

#if defined(__SANITIZE_ADDRESS__)
#define DIFFTHREAD_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DIFFTHREAD_ASAN 1
#endif
#endif

namespace {

using e2e::proc::Chunk;
using e2e::proc::Data;
using e2e::proc::In;
using e2e::proc::Out;
using e2e::proc::Outcome;
using e2e::proc::Setup;

const std::string table_10_11_12 = "STARTOFDATA\n10\n11\n12\nENDOFDATA\n";
const std::vector<Chunk> enters = {{"\n\n\n\n\n\n"}};

// The whole runs on the table 10, 11 and 12 with every default, and with
// 40 tpi asked for, as the end-to-end table expects them.
const std::string every_default = testing_support::read_file(
    testing_support::source_file("tests/e2e/every_default_10_11_12.out"));
const std::string forty =
    testing_support::read_file(testing_support::source_file("tests/e2e/desired_pitch_forty.out"));

// The text up to the first prompt, where an unanswerable run stops.
const std::string first_prompt = every_default.substr(0, every_default.find('?') + 2);

// A data file whose passed-over lines make about 240 KiB of output.
std::string many_bad_lines() {
  std::string file = table_10_11_12.substr(0, table_10_11_12.find("ENDOFDATA"));
  for (int k = 0; k < 5000; ++k) file += "abc\n";
  return file;
}

struct Case {
  const char *name;
  Setup setup;
  int status;
  std::string out;  // compared where Setup::out lets it be seen
  std::string err;
  int signal = 0;
};

void PrintTo(const Case &c, std::ostream *os) {
  *os << c.name;
}

std::string name(const ::testing::TestParamInfo<Case> &info) {
  return info.param.name;
}

bool output_seen(Out out) {
  return out == Out::pipe || out == Out::terminal || out == Out::file;
}

// The machine has one trace pipe, whichever run mounts a tracing file
// system: a second reader at the same time, from another clone's tests or
// CI beside a developer's run, would take its turn's bytes. A run that needs
// it holds a lock on a file of a fixed place (not under TMPDIR, which each
// clone sets its own), waiting up to two minutes for it.
class TracePipe {
 public:
  TracePipe() {
    const char *path = "/tmp/diffthread-trace-pipe.lock";
    fd_ = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) fd_ = ::open(path, O_RDONLY | O_CLOEXEC);  // another user's
    for (int wait = 0; fd_ >= 0 && wait < 1200; ++wait) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        held_ = true;
        return;
      }
      ::usleep(100000);
    }
  }
  TracePipe(const TracePipe &) = delete;
  TracePipe &operator=(const TracePipe &) = delete;
  ~TracePipe() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

class Streams : public ::testing::TestWithParam<Case> {};

TEST_P(Streams, EndWithTheReportOrStatusOneAndItsMessage) {
  const Case &c = GetParam();
  if (const char *cmd = std::getenv("DIFFTHREAD_CMD"); cmd != nullptr && *cmd != '\0') {
    GTEST_SKIP() << "the streams are arranged for the POSIX program only";
  }
#ifdef DIFFTHREAD_ASAN
  if (c.setup.address_space != RLIM_INFINITY) {
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space for its shadow "
                    "memory, so a program built with it cannot start under an address-space limit";
  }
#endif
  std::unique_ptr<TracePipe> pipe;
  if (c.setup.data == Data::trace_pipe) {
    pipe = std::make_unique<TracePipe>();
    if (!pipe->held()) {
      GTEST_SKIP() << "another run has held the machine's one trace pipe for two minutes";
    }
  }
  const auto start = std::chrono::steady_clock::now();
  const Outcome r = e2e::proc::run(c.setup);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
  ASSERT_EQ(r.fault, "");
  if (c.setup.data == Data::trace_pipe && r.status == e2e::proc::untraced) {
    GTEST_SKIP() << "no idle tracing file system can be mounted here";
  }
  if (c.setup.data == Data::trace_pipe && c.setup.stop == 0) {
    // The read that never gets its bytes gives up after its bound of 3 s,
    // not before, and not long after; a signal ends it sooner.
    EXPECT_GE(took, 3000);
    EXPECT_LT(took, 15000);
  }
  ASSERT_FALSE(r.hung) << "the program did not end";
  EXPECT_EQ(r.signal, c.signal) << strsignal(r.signal);
  EXPECT_EQ(r.status, c.signal == 0 ? c.status : -1);
  EXPECT_EQ(r.err, c.err);
  if (output_seen(c.setup.out)) {
    EXPECT_EQ(r.out, c.out);
  }
}

// Output that cannot be written, whichever way: status 1, one line on
// standard error naming the reason, and SIGPIPE still ends the program
// where it is not ignored.
std::string cannot_write(int err) {
  return std::string("diffthread: cannot write the output: ") + std::strerror(err) + "\n";
}

Setup output(Out out) {
  Setup s;
  s.file = table_10_11_12;
  s.answers = enters;
  s.out = out;
  return s;
}

Setup with_limit(Setup s, rlim_t file_size) {
  s.file_size = file_size;
  s.ignored = {SIGXFSZ};
  return s;
}

Setup ignoring(Setup s, int sig) {
  s.ignored = {sig};
  return s;
}

Setup with_data(Setup s, std::string file) {
  s.file = std::move(file);
  return s;
}

// The prompts in `run`, a transcript without echoed answers, in order:
// each from its line's start, or the end of the prompt before it, to "? ".
std::vector<std::string> prompts(const std::string &run) {
  std::vector<std::string> found;
  std::size_t after = 0;  // the end of the last prompt found
  for (std::size_t at; (at = run.find("] ? ", after)) != std::string::npos;) {
    const std::size_t line = run.rfind('\n', at);
    const std::size_t from = line == std::string::npos ? 0 : std::max(line + 1, after);
    after = at + 4;
    found.push_back(run.substr(from, after - from));
  }
  return found;
}

// Enter at each of the six questions of the table 10, 11 and 12, each
// typed once its prompt is the last thing written.
Setup on_sight(Setup s) {
  s.cues = prompts(every_default);
  s.answers = std::vector<Chunk>(s.cues.size(), Chunk{"\n"});
  return s;
}

Setup with_answers(Setup s, std::vector<Chunk> answers) {
  s.answers = std::move(answers);
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Output, Streams,
    ::testing::Values(
        Case{"read_to_its_end", output(Out::pipe), 0, every_default, ""},
        // Each answer comes only once its question shows, as from a user
        // at a terminal behind a pipe: every prompt must reach the pipe
        // before the program waits for its answer.
        Case{"each_answer_once_its_prompt_shows", on_sight(output(Out::pipe)), 0, every_default,
             ""},
        Case{"dev_full", output(Out::full), 1, "", cannot_write(ENOSPC)},
        // The text before the first prompt fits, the prompt does not; then
        // converting the answer 1e999 sets errno to ERANGE.
        Case{"file_size_limit_at_the_prompt",
             with_answers(with_limit(output(Out::file), first_prompt.rfind('\n') + 1),
                          {{"1e999\n\n\n\n\n\n"}}),
             1, first_prompt.substr(0, first_prompt.rfind('\n') + 1), cannot_write(EFBIG)},
        // No question is asked, and no answer waited for, once output fails.
        Case{"dev_full_answers_never_come",
             with_answers(output(Out::full), {{"\n\n\n\n\n\n", 1, 60000}}), 1, "",
             cannot_write(ENOSPC)},
        Case{"closed_descriptor", output(Out::closed), 1, "", cannot_write(EBADF)},
        Case{"reader_gone_sigpipe_ignored", ignoring(output(Out::gone), SIGPIPE), 1, "",
             cannot_write(EPIPE)},
        Case{"reader_gone", output(Out::gone), -1, "", "", SIGPIPE},
        Case{"file_size_limit", with_limit(output(Out::file), 100), 1, every_default.substr(0, 100),
             cannot_write(EFBIG)},
        // Everything up to the last prompt fits; only the final flush fails.
        Case{"file_size_limit_at_the_final_flush",
             with_limit(output(Out::file), every_default.find("\nEffective pitch")), 1,
             every_default.substr(0, every_default.find("\nEffective pitch")), cannot_write(EFBIG)},
        Case{"unread_nonblocking_pipe", with_data(output(Out::unread), many_bad_lines()), 1, "",
             cannot_write(EAGAIN)},
        Case{"hung_up_terminal", output(Out::hungup), 1, "", cannot_write(EIO)},
        // The reason is the failing write's errno, whichever it is.
        Case{"sealed_memory_file", output(Out::sealed), 1, "", cannot_write(EPERM)}),
    name);

// Data files that are no regular file, or whose reading fails: the one line
// that says so, status 1, nothing of a table, and no wait beyond the
// bounded one of a read.
Setup data(Data kind, std::string link = "") {
  Setup s;
  s.data = kind;
  s.file = std::move(link);
  s.answers = enters;
  return s;
}

const std::string not_regular = "FAILED TO OPEN DATA FILE: VARNOSKE.DAT (not a regular file)\n";

INSTANTIATE_TEST_SUITE_P(
    DataFile, Streams,
    ::testing::Values(Case{"fifo", data(Data::fifo), 1, not_regular, ""},
                      Case{"link_to_dev_zero", data(Data::link, "/dev/zero"), 1, not_regular, ""},
                      Case{"socket", data(Data::socket), 1, not_regular, ""},
                      // Reads of a process's memory at address 0 fail with EIO.
                      Case{"read_error", data(Data::link, "/proc/self/mem"), 1,
                           "FAILED TO READ DATA FILE: VARNOSKE.DAT (Input/output error)\n", ""},
                      // A read that waits for ever, but for the program's bound.
                      Case{"read_waits", data(Data::trace_pipe), 1,
                           "FAILED TO READ DATA FILE: VARNOSKE.DAT (Connection timed out)\n", ""}),
    name);

// Answers that fail, come late or never end.
Setup answers(In in, std::vector<Chunk> chunks) {
  Setup s;
  s.file = table_10_11_12;
  s.in = in;
  s.answers = std::move(chunks);
  return s;
}

// 300 MB of one answer line: 150 MB of blanks before the number, 150 MB of
// remark after it.
const std::vector<Chunk> endless_forty = {{std::string(1 << 16, ' '), 150 << 4},
                                          {"40"},
                                          {std::string(1 << 16, 'x'), 150 << 4},
                                          {"\n\n\n\n\n\n"}};

Setup limited(Setup s, rlim_t address_space) {
  s.address_space = address_space;
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Streams,
    ::testing::Values(
        Case{"directory", answers(In::directory, {}), 1, first_prompt,
             "diffthread: cannot read the input: Is a directory\n"},
        Case{"nonblocking_answers_come_later",
             answers(In::nonblocking,
                     {{"4", 1, 200}, {"0\n", 1, 200}, {"\n\n", 1, 200}, {"\n\n\n", 1, 200}}),
             0, forty, ""},
        Case{"300_mb_line_under_200_mb",
             limited(answers(In::pipe, endless_forty), rlim_t{200} << 20), 0, forty, ""}),
    name);

// Memory that runs out ends the run with its message and status 1. The
// smallest address space that the whole run of a long answer fits in is
// found by halving; just below it the program starts, but the answer's
// memory is not there.
TEST(OutOfMemory, EndsTheRunWithItsMessageAndStatusOne) {
  if (const char *cmd = std::getenv("DIFFTHREAD_CMD"); cmd != nullptr && *cmd != '\0') {
    GTEST_SKIP() << "the streams are arranged for the POSIX program only";
  }
#ifdef DIFFTHREAD_ASAN
  GTEST_SKIP() << "a program built with AddressSanitizer cannot start under an address-space limit";
#endif
  if (*DIFFTHREAD_LAUNCHER != '\0') GTEST_SKIP() << "the limit would be the emulator's";
  e2e::proc::Setup s = answers(In::pipe, {{"40" + std::string(1 << 17, 'x') + "\n\n\n\n\n\n"}});
  const auto started = [](const Outcome &r) {
    return !(r.status == 127 && r.out.empty()) && r.fault.empty();
  };
  rlim_t low = rlim_t{1} << 20, high = rlim_t{256} << 20;
  s.address_space = high;
  ASSERT_EQ(e2e::proc::run(s).out, forty);
  int short_of_memory = 0;
  while (high - low > 4096) {
    s.address_space = (low + high) / 2 / 4096 * 4096;
    const Outcome r = e2e::proc::run(s);
    SCOPED_TRACE(testing::Message() << "address space " << s.address_space << " bytes");
    ASSERT_EQ(r.fault, "");
    if (r.status == 0 && r.out == forty) {
      high = s.address_space;
      continue;
    }
    low = s.address_space;
    if (!started(r)) continue;
    ++short_of_memory;
    EXPECT_EQ(r.err, "diffthread: out of memory\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.signal, 0);
  }
  EXPECT_GT(short_of_memory, 0);
}

// The missing-file run on a terminal: the screen's set-up, the message and
// the bell, by TERM and NO_COLOR.
Setup terminal(std::vector<std::string> env) {
  Setup s;
  s.data = Data::none;
  s.out = Out::terminal;
  s.env = std::move(env);
  return s;
}

// The colours are reset at the end, after the last line.
const std::string missing =
    "FAILED TO OPEN DATA FILE: VARNOSKE.DAT\n"
    "VARNOSKE.DAT is read from the current directory; an example is " DIFFTHREAD_INSTALLED_EXAMPLE
    "\n\a";
const std::string colours = "\x1b[0m\x1b[42m\x1b[93m\x1b[2J\x1b[H";
const std::string plain = "\x1b[0m\x1b[2J\x1b[H";
const std::string reset = "\x1b[0m";

INSTANTIATE_TEST_SUITE_P(
    Terminal, Streams,
    ::testing::Values(Case{"xterm", terminal({"TERM=xterm"}), 1, colours + missing + reset, ""},
                      Case{"empty_no_color", terminal({"TERM=xterm", "NO_COLOR="}), 1,
                           colours + missing + reset, ""},
                      Case{"no_color", terminal({"TERM=xterm", "NO_COLOR=1"}), 1,
                           plain + missing + reset, ""},
                      Case{"dumb", terminal({"TERM=dumb"}), 1, missing, ""},
                      Case{"dumb_no_color", terminal({"TERM=dumb", "NO_COLOR=1"}), 1, missing, ""},
                      Case{"term_unset", terminal({}), 1, missing, ""}),
    name);

// A signal at the first question, as Ctrl-C and its kin: the terminal's
// own colours given back and a line end after the question, status 128 +
// the signal; on a pipe, no byte more. A signal ignored from the start
// stays ignored, and the run goes on to its end.
Setup stopped(int sig, Out out = Out::terminal) {
  Setup s;
  s.file = table_10_11_12;
  s.out = out;
  s.env = {"TERM=xterm"};
  s.stop = sig;
  s.stop_cue = first_prompt;
  return s;
}

const std::string at_the_prompt = colours + first_prompt + reset + "\n";

// The same while the data file's read waits, once the screen is set up.
Setup stopped_in_the_read(int sig) {
  Setup s = stopped(sig);
  s.data = Data::trace_pipe;
  s.stop_cue = colours;
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Signals, Streams,
    ::testing::Values(
        Case{"sigint_at_a_prompt", stopped(SIGINT), 128 + SIGINT, at_the_prompt, ""},
        Case{"sigterm_at_a_prompt", stopped(SIGTERM), 128 + SIGTERM, at_the_prompt, ""},
        Case{"sighup_at_a_prompt", stopped(SIGHUP), 128 + SIGHUP, at_the_prompt, ""},
        Case{"sigquit_at_a_prompt", stopped(SIGQUIT), 128 + SIGQUIT, at_the_prompt, ""},
        Case{"sigint_on_a_pipe", stopped(SIGINT, Out::pipe), 128 + SIGINT, first_prompt, ""},
        Case{"sigint_while_the_read_waits", stopped_in_the_read(SIGINT), 128 + SIGINT,
             colours + reset + "\n", ""},
        Case{"sigint_ignored", ignoring(stopped(SIGINT, Out::pipe), SIGINT), 0, every_default, ""}),
    name);

// The arguments: the usage and the version on standard output, anything
// else one line on standard error and status 2; the dialogue never starts.
Setup arguments(std::vector<std::string> args) {
  Setup s;
  s.file = table_10_11_12;
  s.answers = enters;
  s.args = std::move(args);
  return s;
}

// No colours for the usage, even on a terminal: the screen is not set up.
Setup on_a_terminal(Setup s) {
  s.out = Out::terminal;
  s.env = {"TERM=xterm"};
  return s;
}

const std::string usage_text =
    testing_support::read_file(testing_support::source_file("tests/e2e/help.out"));
const std::string try_help = " (diffthread --help tells the usage)\n";

INSTANTIATE_TEST_SUITE_P(
    Arguments, Streams,
    ::testing::Values(
        Case{"help", arguments({"--help"}), 0, usage_text, ""},
        Case{"version", arguments({"--version"}), 0, "diffthread " DIFFTHREAD_VERSION "\n", ""},
        Case{"stray", arguments({"VARNOSKE.DAT"}), 2, "",
             "diffthread: unknown argument 'VARNOSKE.DAT'" + try_help},
        Case{"help_and_more", arguments({"--help", "-v"}), 2, "",
             "diffthread: too many arguments" + try_help},
        Case{"help_on_a_terminal", on_a_terminal(arguments({"--help"})), 0, usage_text, ""}),
    name);

#ifdef DIFFGEARS_EXE
// diffgears on the same streams: its lathe file opened as the console's data
// file is, refused at once where it is no regular file and its read bounded,
// status 2; a failed write of its output said, status 1.
Setup gears(Data kind, std::string file, Out out = Out::pipe) {
  Setup s;
  s.program = DIFFGEARS_EXE;
  s.name = "lathe.toml";
  s.args = {"lathe.toml"};
  s.data = kind;
  s.file = std::move(file);
  s.out = out;
  return s;
}

const std::string lathe_file = "leadscrew = \"8 tpi\"\ngears = [20, 40, 60]\n";

std::string gears_cannot_write(int err) {
  return std::string("diffgears: cannot write the output: ") + std::strerror(err) + "\n";
}

const std::string gears_not_regular = "diffgears: lathe.toml: not a regular file\n";

INSTANTIATE_TEST_SUITE_P(
    Diffgears, Streams,
    ::testing::Values(
        Case{"gears_fifo", gears(Data::fifo, ""), 2, "", gears_not_regular},
        Case{"gears_link_to_dev_zero", gears(Data::link, "/dev/zero"), 2, "", gears_not_regular},
        Case{"gears_socket", gears(Data::socket, ""), 2, "", gears_not_regular},
        Case{"gears_directory", gears(Data::link, "."), 2, "",
             "diffgears: lathe.toml: Is a directory\n"},
        Case{"gears_read_error", gears(Data::link, "/proc/self/mem"), 2, "",
             "diffgears: lathe.toml: cannot be read: Input/output error\n"},
        Case{"gears_read_waits", gears(Data::trace_pipe, ""), 2, "",
             "diffgears: lathe.toml: cannot be read: Connection timed out\n"},
        Case{"gears_dev_full", gears(Data::file, lathe_file, Out::full), 1, "",
             gears_cannot_write(ENOSPC)},
        Case{"gears_closed_descriptor", gears(Data::file, lathe_file, Out::closed), 1, "",
             gears_cannot_write(EBADF)},
        Case{"gears_reader_gone_sigpipe_ignored",
             ignoring(gears(Data::file, lathe_file, Out::gone), SIGPIPE), 1, "",
             gears_cannot_write(EPIPE)},
        Case{"gears_reader_gone", gears(Data::file, lathe_file, Out::gone), -1, "", "", SIGPIPE}),
    name);
#endif

}  // namespace
