// pc: what the speaker's circuit drives.
#ifndef PC_SPEAKER_H
#define PC_SPEAKER_H

#include <cstdint>
#include <cstdio>

namespace pc {

// A sound device: it is told the tone's frequency each time the tone starts.
class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void sound(std::uint32_t hz) = 0;
};

// A speaker that can only ring a bell: writes a bell character to `out` and
// flushes it, whatever the frequency.
class BellSpeaker final : public Speaker {
 public:
  explicit BellSpeaker(std::FILE *out) : out_(out) {}
  void sound(std::uint32_t hz) override;

 private:
  std::FILE *out_;
};

}  // namespace pc

#endif  // PC_SPEAKER_H
