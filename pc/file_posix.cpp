#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "pc/file.h"

namespace pc {
namespace {

// A directory fails as its open for reading would, with EISDIR.
Opened refused(const struct stat &st) {
  if (!S_ISDIR(st.st_mode)) return Opened::special;
  errno = EISDIR;
  return Opened::failed;
}

// The descriptor of a waitstream and its wait.
struct Waiting {
  int fd;
  std::int32_t waitms;
};

// The stream's read: the bytes there are, or, on a descriptor whose read
// would wait, those that come within the wait; -1 with ETIMEDOUT when none
// do, or with the errno of a read that failed.
ssize_t readwaiting(void *cookie, char *buf, std::size_t size) {
  const auto *w = static_cast<const Waiting *>(cookie);
  for (;;) {
    const ssize_t got = ::read(w->fd, buf, size);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    pollfd p{};
    p.fd = w->fd;
    p.events = POLLIN;
    // Woken by bytes, the end or a hang-up alike: the next read says which.
    const int ready = ::poll(&p, 1, w->waitms);
    if (ready == 0) {
      errno = ETIMEDOUT;
      return -1;
    }
    if (ready < 0 && errno != EINTR) return -1;
  }
}

int closewaiting(void *cookie) {
  const auto *w = static_cast<const Waiting *>(cookie);
  const int closed = ::close(w->fd);
  delete w;
  return closed;
}

}  // namespace

std::FILE *waitstream(int fd, std::int32_t waitms) {
  // Non-blocking, so that a read that would wait says so and the wait is
  // poll's, which ends; a regular file's reads are not changed by the flag.
  const int flags = ::fcntl(fd, F_GETFL);
  Waiting *w = nullptr;
  if (flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0) {
    w = new (std::nothrow) Waiting{fd, waitms};
  }
  if (w == nullptr) {
    (void)::close(fd);
    return nullptr;
  }
  cookie_io_functions_t io{};
  io.read = readwaiting;
  io.close = closewaiting;
  std::FILE *in = ::fopencookie(w, "rb", io);
  if (in == nullptr) (void)closewaiting(w);
  return in;
}

std::FILE *openreg(const char *name, Opened &how) {
  how = Opened::failed;
  // Looked at before the open, so that no device is ever opened: that may
  // wait, or do something of its own.
  struct stat st {};
  if (::stat(name, &st) == 0 && !S_ISREG(st.st_mode)) {
    how = refused(st);
    return nullptr;
  }
  // Should a FIFO have taken the file's place since, O_NONBLOCK keeps the
  // open from waiting for a writer, and fstat sees what was opened.
  const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  const bool looked = ::fstat(fd, &st) == 0;
  if (!looked || !S_ISREG(st.st_mode)) {
    if (looked) how = refused(st);
    (void)::close(fd);
    return nullptr;
  }
  std::FILE *in = waitstream(fd, readwait);
  if (in != nullptr) how = Opened::file;
  return in;
}

std::string example() {
  return DIFFTHREAD_INSTALLED_EXAMPLE;
}

}  // namespace pc
