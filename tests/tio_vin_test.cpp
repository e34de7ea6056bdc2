#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <thread>

#include "capture.h"
#include "tio/tio.h"

using testing_support::capture_stdout;
using testing_support::feed_stdin;

namespace {

// Asks once with `answers` waiting on standard input; returns the screen text.
template <class T>
std::string ask(T &var, const char *conv, double def, const std::string &answers,
                const char *label = "Value", const char *units = "") {
  feed_stdin(answers);
  return capture_stdout([&] { tio::vin(label, &var, conv, def, units); });
}

struct DoubleAnswer {
  const char *answer;  // nullptr: end of input
  double stored;
};

void PrintTo(const DoubleAnswer &c, std::ostream *os) {
  *os << (c.answer != nullptr ? '"' + std::string(c.answer) + '"' : std::string("end of input"));
}

class VinDouble : public ::testing::TestWithParam<DoubleAnswer> {};

TEST_P(VinDouble, StoresTheNumberTypedOrTheDefault) {
  const DoubleAnswer c = GetParam();
  double v = -1;
  const std::string screen =
      ask(v, "lf", 100, c.answer != nullptr ? std::string(c.answer) + "\n" : "",
          "Desired effective pitch of differential thread", "tpi");
  EXPECT_EQ(screen, "Desired effective pitch of differential thread [100 tpi] ? ");
  EXPECT_EQ(v, c.stored) << (c.answer != nullptr ? c.answer : "end of input");
}

INSTANTIATE_TEST_SUITE_P(Answers, VinDouble,
                         ::testing::Values(DoubleAnswer{"", 100}, DoubleAnswer{"12.5", 12.5},
                                           DoubleAnswer{"abc", 100}, DoubleAnswer{" 7x", 7},
                                           DoubleAnswer{nullptr, 100}, DoubleAnswer{"1,234.5", 1},
                                           DoubleAnswer{"\t-0.25", -0.25},
                                           DoubleAnswer{"1e999", HUGE_VAL}, DoubleAnswer{"-", 100},
                                           DoubleAnswer{"2.5\r", 2.5}));

TEST(Vin, PromptShowsDefaultAndUnits) {
  double v = 0;
  EXPECT_EQ(ask(v, "lf", 0.375, "\n", "Thickness of coarse (fixed) nut", "in"),
            "Thickness of coarse (fixed) nut [0.375 in] ? ");
  EXPECT_EQ(ask(v, "lf", 100, "\n", "Desired effective pitch of differential thread", ""),
            "Desired effective pitch of differential thread [100] ? ");
  EXPECT_EQ(ask(v, "lf", 1234.5, "\n"), "Value [1,234.5] ? ");
  EXPECT_EQ(v, 1234.5);
  EXPECT_EQ(ask(v, "%.2lf", 0.3, "1.25\n"), "Value [0.30] ? ");
  EXPECT_EQ(v, 1.25);
}

TEST(Vin, IntegerDefaultsAreTruncatedToTheirLowBits) {
  std::int16_t i = 0;
  EXPECT_EQ(ask(i, "d", 2.9, "\n"), "Value [2] ? ");
  EXPECT_EQ(i, 2);
  EXPECT_EQ(ask(i, "d", -2.9, "\n"), "Value [-2] ? ");
  EXPECT_EQ(i, -2);
  std::uint16_t u = 0;
  EXPECT_EQ(ask(u, "u", -1, "\n"), "Value [65,535] ? ");
  EXPECT_EQ(u, 65535);
  // Beyond the 64-bit range the default saturates first; NaN counts as 0.
  std::int32_t l = 0;
  ask(l, "ld", 1e30, "\n");
  EXPECT_EQ(l, -1);
  ask(u, "u", std::numeric_limits<double>::quiet_NaN(), "\n");
  EXPECT_EQ(u, 0);
  // The 64-bit minimum, whose low bits are all 0.
  l = 7;
  EXPECT_EQ(ask(l, "ld", -1e19, "\n"), "Value [0] ? ");
  EXPECT_EQ(l, 0);
  EXPECT_EQ(ask(l, "ld", -9223372036854775808.0, "\n"), "Value [0] ? ");
  EXPECT_EQ(l, 0);
}

TEST(Vin, IntegerAnswersKeepTheirLowBits) {
  std::int16_t s = 0;
  ask(s, "hd", 0, "40000\n");
  EXPECT_EQ(s, -25536);
  std::uint16_t u = 0;
  ask(u, "u", 0, "-1\n");
  EXPECT_EQ(u, 65535);
  std::int32_t l = 0;
  ask(l, "ld", 0, "99999999999999999999\n");
  EXPECT_EQ(l, -1);
  // Both sides of the 32-bit sign bit, where a wrong threshold overflows.
  const struct {
    const char *answer;
    std::int32_t stored;
  } longs[] = {{"2147483647\n", 2147483647},
               {"2147483648\n", -2147483647 - 1},
               {"-2147483648\n", -2147483647 - 1},
               {"-2147483647\n", -2147483647},
               {"4294967295\n", -1}};
  for (const auto &row : longs) {
    ask(l, "ld", 0, row.answer);
    EXPECT_EQ(l, row.stored) << row.answer;
  }
  EXPECT_EQ(ask(l, "ld", 2147483647, "\n"), "Value [2,147,483,647] ? ");
  EXPECT_EQ(l, 2147483647);
  std::uint32_t ul = 0;
  ask(ul, "lu", 0, "4294967296\n");
  EXPECT_EQ(ul, 0U);
  ask(s, "d", 5, "x12\n");
  EXPECT_EQ(s, 5);
}

TEST(Vin, WritesExactlyTheClassWidth) {
  unsigned char bytes[8];
  std::memset(bytes, 0x7f, sizeof bytes);
  feed_stdin("-2\n");
  capture_stdout([&] { tio::vin("Value", bytes, "d", 0, ""); });
  std::int16_t v = 0;
  std::memcpy(&v, bytes, sizeof v);
  EXPECT_EQ(v, -2);
  for (std::size_t k = sizeof v; k < sizeof bytes; ++k) EXPECT_EQ(bytes[k], 0x7f) << k;
}

TEST(Vin, Characters) {
  std::int8_t c = 0;
  EXPECT_EQ(ask(c, "c", 121, "\n"), "Value [y] ? ");
  EXPECT_EQ(c, 'y');
  ask(c, "c", 121, " q\n");
  EXPECT_EQ(c, ' ');
  ask(c, "c", 121, "q\n");
  EXPECT_EQ(c, 'q');
}

TEST(Vin, Floats) {
  float f = 0;
  EXPECT_EQ(ask(f, "f", 0.5, "0.1\n"), "Value [0.5] ? ");
  EXPECT_EQ(f, 0.1f);
  ask(f, "f", 0.1, "\n");
  EXPECT_EQ(f, 0.1f);
}

TEST(Vin, StringsShowTheirTextAndNoUnits) {
  char text[40] = "old";
  EXPECT_EQ(ask(text[0], "s", 0, "\n", "Name", "mm"), "Name [old] ? ");
  EXPECT_STREQ(text, "old");
  ask(text[0], "s", 0, "new\n", "Name", "mm");
  EXPECT_STREQ(text, "new");
  feed_stdin("");
  capture_stdout([&] { tio::vin("Name", text, "s", 0, ""); });
  EXPECT_STREQ(text, "new");
}

// A long answer is read whole, so nothing of it is left for the next question.
TEST(Vin, LongAnswersAreTakenWhole) {
  char text[40] = "old";
  double v = 0;
  feed_stdin(std::string(100, 'a') + "\n" + "7" + std::string(1 << 20, 'x') + "\n3\n");
  capture_stdout([&] {
    tio::vin("Name", text, "s", 0, "");
    tio::vin("Value", &v, "lf", 1, "");
  });
  EXPECT_EQ(std::string(text), std::string(39, 'a'));
  EXPECT_EQ(v, 7);
  capture_stdout([&] { tio::vin("Value", &v, "lf", 1, ""); });
  EXPECT_EQ(v, 3);
}

// At most 64 KiB of an answer are kept: a digit beyond them is dropped, and
// a number's leading blanks are skipped before the count begins.
TEST(Vin, KeepsAtMost64KiBOfAnAnswer) {
  constexpr std::size_t kept = 64 * 1024;
  struct Row {
    const char *name;
    std::string answer;
    double stored;
  };
  const Row rows[] = {
      {"last digit kept", std::string(kept - 1, '0') + "7", 7},
      {"first digit dropped", std::string(kept, '0') + "7", 0},
      {"blanks not counted", std::string(3 * kept, ' ') + std::string(kept - 1, '0') + "7", 7},
      {"tabs and carriage returns not counted", std::string(kept, '\t') + "\r\r7", 7},
      {"no number after the blanks", std::string(kept + 1, ' '), 100},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    double v = -1;
    ask(v, "lf", 100, r.answer + "\n4\n");
    EXPECT_EQ(v, r.stored);
    // The rest of the line is gone: the next answer is the next line.
    capture_stdout([&] { tio::vin("Value", &v, "lf", 100, ""); });
    EXPECT_EQ(v, 4);
  }
  // Characters and strings keep their leading blanks.
  std::int8_t c = 0;
  ask(c, "c", 121, std::string(kept, ' ') + "q\n");
  EXPECT_EQ(c, ' ');
  char text[40] = "old";
  ask(text[0], "s", 0, "  new\n");
  EXPECT_STREQ(text, "  new");
}

// Standard input read from `fd` (which it takes over) from now on.
void stdin_from(int fd) {
  ASSERT_NE(std::freopen("/dev/null", "rb", stdin), nullptr);
  ASSERT_EQ(::dup2(fd, STDIN_FILENO), STDIN_FILENO);
  ::close(fd);
}

// A read error ends the answer like the end of input, and is left for the
// caller: stdin's error indicator and errno.
TEST(Vin, ReadErrorIsLeftForTheCaller) {
  double v = -1;
  const int dir = ::open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(dir, 0);
  stdin_from(dir);
  errno = 0;
  const std::string screen = capture_stdout([&] { tio::vin("Value", &v, "lf", 3, ""); });
  const int err = errno;
  EXPECT_EQ(screen, "Value [3] ? ");
  EXPECT_EQ(v, 3);
  EXPECT_NE(std::ferror(stdin), 0);
  EXPECT_EQ(err, EISDIR);
  std::clearerr(stdin);
}

// On a standard input left non-blocking, an answer that comes later is
// waited for, not taken as the end of input.
TEST(Vin, NonBlockingInputIsWaitedFor) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  ASSERT_EQ(::fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK), 0);
  stdin_from(pipe_fds[0]);
  const int writer_fd = pipe_fds[1];
  std::thread writer([writer_fd] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    (void)!::write(writer_fd, "12", 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    (void)!::write(writer_fd, ".5\n", 3);
    ::close(writer_fd);
  });
  double v = -1;
  capture_stdout([&] { tio::vin("Value", &v, "lf", 3, ""); });
  writer.join();
  EXPECT_EQ(v, 12.5);
  EXPECT_EQ(std::ferror(stdin), 0);
  // Then the writer's end is the end of input.
  capture_stdout([&] { tio::vin("Value", &v, "lf", 3, ""); });
  EXPECT_EQ(v, 3);
  EXPECT_EQ(std::ferror(stdin), 0);
}

// A signal that interrupts the wait for a non-blocking input is no failure:
// the answer after it is read.
TEST(Vin, SignalDuringTheWaitIsNoFailure) {
  struct sigaction handled = {};
  struct sigaction old = {};
  handled.sa_handler = [](int) {};
  sigemptyset(&handled.sa_mask);
  handled.sa_flags = 0;  // no restart: the wait sees EINTR
  ASSERT_EQ(::sigaction(SIGUSR1, &handled, &old), 0);
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  ASSERT_EQ(::fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK), 0);
  stdin_from(pipe_fds[0]);
  const int writer_fd = pipe_fds[1];
  const pthread_t waiting = ::pthread_self();
  std::thread writer([writer_fd, waiting] {
    for (int k = 0; k < 3; ++k) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ::pthread_kill(waiting, SIGUSR1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    (void)!::write(writer_fd, "40\n", 3);
    ::close(writer_fd);
  });
  double v = -1;
  capture_stdout([&] { tio::vin("Value", &v, "lf", 3, ""); });
  writer.join();
  ::sigaction(SIGUSR1, &old, nullptr);
  EXPECT_EQ(v, 40);
  EXPECT_EQ(std::ferror(stdin), 0);
  std::clearerr(stdin);
}

// A clean answer leaves errno as the caller had it; only a failure sets it.
TEST(Vin, CleanAnswerLeavesErrnoAsItWas) {
  double v = -1;
  int err = 0;
  feed_stdin("60\n");
  capture_stdout([&] {
    errno = EDOM;
    tio::vin("Value", &v, "lf", 3, "");
    err = errno;
  });
  EXPECT_EQ(v, 60);
  EXPECT_EQ(err, EDOM);
}

// A prompt that cannot be written is left for the caller too, with the
// write's errno, though converting the answer may set errno again (1e999).
TEST(Vin, WriteErrorIsLeftForTheCaller) {
  feed_stdin("1e999\n");
  ASSERT_EQ(std::fflush(stdout), 0);
  const int saved = ::dup(STDOUT_FILENO);
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(saved, 0);
  ASSERT_GE(full, 0);
  ::dup2(full, STDOUT_FILENO);
  ::close(full);
  double v = -1;
  errno = 0;
  tio::vin("Value", &v, "lf", 3, "");
  const int err = errno;
  const bool failed = std::ferror(stdout) != 0;
  std::clearerr(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  EXPECT_TRUE(failed);
  EXPECT_EQ(err, ENOSPC);
  EXPECT_EQ(v, HUGE_VAL);
}

TEST(Vin, InvalidConversionReadsNothing) {
  double v = 42;
  feed_stdin("5\n");
  const std::string screen = capture_stdout([&] { tio::vin("Value", &v, "x", 1, "in"); });
  EXPECT_EQ(screen, "Value [cf ERROR\nVIN ERROR\n");
  EXPECT_EQ(v, 42);
  capture_stdout([&] { tio::vin("Value", &v, "lf", 1, ""); });
  EXPECT_EQ(v, 5);
}

// vline asks as vin does and hands back the line itself: its leading
// blanks dropped, the rest kept as typed, one line an ask.
TEST(Vline, AsksAsVinAndGivesTheLine) {
  const struct {
    const char *answers;
    const char *line;
  } rows[] = {
      {"3/4\n", "3/4"}, {" \t 11 1/2 tpi\nnext\n", "11 1/2 tpi"}, {"\n", ""}, {"", ""},
      {"0,5", "0,5"},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.answers);
    feed_stdin(r.answers);
    std::string line = "unset";
    const std::string screen =
        capture_stdout([&] { line = tio::vline("Pitch", "lf", 11.5, "tpi"); });
    EXPECT_EQ(screen, "Pitch [11.5 tpi] ? ");
    EXPECT_EQ(line, r.line);
  }
  feed_stdin("5\n");
  EXPECT_EQ(capture_stdout([] { (void)tio::vline("Value", "s", 1, ""); }), "Value [VIN ERROR\n");
}

}  // namespace
