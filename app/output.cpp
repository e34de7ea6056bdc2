#include "app/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace app {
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
  if (flushok()) return status;
  (void)std::fprintf(stderr, "diffthread: cannot write the output: %s\n", std::strerror(outerr));
  return 1;
}

}  // namespace app
