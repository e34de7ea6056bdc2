// The link seam of the machine's devices: a test program linked with this
// file instead of the library pc_machine reaches the fakes of pc_fakes.h
// wherever the code asks for the machine's ports and clock.
#include <memory>

#include "pc/clock.h"
#include "pc/ports.h"
#include "pc_fakes.h"

namespace fakes {
namespace {

std::unique_ptr<Machine> &current() {
  static std::unique_ptr<Machine> m = std::make_unique<Machine>();
  return m;
}

}  // namespace

Machine &machine() {
  return *current();
}

Machine &fresh_machine() {
  current() = std::make_unique<Machine>();
  return *current();
}

}  // namespace fakes

namespace pc {

Ports &ports() {
  return fakes::machine().ports;
}

Clock &clock() {
  return fakes::machine().clock;
}

}  // namespace pc
