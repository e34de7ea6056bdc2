// pc: the millisecond clock.
#ifndef PC_CLOCK_H
#define PC_CLOCK_H

#include <cstdint>

namespace pc {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the program started.
  virtual std::int32_t ms() = 0;
};

// The machine's clock: a monotonic one, so it neither wraps at midnight nor
// jumps when the time of day is set.
Clock &clock();

}  // namespace pc

#endif  // PC_CLOCK_H
