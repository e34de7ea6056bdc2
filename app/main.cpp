// diffthread: the differential screw thread calculator.
#include "app/run.h"
#include "app/scrinit.h"
#include "pc/screen.h"

int main() {
  app::scrinit(pc::screen());
  return app::run();
}
