#include "pc/speaker.h"

namespace pc {

void BellSpeaker::sound(std::uint32_t /*hz*/) {
  (void)std::fputs("\a", out_);
  (void)std::fflush(out_);
}

}  // namespace pc
