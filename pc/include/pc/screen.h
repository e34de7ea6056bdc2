// pc: the PC's text screen.
#ifndef PC_SCREEN_H
#define PC_SCREEN_H

#include <cstdint>
#include <cstdio>
#include <string>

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
  // Gives the display back its own colours at the end of a run, the text
  // on it left as it is. Not a PC operation: DOS left the colours set.
  virtual void restore() = 0;
  // The bytes that give the display back its own colours when a signal
  // ends the run (pc/stop.h), written past the output's buffer, and the
  // line end that keeps the shell's prompt off the question's line; none
  // where the screen writes nothing.
  virtual std::string stoptext() const { return ""; }
};

// The control sequences that a screen on a terminal may write.
enum class Sequences : std::uint8_t {
  none,   // plain text only
  plain,  // the attribute reset and the clear, no colour
  colour  // all of them
};

// Chooses the sequences for an output from whether it is a terminal and
// from the values of TERM and NO_COLOR (null when unset): none off a
// terminal, or when TERM is unset, empty or "dumb", which means a terminal
// that takes no control sequences; no colour when NO_COLOR is set to a
// non-empty value, as that convention asks; all of them otherwise.
Sequences sequences(Output out, const char *term, const char *no_color);

// A screen on a terminal that understands the standard control sequences,
// written to `out`, as many of them as `allowed` lets it. With none (a
// pipe, a file) every operation writes nothing, so that the output stays
// plain text. Mode 3 resets the attributes; other modes have no terminal
// equivalent and are ignored. Only a colour's low four bits count; without
// colour the colours are not set. restore resets the attributes.
class AnsiScreen final : public Screen {
 public:
  AnsiScreen(std::FILE *out, Sequences allowed) : out_(out), allowed_(allowed) {}
  // All the sequences on a terminal, none elsewhere.
  AnsiScreen(std::FILE *out, Output kind)
      : AnsiScreen(out, kind == Output::terminal ? Sequences::colour : Sequences::none) {}
  void video_mode(std::int16_t mode) override;
  void background(std::int32_t colour) override;
  void text_colour(std::int16_t colour) override;
  void clear(std::int16_t area) override;
  void restore() override;
  std::string stoptext() const override;

 private:
  std::FILE *out_;
  Sequences allowed_;
};

// The screen that standard output shows.
Screen &screen();

}  // namespace pc

#endif  // PC_SCREEN_H
