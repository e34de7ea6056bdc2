#include "pc/screen.h"

#include <unistd.h>

#include <cstdlib>

namespace pc {

Screen &screen() {
  static AnsiScreen real(stdout, sequences(::isatty(STDOUT_FILENO) == 1, std::getenv("TERM"),
                                           std::getenv("NO_COLOR")));
  return real;
}

}  // namespace pc
