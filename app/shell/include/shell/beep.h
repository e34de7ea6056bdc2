// The alarm tone on the PC speaker.
#ifndef SHELL_BEEP_H
#define SHELL_BEEP_H

#include <cstdint>

#include "pc/clock.h"
#include "pc/ports.h"

namespace shell {

// Sounds `frequency` Hz for at least `duration` ms: programs timer channel
// 2 for a square wave (B6h to port 43h, then the low and the high byte of
// 1193180 / frequency, truncated to 16 bits, to port 42h), reads the clock
// as the start time, sets bits 0 and 1 of port 61h, waits busily until the
// clock has moved on by `duration` (a 32-bit difference, so a wrap of the
// clock does no harm), then clears the two bits again. The other bits of 61h
// are written back as read. Does nothing when `frequency` is 0 or less.
void beep(std::int16_t frequency, std::int32_t duration, pc::Ports &ports, pc::Clock &clock);

}  // namespace shell

#endif  // SHELL_BEEP_H
