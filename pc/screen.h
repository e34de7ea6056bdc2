// pc: the PC's text screen.
#ifndef PC_SCREEN_H
#define PC_SCREEN_H

#include <cstdint>
#include <cstdio>

#include "pc/terminal.h"

namespace pc {

// The four text-screen operations of the PC. Colours are numbers of the
// standard 16-colour PC palette (0 black, 1 blue, 2 green, 3 cyan, 4 red,
// 5 magenta, 6 brown, 7 light grey, 8 to 15 their bright versions).
class Screen {
 public:
  virtual ~Screen() = default;
  virtual void video_mode(std::int16_t mode) = 0;
  virtual void background(std::int32_t colour) = 0;
  virtual void text_colour(std::int16_t colour) = 0;
  // Blanks the screen in the current colours and homes the cursor; `area`
  // 0 is the whole screen, and a terminal has no smaller window.
  virtual void clear(std::int16_t area) = 0;
};

// A screen on a terminal that understands the standard control sequences,
// written to `out`. When `out` is Output::plain (a pipe, a file) every
// operation writes nothing, so that the output stays plain text. Mode 3
// resets the attributes; other modes have no terminal equivalent and are
// ignored. Only a colour's low four bits count. Nothing is undone at exit.
class AnsiScreen final : public Screen {
 public:
  AnsiScreen(std::FILE *out, Output kind) : out_(out), terminal_(kind == Output::terminal) {}
  void video_mode(std::int16_t mode) override;
  void background(std::int32_t colour) override;
  void text_colour(std::int16_t colour) override;
  void clear(std::int16_t area) override;

 private:
  std::FILE *out_;
  bool terminal_;
};

// The screen that standard output shows.
Screen &screen();

}  // namespace pc

#endif  // PC_SCREEN_H
