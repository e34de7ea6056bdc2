#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "pc/file.h"

namespace {

// A data file's stream on a pipe: its reads take the bytes there are, wait
// for those that come within the wait, and fail with ETIMEDOUT once the
// wait is over; the writer's end is the end of the bytes.
TEST(Waitstream, WaitsForBytesNoLongerThanItsWait) {
  using steady = std::chrono::steady_clock;
  const struct {
    const char *name;
    std::string there;  // written before the first read
    std::string later;  // written 20 ms after it
    bool ends;          // the writer then closes its end
    std::int32_t waitms;
    int err;  // errno of the read that failed, or 0 at the end
  } cases[] = {
      {"bytes there", "10\n", "", true, 60000, 0},
      {"bytes within the wait", "10\n", "11\n", true, 60000, 0},
      {"no bytes within the wait", "10\n", "", false, 50, ETIMEDOUT},
      {"bytes after the wait", "", "11\n", false, 5, ETIMEDOUT},
      {"writer gone", "", "", true, 60000, 0},
      // Woken by the bytes themselves, not by the writer's end.
      {"bytes within the wait, the writer stays", "10\n", "11\n", false, 300, ETIMEDOUT},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], c.there.data(), c.there.size()),
              static_cast<ssize_t>(c.there.size()));
    if (c.later.empty() && c.ends) ::close(fds[1]);
    std::FILE *in = pc::waitstream(fds[0], c.waitms);
    ASSERT_NE(in, nullptr);
    std::thread writer([&c, fd = fds[1]] {
      if (c.later.empty()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      (void)!::write(fd, c.later.data(), c.later.size());
      if (c.ends) ::close(fd);
    });
    const steady::time_point start = steady::now();
    std::string got;
    int ch = 0;
    while ((ch = std::fgetc(in)) != EOF) got += static_cast<char>(ch);
    const int err = std::ferror(in) != 0 ? errno : 0;
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - start).count();
    writer.join();
    EXPECT_EQ(got, c.there + (c.waitms > 20 ? c.later : ""));
    EXPECT_EQ(err, c.err);
    if (c.err != 0) {
      EXPECT_GE(took, c.waitms);
      EXPECT_LT(took, c.waitms + 1000);
    }
    std::fclose(in);
    if (!c.ends) ::close(fds[1]);
  }
}

// A FIFO is refused without being opened: a writer waiting for a reader
// to open it goes on waiting.
TEST(Openreg, RefusesAFifoWithoutOpeningIt) {
  const char *tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/openreg-XXXXXX";
  ASSERT_NE(::mkdtemp(&dir[0]), nullptr);
  const std::string fifo = dir + "/VARNOSKE.DAT";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> opened{false};
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    opened = true;
    if (fd >= 0) ::close(fd);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  pc::Opened how = pc::Opened::file;
  EXPECT_EQ(pc::openreg(fifo.c_str(), how), nullptr);
  EXPECT_EQ(how, pc::Opened::special);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(opened);
  // Now a reader lets the writer go.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  writer.join();
  if (reader >= 0) ::close(reader);
  ::unlink(fifo.c_str());
  ::rmdir(dir.c_str());
}

// A descriptor that is not open makes no stream.
TEST(Waitstream, NoneOnADescriptorNotOpen) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  ::close(fds[1]);
  EXPECT_EQ(pc::waitstream(fds[0], 50), nullptr);
}

}  // namespace
