// The console program itself, run inside the page on files in memory: the
// page writes the data file and the answers into /run, calls dt_transcript
// and reads /run/output. What comes out is what the console prints to a
// pipe, since standard output is a file, not a terminal: the screen's
// set-up writes nothing and the alarm rings no bell.
#include <emscripten/emscripten.h>
#include <unistd.h>

#include <cstdio>

#include "pc/screen.h"
#include "shell/output.h"
#include "shell/run.h"
#include "shell/scrinit.h"

extern "C" {

// Runs the console's main on /run/VARNOSKE.DAT (absent when the page has no
// file), with /run/answers as standard input and /run/output as standard
// output. Returns the exit status, or -1 when the files cannot be set up.
EMSCRIPTEN_KEEPALIVE int dt_transcript() {
  if (::chdir("/run") != 0) return -1;
  if (std::freopen("/run/answers", "rb", stdin) == nullptr) return -1;
  if (std::freopen("/run/output", "wb", stdout) == nullptr) return -1;
  shell::scrinit(pc::screen());
  return shell::finish(shell::outok() ? shell::run() : 1);
}

}  // extern "C"
