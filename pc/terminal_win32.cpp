/*
 * Probes standard output's handle once and caches the verdict.
 */
#include "pc/terminal.h"

#include <windows.h>

namespace pc {

Output standard_output() {
  static const Output decided = [] {
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode fails for pipes and files, so success means a console.
    const bool console =
        out != INVALID_HANDLE_VALUE && out != nullptr && ::GetConsoleMode(out, &mode) != 0;
    return console ? Output::terminal : Output::plain;
  }();
  return decided;
}

}  // namespace pc
