// Asks one question and prints the answer and a grouped number with tio.
// Typing 0.5 gives
//   Desired motion of movable nut [0.25 in] ? Travel = 0.5 in
//   Count = 1,234,567
#include <cstdint>

#include "tio/tio.h"

// tio/tio.h is all that linking tio::tio puts on the include path: neither
// tio's internals nor the rest of the diffthread tree, whose names could
// collide with this program's own headers.
#if __has_include("tio/detail.h") || __has_include("detail.h")
#error "linking tio::tio exposes tio's internals"
#endif
#if __has_include("app/table.h") || __has_include("pc/ports.h")
#error "linking tio::tio exposes the rest of the diffthread tree"
#endif

int main() {
  double travel = 0;
  tio::vin("Desired motion of movable nut", &travel, "lf", 0.25, "in");
  tio::vpr("Travel", &travel, "lf in\n");
  const std::int32_t count = 1234567;
  tio::vpr("Count", &count, "ld\n");
  return 0;
}
