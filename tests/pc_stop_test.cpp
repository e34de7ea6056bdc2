#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc/screen.h"
#include "pc/stop.h"

namespace {

// An ending that keeps what a stop writes and the status it ends with.
class Ending final : public pc::Ending {
 public:
  void write(const char *bytes, std::size_t size) override { written.append(bytes, size); }
  void exit(int status) override { statuses.push_back(status); }
  std::string written;
  std::vector<int> statuses;
};

// A stop writes the screen's text for its sequences, once, then ends with
// 128 + the signal; a text longer than it keeps is cut, never overrun.
TEST(Stop, WritesTheScreensResetThenEndsWithTheSignalsStatus) {
  const struct {
    pc::Sequences sequences;
    int signal;
    std::string written;
  } cases[] = {
      {pc::Sequences::colour, SIGINT, "\x1b[0m\n"},
      {pc::Sequences::plain, SIGTERM, "\x1b[0m\n"},
      {pc::Sequences::none, SIGINT, ""},
  };
  for (const auto &c : cases) {
    const pc::AnsiScreen screen(stdout, c.sequences);
    Ending ending;
    pc::Stop stop(ending);
    stop.text(screen.stoptext());
    stop.stopped(c.signal);
    EXPECT_EQ(ending.written, c.written);
    EXPECT_EQ(ending.statuses, std::vector<int>{128 + c.signal});
  }
  Ending ending;
  pc::Stop stop(ending);
  stop.text(std::string(pc::Stop::most + 5, 'x'));
  stop.stopped(SIGINT);
  EXPECT_EQ(ending.written, std::string(pc::Stop::most, 'x'));
}

}  // namespace
