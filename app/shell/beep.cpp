#include "shell/beep.h"

namespace shell {
namespace {

constexpr std::uint8_t square_wave_ch2 = 0xB6;  // channel 2, low then high byte, mode 3, binary

// Returns now - start as a signed 32-bit difference, computed modulo 2^32
// so that it cannot overflow.
std::int32_t since(std::int32_t now, std::int32_t start) {
  const std::uint32_t d = static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(start);
  return d <= 0x7FFFFFFFu ? static_cast<std::int32_t>(d) : -static_cast<std::int32_t>(~d) - 1;
}

}  // namespace

void beep(std::int16_t frequency, std::int32_t duration, pc::Ports &ports, pc::Clock &clock) {
  if (frequency <= 0) return;
  const std::int32_t divisor = pc::pit_input_hz / frequency;
  ports.outp(pc::pit_mode, square_wave_ch2);
  ports.outp(pc::pit_channel2, static_cast<std::uint8_t>(divisor & 0xFF));
  ports.outp(pc::pit_channel2, static_cast<std::uint8_t>((divisor >> 8) & 0xFF));

  const std::int32_t start = clock.ms();
  ports.outp(pc::system_control,
             static_cast<std::uint8_t>(ports.inp(pc::system_control) | pc::speaker_on));
  while (since(clock.ms(), start) < duration) {
  }
  ports.outp(pc::system_control,
             static_cast<std::uint8_t>(ports.inp(pc::system_control) & ~pc::speaker_on));
}

}  // namespace shell
