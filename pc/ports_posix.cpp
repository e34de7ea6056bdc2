/*
 * Builds one shared port set, its speaker null off a terminal.
 */
#include "pc/ports.h"
#include "pc/terminal.h"

namespace pc {

Ports &ports() {
  static BellSpeaker bell(stdout);
  static PitPorts real(standard_output() == Output::terminal ? &bell : nullptr);
  return real;
}

}  // namespace pc
