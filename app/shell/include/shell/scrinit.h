// The text screen at the start of a run.
#ifndef SHELL_SCRINIT_H
#define SHELL_SCRINIT_H

#include "pc/screen.h"

namespace shell {

// Sets up `s` for the run, in this order: video mode 3 (80 x 25 colour
// text), background 2 (green), text colour 14 (yellow), the whole screen
// cleared. Looks at no result.
void scrinit(pc::Screen &s);

// Gives `s` back at the end of the run, after its last line: the colours
// reset, the text left on the screen.
void scrdone(pc::Screen &s);

}  // namespace shell

#endif  // SHELL_SCRINIT_H
