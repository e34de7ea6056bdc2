#include "pc/screen.h"
#include "pc/terminal.h"

namespace pc {

Screen &screen() {
  static AnsiScreen real(stdout, standard_output());
  return real;
}

}  // namespace pc
