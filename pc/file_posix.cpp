#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pc/file.h"

namespace pc {
namespace {

Opened refused(const struct stat &st) {
  return S_ISDIR(st.st_mode) ? Opened::failed : Opened::special;
}

}  // namespace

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
  // A regular file's reads never wait; the flag goes all the same, so that
  // the stream reads the file the ordinary way.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE *in = ::fdopen(fd, "rb");
  if (in == nullptr) {
    (void)::close(fd);
    return nullptr;
  }
  how = Opened::file;
  return in;
}

std::string example() {
  return DIFFTHREAD_INSTALLED_EXAMPLE;
}

}  // namespace pc
