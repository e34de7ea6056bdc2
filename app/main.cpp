// diffthread: the differential screw thread calculator.
#include "app/run.h"
#include "app/scrinit.h"

int main() {
  app::scrinit();
  return app::run();
}
