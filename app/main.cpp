// diffthread: the differential screw thread calculator.
#include <cstdio>
#include <new>

#include "app/output.h"
#include "app/run.h"
#include "app/scrinit.h"
#include "pc/screen.h"

int main() {
  try {
    app::scrinit(pc::screen());
    // The screen is set up before anything else is written: where that
    // fails, the terminal is gone.
    return app::finish(app::outok() ? app::run() : 1);
  } catch (const std::bad_alloc &) {
    (void)std::fputs("diffthread: out of memory\n", stderr);
    return 1;
  }
}
