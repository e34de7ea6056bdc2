#include "pc/ports.h"

#include <unistd.h>

namespace pc {

Ports &ports() {
  static PitPorts real(::isatty(STDOUT_FILENO) == 1 ? stdout : nullptr);
  return real;
}

}  // namespace pc
