#include "pc/ports.h"

#include <unistd.h>

namespace pc {

Ports &ports() {
  static BellSpeaker bell(stdout);
  static PitPorts real(::isatty(STDOUT_FILENO) == 1 ? &bell : nullptr);
  return real;
}

}  // namespace pc
