#include "pc/screen.h"

#include <cstring>

namespace pc {
namespace {

// The control sequences this screen writes, all of them.
constexpr char reset_attributes[] = "\x1b[0m";
constexpr char clear_and_home[] = "\x1b[2J\x1b[H";
constexpr char set_colour[] = "\x1b[%dm";  // select graphic rendition n

// SGR bases: dark foreground 30+, dark background 40+, bright ones 90+/100+.
constexpr int fg_dark = 30;
constexpr int bg_dark = 40;
constexpr int bright_offset = 60;

// The PC palette runs black, blue, green, cyan, red, magenta, brown, grey;
// the terminal's runs black, red, green, yellow, blue, magenta, cyan, white.
constexpr int pc_to_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Returns the SGR number for PC colour `colour` (its low four bits) on the
// given base: dark colours 0 to 7 on it, bright ones 8 to 15 60 above.
int sgr(std::int32_t colour, int base) {
  const std::int32_t c = colour & 15;
  return base + pc_to_ansi[c & 7] + ((c & 8) != 0 ? bright_offset : 0);
}

}  // namespace

Sequences sequences(Output out, const char *term, const char *no_color) {
  if (out != Output::terminal || term == nullptr || *term == '\0' ||
      std::strcmp(term, "dumb") == 0) {
    return Sequences::none;
  }
  return no_color != nullptr && *no_color != '\0' ? Sequences::plain : Sequences::colour;
}

// The reset stays without colour: it brings back the terminal's own
// colours where an earlier run left the yellow on green in force.
void AnsiScreen::video_mode(std::int16_t mode) {
  if (allowed_ != Sequences::none && mode == 3) (void)std::fputs(reset_attributes, out_);
}

void AnsiScreen::background(std::int32_t colour) {
  if (allowed_ == Sequences::colour) {
    (void)std::fprintf(out_, set_colour, sgr(colour, bg_dark));
  }
}

void AnsiScreen::text_colour(std::int16_t colour) {
  if (allowed_ == Sequences::colour) {
    (void)std::fprintf(out_, set_colour, sgr(colour, fg_dark));
  }
}

void AnsiScreen::restore() {
  if (allowed_ != Sequences::none) {
    (void)std::fputs(reset_attributes, out_);
    (void)std::fflush(out_);
  }
}

std::string AnsiScreen::stoptext() const {
  return allowed_ != Sequences::none ? std::string(reset_attributes) + "\n" : "";
}

void AnsiScreen::clear(std::int16_t /*area*/) {
  if (allowed_ != Sequences::none) {
    (void)std::fputs(clear_and_home, out_);
    (void)std::fflush(out_);
  }
}

}  // namespace pc
