#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_fakes.h"
#include "shell/beep.h"
#include "shell/scrinit.h"

namespace {

using fakes::Log;

struct Tone {
  const char *name;
  std::int16_t frequency;
  std::int32_t duration;
  std::int32_t clock_start;
  std::int32_t clock_step;
  Log expected;  // port accesses and clock reads, in order
};

void PrintTo(const Tone &t, std::ostream *os) {
  *os << t.name;
}

class Beep : public ::testing::TestWithParam<Tone> {};

TEST_P(Beep, PortSequence) {
  const Tone &t = GetParam();
  Log log;
  fakes::Ports ports(log, 0x4C);
  fakes::Clock clock(log, t.clock_start, t.clock_step);
  shell::beep(t.frequency, t.duration, ports, clock);
  EXPECT_EQ(log, t.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tones, Beep,
    ::testing::Values(
        // The alarm, as the tests of the data file's errors expect it of the run.
        Tone{"alarm", 440, 100, 1000, 30, fakes::alarm_tone},
        // Exactly the duration is enough.
        Tone{"exact",
             440,
             100,
             0,
             50,
             {"out 43 B6", "out 42 97", "out 42 0A", "clock 0", "in 61 -> 4C", "out 61 4F",
              "clock 50", "clock 100", "in 61 -> 4F", "out 61 4C"}},
        // A clock that wraps during the tone still gives the right difference.
        Tone{"wrap",
             440,
             100,
             2147483600,
             40,
             {"out 43 B6", "out 42 97", "out 42 0A", "clock 2147483600", "in 61 -> 4C", "out 61 4F",
              "clock 2147483640", "clock -2147483616", "clock -2147483576", "in 61 -> 4F",
              "out 61 4C"}},
        // 1193180 / 1000 = 1193 = 04A9h.
        Tone{"one_kilohertz",
             1000,
             10,
             5,
             10,
             {"out 43 B6", "out 42 A9", "out 42 04", "clock 5", "in 61 -> 4C", "out 61 4F",
              "clock 15", "in 61 -> 4F", "out 61 4C"}},
        // 1193180 / 3000 = 397 = 018Dh: the high byte is 1.
        Tone{"three_kilohertz",
             3000,
             10,
             0,
             10,
             {"out 43 B6", "out 42 8D", "out 42 01", "clock 0", "in 61 -> 4C", "out 61 4F",
              "clock 10", "in 61 -> 4F", "out 61 4C"}},
        // 1193180 / 3 = 397726 = 6119Eh, of which the low 16 bits: the
        // timer's input clock to the last hertz (1193182 would give 9F).
        Tone{"three_hertz",
             3,
             10,
             0,
             10,
             {"out 43 B6", "out 42 9E", "out 42 11", "clock 0", "in 61 -> 4C", "out 61 4F",
              "clock 10", "in 61 -> 4F", "out 61 4C"}},
        // Below 19 Hz the divisor loses its high bits: 66287 = 102EFh.
        Tone{"low_bits",
             18,
             10,
             0,
             10,
             {"out 43 B6", "out 42 EF", "out 42 02", "clock 0", "in 61 -> 4C", "out 61 4F",
              "clock 10", "in 61 -> 4F", "out 61 4C"}},
        Tone{"frequency_zero", 0, 100, 0, 10, {}},
        Tone{"frequency_negative", -440, 100, 0, 10, {}}),
    [](const ::testing::TestParamInfo<Tone> &info) { return std::string(info.param.name); });

// The alarm through the port emulation reaches the speaker as 440 Hz (the
// frequency the Windows build beeps at), and the speaker is off after it.
TEST(BeepOnEmulatedPorts, SpeakerHearsTheAlarmFrequencyOnce) {
  struct Heard final : pc::Speaker {
    void sound(std::uint32_t hz) override { tones.push_back(hz); }
    std::vector<std::uint32_t> tones;
  } heard;
  pc::PitPorts ports(&heard);
  Log log;
  fakes::Clock clock(log, 0, 25);
  shell::beep(440, 100, ports, clock);
  EXPECT_EQ(heard.tones, (std::vector<std::uint32_t>{440}));
  EXPECT_EQ(ports.inp(pc::system_control) & pc::speaker_on, 0);
}

TEST(Scrinit, ModeColoursAndClearInOrder) {
  Log log;
  fakes::Screen screen(log);
  shell::scrinit(screen);
  EXPECT_EQ(log, (Log{"video_mode 3", "background 2", "text_colour 14", "clear 0"}));
  shell::scrdone(screen);
  EXPECT_EQ(log, (Log{"video_mode 3", "background 2", "text_colour 14", "clear 0", "restore"}));
}

}  // namespace
