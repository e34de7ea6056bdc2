#include "pc/ports.h"

namespace pc {
namespace {

constexpr std::uint8_t empty_bus = 0xFF;

// Returns the channel that mode word `word` addresses (3 is read-back).
int channel_of(std::uint8_t word) {
  return word >> 6;
}

// Returns the access mode of mode word `word`: 0 latch, 1 low byte only,
// 2 high byte only, 3 low byte then high byte.
std::uint8_t access_of(std::uint8_t word) {
  return static_cast<std::uint8_t>((word >> 4) & 3);
}

}  // namespace

bool PitPorts::take_high() {
  const bool high = access_ == 2 || (access_ == 3 && high_next_);
  if (access_ == 3) high_next_ = !high_next_;
  return high;
}

std::uint8_t PitPorts::inp(std::uint16_t port) {
  switch (port) {
    case pit_channel2:
      return static_cast<std::uint8_t>(take_high() ? reload_ >> 8 : reload_ & 0xFF);
    case system_control: return control_;
    default: return empty_bus;
  }
}

void PitPorts::outp(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case pit_mode:
      // A latch command or another channel leaves channel 2 as it is.
      if (channel_of(value) == 2 && access_of(value) != 0) {
        access_ = access_of(value);
        high_next_ = false;
      }
      break;
    case pit_channel2:
      reload_ = take_high() ? static_cast<std::uint16_t>((reload_ & 0x00FF) | (value << 8))
                            : static_cast<std::uint16_t>((reload_ & 0xFF00) | value);
      break;
    case system_control: {
      const bool was_on = (control_ & speaker_on) == speaker_on;
      control_ = value;
      if (!was_on && (value & speaker_on) == speaker_on && speaker_ != nullptr) {
        // The counter divides the timer's input clock; a reload of 0 is 65536.
        speaker_->sound(pit_input_hz / (reload_ == 0 ? 65536u : reload_));
      }
      break;
    }
    default: break;
  }
}

}  // namespace pc
