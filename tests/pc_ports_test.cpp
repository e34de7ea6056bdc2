#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "pc/clock.h"
#include "pc/ports.h"
#include "pc_fakes.h"

namespace {

// Everything written to `f` that has reached its file, read from the file
// without flushing `f`: what a terminal would show by now.
std::string contents(std::FILE *f) {
  std::string text;
  char buf[64];
  ssize_t got = 0;
  while ((got = ::pread(::fileno(f), buf, sizeof buf, static_cast<off_t>(text.size()))) > 0) {
    text.append(buf, static_cast<std::size_t>(got));
  }
  return text;
}

// beep's tests rely on the fake's port 61h behaving like the emulation's.
template <typename P>
class Port61 : public ::testing::Test {};

struct FakeMaker {
  static constexpr const char *name = "fake";
  fakes::Log log;
  fakes::Ports ports{log};
};
struct PitMaker {
  static constexpr const char *name = "emulation";
  pc::PitPorts ports{nullptr};
};
using Makers = ::testing::Types<FakeMaker, PitMaker>;
struct MakerName {
  template <typename M>
  static std::string GetName(int) {
    return M::name;
  }
};
TYPED_TEST_SUITE(Port61, Makers, MakerName);

TYPED_TEST(Port61, ReadsBackWhatWasWritten) {
  TypeParam made;
  pc::Ports &p = made.ports;
  for (const int value : {0x4C, 0x4F, 0x00, 0xFF, 0x03}) {
    p.outp(pc::system_control, static_cast<std::uint8_t>(value));
    EXPECT_EQ(p.inp(pc::system_control), value);
  }
}

// Records the frequency of each tone it is asked to sound.
class Heard final : public pc::Speaker {
 public:
  void sound(std::uint32_t hz) override { tones.push_back(hz); }
  std::vector<std::uint32_t> tones;
};

TEST(PitPorts, BellRingsEachTimeGateAndSpeakerBitsTurnOnTogether) {
  std::FILE *bell = std::tmpfile();
  ASSERT_NE(bell, nullptr);
  pc::BellSpeaker speaker(bell);
  pc::PitPorts p(&speaker);
  const struct {
    std::uint8_t value;
    const char *heard;  // the bell's whole output after this write
  } steps[] = {
      {0x01, ""},      // gate alone
      {0x02, ""},      // speaker alone
      {0x4F, "\a"},    // both: on
      {0x0F, "\a"},    // still on
      {0x4D, "\a"},    // speaker off
      {0x4F, "\a\a"},  // on again
      {0x4C, "\a\a"},
  };
  for (const auto &step : steps) {
    SCOPED_TRACE(step.value);
    p.outp(pc::system_control, step.value);
    EXPECT_EQ(contents(bell), step.heard);
  }
  std::fclose(bell);
}

// The tone's frequency is the one the counter holds when the speaker is
// switched on; reprogramming it while on starts no new tone.
TEST(PitPorts, SpeakerHearsTheTimerInputOverTheReloadValue) {
  Heard heard;
  pc::PitPorts p(&heard);
  p.outp(pc::system_control, 0x03);  // reload 0 counts as 65536: 18 Hz
  p.outp(pc::system_control, 0x00);
  p.outp(pc::pit_mode, 0xB6);
  p.outp(pc::pit_channel2, 0x97);  // 0A97h = 2711
  p.outp(pc::pit_channel2, 0x0A);
  p.outp(pc::system_control, 0x4F);  // 440 Hz
  p.outp(pc::pit_channel2, 0xA9);    // 04A9h = 1193, while the tone is on
  p.outp(pc::pit_channel2, 0x04);
  p.outp(pc::system_control, 0x4C);
  p.outp(pc::system_control, 0x4F);  // 1000 Hz
  p.outp(pc::pit_mode, 0x90);        // low byte only
  p.outp(pc::pit_channel2, 0x01);    // 0401h = 1025
  p.outp(pc::system_control, 0x01);
  p.outp(pc::system_control, 0x03);  // 1164 Hz
  EXPECT_EQ(heard.tones, (std::vector<std::uint32_t>{18, 440, 1000, 1164}));
}

// The machine's clock counts milliseconds: over a wait of 20 ms it moves on
// by what a steady clock measures around it, to the millisecond.
TEST(MachineClock, CountsMilliseconds) {
  using steady = std::chrono::steady_clock;
  const steady::time_point before = steady::now();
  const std::int32_t start = pc::clock().ms();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const std::int32_t end = pc::clock().ms();
  const auto around =
      std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - before).count();
  EXPECT_GE(end - start, 19);
  EXPECT_LE(end - start, around + 1);
}

TEST(PitPorts, SilentWithoutASpeaker) {
  pc::PitPorts p(nullptr);
  p.outp(pc::system_control, 0x03);
  EXPECT_EQ(p.inp(pc::system_control), 0x03);
}

TEST(PitPorts, ChannelTwoTakesLowThenHighByte) {
  pc::PitPorts p(nullptr);
  p.outp(pc::pit_mode, 0xB6);
  p.outp(pc::pit_channel2, 0x97);
  p.outp(pc::pit_channel2, 0x0A);
  EXPECT_EQ(p.inp(pc::pit_channel2), 0x97);
  EXPECT_EQ(p.inp(pc::pit_channel2), 0x0A);
  // A mode word for channel 0 leaves channel 2's byte order alone; one for
  // channel 2 starts it again at the low byte.
  p.outp(pc::pit_mode, 0xB6);
  p.outp(pc::pit_channel2, 0x12);
  p.outp(pc::pit_mode, 0x36);
  p.outp(pc::pit_channel2, 0x34);
  p.outp(pc::pit_mode, 0xB6);
  EXPECT_EQ(p.inp(pc::pit_channel2), 0x12);
  EXPECT_EQ(p.inp(pc::pit_channel2), 0x34);
  // A new mode word halfway through reading the count: the next byte is
  // the low one again.
  EXPECT_EQ(p.inp(pc::pit_channel2), 0x12);
  p.outp(pc::pit_mode, 0xB6);
  EXPECT_EQ(p.inp(pc::pit_channel2), 0x12);
  // The mode register cannot be read; nor can a port that is not there.
  EXPECT_EQ(p.inp(pc::pit_mode), 0xFF);
  EXPECT_EQ(p.inp(0x60), 0xFF);
}

}  // namespace
