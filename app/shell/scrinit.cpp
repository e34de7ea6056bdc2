/*
 * Sets up and later restores the caller's screen, keeping no state between calls.
 */
#include "shell/scrinit.h"

namespace shell {

void scrinit(pc::Screen &s) {
  s.video_mode(3);
  s.background(2);
  s.text_colour(14);
  s.clear(0);
}

void scrdone(pc::Screen &s) {
  s.restore();
}

}  // namespace shell
