#include "pc/clock.h"

#include <chrono>

namespace pc {
namespace {

using steady = std::chrono::steady_clock;

// Taken while the program starts, before main.
const steady::time_point program_start = steady::now();

class SteadyClock final : public Clock {
 public:
  // Wraps after 24.8 days, as a 32-bit count of milliseconds must.
  std::int32_t ms() override {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - program_start);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(elapsed.count()));
  }
};

}  // namespace

Clock &clock() {
  static SteadyClock real;
  return real;
}

}  // namespace pc
