// pc: what standard output is connected to.
#ifndef PC_TERMINAL_H
#define PC_TERMINAL_H

#include <cstdint>

namespace pc {

// Where a device's output goes: a terminal, which takes control sequences
// and rings its bell, or plain text (a pipe, a file), which must get
// nothing but the program's own text.
enum class Output : std::uint8_t { plain, terminal };

// What standard output is, decided once per run and the same for the
// screen and the speaker: a terminal where the operating system says so
// (POSIX: isatty; Windows: a console), plain otherwise.
Output standard_output();

}  // namespace pc

#endif  // PC_TERMINAL_H
