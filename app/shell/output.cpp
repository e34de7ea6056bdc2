#include "shell/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace shell {
namespace {

int outerr = 0;  // errno of the first failure of standard output, 0 while none

}  // namespace

bool outok() {
  if (outerr == 0 && std::ferror(stdout) != 0) outerr = errno != 0 ? errno : EIO;
  return outerr == 0;
}

bool flushok() {
  (void)std::fflush(stdout);
  return outok();
}

int finish(int status) {
  const bool ok = flushok();
  const int err = outerr;
  // The page runs the program again in the same process: the next run
  // starts with no failure of this one's.
  outerr = 0;
  std::clearerr(stdout);
  if (ok) return status;
  (void)std::fprintf(stderr, "diffthread: cannot write the output: %s\n", std::strerror(err));
  return 1;
}

}  // namespace shell
