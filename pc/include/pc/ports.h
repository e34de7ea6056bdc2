// pc: byte-wide I/O ports of the PC.
#ifndef PC_PORTS_H
#define PC_PORTS_H

#include <cstdint>

#include "pc/speaker.h"

namespace pc {

// The speaker's circuit: its ports, and the bits of 61h that switch it.
constexpr std::uint16_t pit_channel2 = 0x42;    // timer channel 2 counter
constexpr std::uint16_t pit_mode = 0x43;        // timer mode register
constexpr std::uint16_t system_control = 0x61;  // bit 0 gates channel 2, bit 1 feeds the speaker
constexpr std::uint8_t speaker_on = 0x03;       // the bits of 61h that sound channel 2's tone
constexpr std::int32_t pit_input_hz =
    1193180;  // the timer's input clock; a tone is it over the count

class Ports {
 public:
  virtual ~Ports() = default;
  virtual std::uint8_t inp(std::uint16_t port) = 0;
  virtual void outp(std::uint16_t port, std::uint8_t value) = 0;
};

// Stands in for the speaker's circuit on a machine without the PC's ports:
// timer channel 2 (mode word at 43h, counter at 42h) and the gate bits of
// port 61h. Each time bits 0 and 1 of 61h become both set, `speaker` (unless
// it is null) sounds channel 2's tone, 1193180 Hz over the reload value (0
// counting as 65536). Nothing counts down, so a read of 42h gives back the
// reload value, low byte then high byte as the mode word says; 61h reads
// back what was written; every other port reads FFh, like an empty bus.
class PitPorts final : public Ports {
 public:
  explicit PitPorts(Speaker *speaker) : speaker_(speaker) {}
  std::uint8_t inp(std::uint16_t port) override;
  void outp(std::uint16_t port, std::uint8_t value) override;

 private:
  // Tells whether the next byte at 42h is the high one, and steps the
  // flip-flop in low-then-high mode.
  bool take_high();

  Speaker *speaker_;
  std::uint8_t access_ = 3;  // channel 2's access mode: 1 low, 2 high, 3 low then high
  bool high_next_ = false;   // the low/high flip-flop of channel 2
  std::uint16_t reload_ = 0;
  std::uint8_t control_ = 0;  // port 61h
};

// The ports of this machine, with its own speaker: on POSIX the terminal's
// bell where standard output is a terminal (never into piped output), on
// Windows the system's beep.
Ports &ports();

}  // namespace pc

#endif  // PC_PORTS_H
