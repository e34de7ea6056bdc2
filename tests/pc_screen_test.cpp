/*
 * Checks, byte for byte, the escape sequences an AnsiScreen writes, and separately the rule that
 * picks which kinds of sequence are allowed. The screen tests hand a body of calls to one helper,
 * which runs it against a temporary file and returns the whole text, so an extra or missing
 * sequence fails the comparison. The rule's test takes TERM and NO_COLOR as plain arguments from a
 * table and needs no screen.
 */
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "pc/screen.h"

namespace {

// Runs `body` on an AnsiScreen writing into a scratch file and returns
// what it wrote; `allowed` is its Output, or its Sequences.
template <typename Allowed, typename Body>
std::string written(Allowed allowed, Body body) {
  std::FILE *out = std::tmpfile();
  EXPECT_NE(out, nullptr);
  pc::AnsiScreen screen(out, allowed);
  body(screen);
  // The stream goes from writing to reading here, which C allows only after a flush or a
  // reposition.
  std::fflush(out);
  std::rewind(out);
  std::string text;
  // An int holds EOF apart from every byte value, so a byte FFh would not end the loop early.
  for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
  std::fclose(out);
  return text;
}

// The order of the calls is the order of the sequences in the expected texts: mode 3 gives the
// reset, background 2 gives 42, text colour 14 gives 93, and clear gives 2J and H.
void setup(pc::Screen &s) {
  s.video_mode(3);
  s.background(2);
  s.text_colour(14);
  s.clear(0);
}

TEST(AnsiScreen, TerminalGetsResetGreenYellowAndClearedHomeScreen) {
  EXPECT_EQ(written(pc::Output::terminal, setup), "\x1b[0m\x1b[42m\x1b[93m\x1b[2J\x1b[H");
}

TEST(AnsiScreen, PipeOrFileGetsNothing) {
  EXPECT_EQ(written(pc::Output::plain, setup), "");
  EXPECT_EQ(written(pc::Output::plain,
                    [](pc::Screen &s) {
                      s.background(12);
                      s.text_colour(1);
                    }),
            "");
}

TEST(AnsiScreen, OnlyModeThreeHasATerminalEquivalent) {
  EXPECT_EQ(written(pc::Output::terminal,
                    [](pc::Screen &s) {
                      s.video_mode(7);
                      s.video_mode(19);
                    }),
            "");
}

TEST(AnsiScreen, WithoutColourOnlyResetsAndClears) {
  EXPECT_EQ(written(pc::Sequences::plain, setup), "\x1b[0m\x1b[2J\x1b[H");
  EXPECT_EQ(written(pc::Sequences::none, setup), "");
}

// At exit the attributes are reset, the screen not cleared; a pipe gets
// nothing.
TEST(AnsiScreen, RestoreResetsOnlyTheAttributes) {
  const auto restore = [](pc::Screen &s) { s.restore(); };
  EXPECT_EQ(written(pc::Sequences::colour, restore), "\x1b[0m");
  EXPECT_EQ(written(pc::Sequences::plain, restore), "\x1b[0m");
  EXPECT_EQ(written(pc::Sequences::none, restore), "");
}

TEST(Sequences, FollowTheTerminalTermAndNoColor) {
  using pc::Sequences;
  struct Row {
    bool terminal;
    const char *term;
    const char *no_color;
    Sequences expected;
  };
  // A missing terminal outweighs everything. Next, TERM unset, empty or exactly "dumb" gives none,
  // even with NO_COLOR set. Only then does a non-empty NO_COLOR, whatever its text, lower colour
  // to plain.
  const Row rows[] = {
      {true, "xterm", nullptr, Sequences::colour},
      {true, "linux", "", Sequences::colour},  // an empty NO_COLOR does not count
      {true, "xterm", "1", Sequences::plain},
      {true, "vt100", "no", Sequences::plain},
      {true, nullptr, nullptr, Sequences::none},
      {true, "", nullptr, Sequences::none},
      {true, "dumb", nullptr, Sequences::none},
      {true, "dumb", "1", Sequences::none},
      {true, "dumb-ish", nullptr, Sequences::colour},
      {false, "xterm", nullptr, Sequences::none},
      {false, "xterm", "1", Sequences::none},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(std::string(r.terminal ? "terminal" : "no terminal") +
                 ", TERM=" + (r.term != nullptr ? r.term : "(unset)") +
                 ", NO_COLOR=" + (r.no_color != nullptr ? r.no_color : "(unset)"));
    EXPECT_EQ(
        pc::sequences(r.terminal ? pc::Output::terminal : pc::Output::plain, r.term, r.no_color),
        r.expected);
  }
}

// The PC palette in its order against the terminal's colour numbers.
TEST(AnsiScreen, PcPaletteMapsToTerminalColours) {
  const char *const names[16] = {"black",     "blue",          "green",       "cyan",
                                 "red",       "magenta",       "brown",       "light grey",
                                 "dark grey", "light blue",    "light green", "light cyan",
                                 "light red", "light magenta", "yellow",      "white"};
  // PC colours have blue in bit 0 and red in bit 2, the terminal's the other way round, so blue
  // (1) is 44 and red (4) is 41. Bit 3, the bright half, adds 60: light blue (9) is 104.
  const int background[16] = {40,  44,  42,  46,  41,  45,  43,  47,
                              100, 104, 102, 106, 101, 105, 103, 107};
  for (int c = 0; c < 16; ++c) {
    SCOPED_TRACE(names[c]);
    EXPECT_EQ(written(pc::Output::terminal, [c](pc::Screen &s) { s.background(c); }),
              "\x1b[" + std::to_string(background[c]) + "m");
    // Text codes lie 10 below background codes: yellow (14) is 103 behind the text and 93 for the
    // text itself.
    EXPECT_EQ(written(pc::Output::terminal,
                      [c](pc::Screen &s) { s.text_colour(static_cast<std::int16_t>(c)); }),
              "\x1b[" + std::to_string(background[c] - 10) + "m");
  }
  // Only the low four bits of a colour count.
  EXPECT_EQ(written(pc::Output::terminal, [](pc::Screen &s) { s.background(16 + 2); }), "\x1b[42m");
}

}  // namespace
