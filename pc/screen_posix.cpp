#include "pc/screen.h"

#include <unistd.h>

namespace pc {

Screen &screen() {
  static AnsiScreen real(stdout, ::isatty(STDOUT_FILENO) == 1);
  return real;
}

}  // namespace pc
