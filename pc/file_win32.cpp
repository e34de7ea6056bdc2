#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "pc/file.h"

namespace pc {

// Windows knows no FIFO or device by an ordinary file name, and its open
// does not wait; what was opened is still looked at.
std::FILE *openreg(const char *name, Opened &how) {
  how = Opened::failed;
  std::FILE *in = std::fopen(name, "rb");
  if (in == nullptr) return nullptr;
  struct _stat64 st {};
  const bool looked = ::_fstat64(::_fileno(in), &st) == 0;
  if (!looked || (st.st_mode & _S_IFMT) != _S_IFREG) {
    if (looked && (st.st_mode & _S_IFMT) != _S_IFDIR) how = Opened::special;
    (void)std::fclose(in);
    return nullptr;
  }
  how = Opened::file;
  return in;
}

// No regular file's read waits for an event here, so the stream is an
// ordinary one and the wait is never needed.
std::FILE *waitstream(int fd, std::int32_t /*waitms*/) {
  std::FILE *in = ::_fdopen(fd, "rb");
  if (in == nullptr) (void)::_close(fd);
  return in;
}

// The installer puts the example beside diffthread.exe.
std::string example() {
  char path[MAX_PATH + 1] = {};
  const DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return "VARNOSKE.DAT";
  std::string dir(path, n);
  const std::size_t slash = dir.find_last_of("\\/");
  return (slash == std::string::npos ? std::string() : dir.substr(0, slash + 1)) + "VARNOSKE.DAT";
}

}  // namespace pc
