#include "pc/ports.h"

#include <windows.h>

namespace pc {
namespace {

// The alarm's length. The system's beep must be told it when the tone
// starts, and it blocks for that long; beep() started its clock before it
// switched the speaker on, so its own wait then ends at once.
constexpr DWORD tone_ms = 100;

// The system's beep at the tone's frequency. It writes nothing to standard
// output, so unlike the terminal bell it sounds also when the output goes
// to a pipe or a file.
class BeepSpeaker final : public Speaker {
 public:
  void sound(std::uint32_t hz) override { (void)::Beep(hz, tone_ms); }
};

}  // namespace

Ports &ports() {
  static BeepSpeaker speaker;
  static PitPorts real(&speaker);
  return real;
}

}  // namespace pc
