// pc: opening a data file.
#ifndef PC_FILE_H
#define PC_FILE_H

#include <cstdint>
#include <cstdio>
#include <string>

namespace pc {

// What openreg found under a name.
enum class Opened : std::uint8_t {
  file,    // a regular file, now open
  failed,  // nothing there, no right to read it, or a directory
  special  // a FIFO, a device or a socket: refused
};

// How long one read of the data file waits for bytes, in milliseconds. A
// file on a disk never makes a read wait; a pseudo-file that stat calls
// regular (a kernel's message or trace pipe) may, until an event that need
// never come. Its bytes are there at once or they come from elsewhere: 3 s
// lets a busy source answer, and is over before a user at the console takes
// the program for hung.
constexpr std::int32_t readwait = 3000;

// Opens `name` for reading bytes as they are (no line-end translation),
// but only when it is a regular file: a FIFO, a device or a socket is
// refused before a byte is read, and without waiting, as an open of a FIFO
// without a writer would. Each read waits at most `readwait` for bytes, as
// waitstream's do. Returns the stream and sets `how` to Opened::file, or
// returns null and says in `how` why not (and, when it failed, in errno).
std::FILE *openreg(const char *name, Opened &how);

// A stream that reads the descriptor `fd`, open for reading, and owns it:
// a read takes the bytes that are there, and when there are none yet, waits
// at most `waitms` for them, then fails with ETIMEDOUT (the stream's error
// indicator set), as a read error. Returns null, `fd` closed, when no
// stream can be made.
std::FILE *waitstream(int fd, std::int32_t waitms);

// Where the example data file that comes with the program is: beside the
// program on Windows (the bare name when the program's path cannot be had),
// the installed documentation's folder elsewhere, as the build was
// configured.
std::string example();

}  // namespace pc

#endif  // PC_FILE_H
