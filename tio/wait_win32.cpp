#include "detail.h"

namespace tio::detail {

// A C stream's reads on Windows block: no handle that it reads is left
// non-blocking the POSIX way, so every failure stands.
bool waitinput(std::FILE * /*in*/, int /*err*/) {
  return false;
}

}  // namespace tio::detail
