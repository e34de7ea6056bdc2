#include "pc/screen.h"
#include "pc/terminal.h"

#include <windows.h>

#include <cstdio>
#include <memory>

namespace pc {
namespace {

// The console's attribute word: text colour in bits 0 to 3, background in
// bits 4 to 7. A PC colour is such a nibble already (blue, green, red,
// bright), so it goes in unchanged.
constexpr WORD text_bits = 0x000F;
constexpr WORD background_bits = 0x00F0;

// A screen drawn through the console's attribute calls, for a console that
// does not take control sequences. Mode 3 gives back the attributes the
// console had when the program started, as a terminal's reset does, and so
// does restore at exit.
class ConsoleScreen final : public Screen {
 public:
  ConsoleScreen(HANDLE out, WORD attributes)
      : out_(out), initial_(attributes), attributes_(attributes) {}

  void video_mode(std::int16_t mode) override {
    if (mode == 3) set(initial_);
  }
  void background(std::int32_t colour) override {
    set(static_cast<WORD>((attributes_ & ~background_bits) | ((colour & 15) << 4)));
  }
  void text_colour(std::int16_t colour) override {
    set(static_cast<WORD>((attributes_ & ~text_bits) | (colour & 15)));
  }
  void restore() override { set(initial_); }

  // Blanks the whole buffer in the current colours and homes the cursor.
  void clear(std::int16_t /*area*/) override {
    (void)std::fflush(stdout);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (::GetConsoleScreenBufferInfo(out_, &info) == 0) return;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD home = {0, 0};
    DWORD done = 0;
    (void)::FillConsoleOutputCharacterA(out_, ' ', cells, home, &done);
    (void)::FillConsoleOutputAttribute(out_, attributes_, cells, home, &done);
    (void)::SetConsoleCursorPosition(out_, home);
  }

 private:
  // Text still in stdout's buffer belongs to the old colours: it is written
  // out before they change.
  void set(WORD attributes) {
    (void)std::fflush(stdout);
    attributes_ = attributes;
    (void)::SetConsoleTextAttribute(out_, attributes_);
  }

  HANDLE out_;
  WORD initial_;
  WORD attributes_;
};

// Returns the screen for standard output: the control sequences where the
// console takes them, the attribute calls where it does not, and a screen
// that writes nothing when the output is a pipe or a file.
std::unique_ptr<Screen> make_screen() {
  if (standard_output() == Output::plain) {
    return std::make_unique<AnsiScreen>(stdout, Output::plain);
  }
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (::GetConsoleMode(out, &mode) != 0 &&
      ::SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) {
    return std::make_unique<AnsiScreen>(stdout, Output::terminal);
  }
  CONSOLE_SCREEN_BUFFER_INFO info;
  const WORD attributes =
      ::GetConsoleScreenBufferInfo(out, &info) != 0 ? info.wAttributes : WORD{0x07};
  return std::make_unique<ConsoleScreen>(out, attributes);
}

}  // namespace

Screen &screen() {
  static const std::unique_ptr<Screen> real = make_screen();
  return *real;
}

}  // namespace pc
