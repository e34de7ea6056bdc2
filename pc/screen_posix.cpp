/*
 * Fixes the allowed sequences at first use; later environment changes have no effect.
 */
#include "pc/screen.h"
#include "pc/terminal.h"

#include <cstdlib>

namespace pc {

Screen &screen() {
  static AnsiScreen real(
      stdout, sequences(standard_output(), std::getenv("TERM"), std::getenv("NO_COLOR")));
  return real;
}

}  // namespace pc
