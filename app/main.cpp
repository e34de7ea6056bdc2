// diffthread: the differential screw thread calculator.
#include <cstdio>
#include <cstring>
#include <new>

#include "pc/screen.h"
#include "pc/stop.h"
#include "shell/output.h"
#include "shell/run.h"
#include "shell/scrinit.h"

namespace {

constexpr char usage[] =
    "Usage: diffthread [--help | --version]\n"
    "\n"
    "Finds the pair of the threads your lathe can cut whose differential screw\n"
    "comes closest to a desired effective pitch, and writes the travel report of\n"
    "a pair. The threads are read from VARNOSKE.DAT in the current directory;\n"
    "the questions are asked on the console, each with a default that Enter\n"
    "takes. Answers may be fractions (3/4), mixed numbers (11 1/2, 1-3/8),\n"
    "decimal commas (0,5), grouped as the defaults are (1,000, 19,227.857),\n"
    "and carry a unit: in, inch, inches, \", mm or cm for the lengths, tpi or\n"
    "mm for the pitches, and in or \" per turn at the desired pitch.\n"
    "\n"
    "Exit status: 0 after the travel report; 1 when the data file cannot be\n"
    "read or holds too many values, or a pair or a nut is refused; 2 for a\n"
    "wrong argument.\n"
    "\n"
    "The manual page: man diffthread. The same calculator in a browser is the\n"
    "page diffthread.html.\n";

// The run that the arguments ask for: the usage or the version, status 0,
// or one line on standard error and status 2 for anything else.
int arguments(int argc, char **argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    (void)std::fputs(usage, stdout);
    return shell::finish(0);
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    (void)std::fputs("diffthread " DIFFTHREAD_VERSION "\n", stdout);
    return shell::finish(0);
  }
  if (argc > 2) {
    (void)std::fputs("diffthread: too many arguments (diffthread --help tells the usage)\n",
                     stderr);
  } else {
    (void)std::fprintf(
        stderr, "diffthread: unknown argument '%s' (diffthread --help tells the usage)\n", argv[1]);
  }
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc > 1) return arguments(argc, argv);
  pc::Screen &screen = pc::screen();
  int status = 1;
  try {
    // Armed before the colours are set, so that no signal finds them set
    // and the reset not yet known.
    pc::stops(screen.stoptext());
    shell::scrinit(screen);
    // The screen is set up before anything else is written: where that
    // fails, the terminal is gone.
    status = shell::finish(shell::outok() ? shell::run() : 1);
  } catch (const std::bad_alloc &) {
    (void)std::fputs("diffthread: out of memory\n", stderr);
  }
  shell::scrdone(screen);
  return status;
}
