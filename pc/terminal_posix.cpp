/*
 * Asks isatty about standard output once and keeps the answer.
 */
#include "pc/terminal.h"

#include <unistd.h>

namespace pc {

Output standard_output() {
  static const Output decided = ::isatty(STDOUT_FILENO) == 1 ? Output::terminal : Output::plain;
  return decided;
}

}  // namespace pc
