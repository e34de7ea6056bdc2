// Stand-ins for the platform devices, for tests: each logs what is done to
// it into a shared log, so that one test sees the order across devices.
#ifndef DIFFTHREAD_TESTS_PC_FAKES_H
#define DIFFTHREAD_TESTS_PC_FAKES_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "pc/clock.h"
#include "pc/ports.h"
#include "pc/screen.h"

namespace fakes {

using Log = std::vector<std::string>;

// Formats one log entry, e.g. entry("out %02X %02X", 0x43, 0xB6).
template <typename... Args>
std::string entry(const char *format, Args... args) {
  char text[64];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// Ports that log "in PP -> VV" and "out PP VV" (hexadecimal). Port 61h
// reads back what was last written to it, starting from `port61`; every
// other port reads 00h.
class Ports final : public pc::Ports {
 public:
  explicit Ports(Log &log, std::uint8_t port61 = 0) : log_(log), port61_(port61) {}
  std::uint8_t inp(std::uint16_t port) override {
    const std::uint8_t value = port == pc::system_control ? port61_ : 0;
    log_.push_back(entry("in %02X -> %02X", port, value));
    return value;
  }
  void outp(std::uint16_t port, std::uint8_t value) override {
    if (port == pc::system_control) port61_ = value;
    log_.push_back(entry("out %02X %02X", port, value));
  }

 private:
  Log &log_;
  std::uint8_t port61_;
};

// A clock that reads `start` first and then `step` ms more at each read,
// wrapping like a 32-bit counter; it logs "clock T" for each read.
class Clock final : public pc::Clock {
 public:
  Clock(Log &log, std::int32_t start, std::int32_t step)
      : log_(log),
        next_(static_cast<std::uint32_t>(start)),
        step_(static_cast<std::uint32_t>(step)) {}
  std::int32_t ms() override {
    const auto now = static_cast<std::int32_t>(next_);
    next_ += step_;
    log_.push_back(entry("clock %ld", static_cast<long>(now)));
    return now;
  }

 private:
  Log &log_;
  std::uint32_t next_;
  std::uint32_t step_;
};

// A screen that logs each operation with its argument.
class Screen final : public pc::Screen {
 public:
  explicit Screen(Log &log) : log_(log) {}
  void video_mode(std::int16_t mode) override { log_.push_back(entry("video_mode %d", mode)); }
  void background(std::int32_t colour) override {
    log_.push_back(entry("background %ld", static_cast<long>(colour)));
  }
  void text_colour(std::int16_t colour) override {
    log_.push_back(entry("text_colour %d", colour));
  }
  void clear(std::int16_t area) override { log_.push_back(entry("clear %d", area)); }
  void restore() override { log_.push_back("restore"); }

 private:
  Log &log_;
};

// The alarm tone, 440 Hz for 100 ms, as the fakes log it with port 61h
// at 4Ch and a clock that starts at 1000 and steps by 30: the divisor 2711
// (0A97h), the speaker on, and off again at the first read 100 ms on.
inline const Log alarm_tone = {"out 43 B6",   "out 42 97",  "out 42 0A",   "clock 1000",
                               "in 61 -> 4C", "out 61 4F",  "clock 1030",  "clock 1060",
                               "clock 1090",  "clock 1120", "in 61 -> 4F", "out 61 4C"};

// The machine that pc::ports() and pc::clock() give in a test program linked
// with fake_machine.cpp in place of the real devices: fake ports (61h at
// 4Ch) and a fake clock (1000, then 30 ms a read) logging into one log.
struct Machine {
  Log log;
  Ports ports{log, 0x4C};
  Clock clock{log, 1000, 30};
};

// The current fake machine.
Machine &machine();

// Replaces the fake machine with a new one, its log empty, and returns it.
Machine &fresh_machine();

}  // namespace fakes

#endif  // DIFFTHREAD_TESTS_PC_FAKES_H
