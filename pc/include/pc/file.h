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

// Opens `name` for reading bytes as they are (no line-end translation),
// but only when it is a regular file: a FIFO, a device or a socket is
// refused before a byte is read, and without waiting, as an open of a FIFO
// without a writer would. Returns the stream and sets `how` to
// Opened::file, or returns null and says in `how` why not.
std::FILE *openreg(const char *name, Opened &how);

// Where the example data file that comes with the program is: beside the
// program on Windows (the bare name when the program's path cannot be had),
// the installed documentation's folder elsewhere, as the build was
// configured.
std::string example();

}  // namespace pc

#endif  // PC_FILE_H
