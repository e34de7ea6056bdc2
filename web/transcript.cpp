// The console program itself, run inside the page on files in memory: the
// page writes the data file and the answers into /run, calls dt_transcript
// and reads /run/output. What comes out is what the console prints to a
// pipe, since standard output is a file, not a terminal.
#include <emscripten/emscripten.h>
#include <unistd.h>

#include <cstdio>

#include "app/run.h"
#include "app/scrinit.h"
#include "pc/screen.h"

extern "C" {

// Runs the console's main on /run/VARNOSKE.DAT (absent when the page has no
// file), with /run/answers as standard input and /run/output as standard
// output. Returns the exit status, or -1 when the files cannot be set up.
// When the console ends itself (an overfull table) the exit unwinds into
// the page's script, which then calls dt_flush and takes the status from it.
EMSCRIPTEN_KEEPALIVE int dt_transcript() {
  if (::chdir("/run") != 0) return -1;
  if (std::freopen("/run/answers", "rb", stdin) == nullptr) return -1;
  if (std::freopen("/run/output", "wb", stdout) == nullptr) return -1;
  app::scrinit(pc::screen());
  const int status = app::run();
  (void)std::fflush(stdout);
  return status;
}

// Writes out what the console left in standard output's buffer.
EMSCRIPTEN_KEEPALIVE void dt_flush() {
  (void)std::fflush(stdout);
}

}  // extern "C"
