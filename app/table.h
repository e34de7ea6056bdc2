// The thread table: the pitches that the shop's screw-cutting gear can
// produce, loaded from the data file VARNOSKE.DAT.
#ifndef APP_TABLE_H
#define APP_TABLE_H

#include <cstdint>
#include <cstdio>

#include "app/dostext.h"

namespace app {

constexpr std::int16_t maxtab = 400;        // capacity of the table
constexpr char datname[] = "VARNOSKE.DAT";  // the data file, in the current directory

// Pitches in threads per inch; positions 0 to nthtab - 1 hold values. In
// file order while loading, ascending once rdtab returns. Written only by
// the loader.
extern double thtab[maxtab];
extern std::int16_t nthtab;

// Loads the table from VARNOSKE.DAT: fills thtab and nthtab, writes the
// last value stored ("%.4lf" and a line end; no line when none was), sorts
// the table ascending and returns 0. When the file cannot be opened (or is
// a directory) it writes "FAILED TO OPEN DATA FILE: VARNOSKE.DAT", sounds
// the alarm tone and returns 1 with the table untouched; a FIFO, a device or
// a socket is refused the same way, before it is read, with " (not a
// regular file)" after the name. When a read fails before the end of the
// file it writes "FAILED TO READ DATA FILE: VARNOSKE.DAT (<reason>)", sounds
// the tone and returns 1 with nthtab 0: none of the file's values is used.
// When the file holds more than 400 values it writes the overflow message,
// sounds the tone, closes the file and ends the program with exit status 1.
// The tone is beep at 440 Hz for 100 ms on the machine's pc::ports() and
// pc::clock(), after the message has been flushed.
std::uint8_t rdtab();

// What loadtab and readtab met at the end of their reading.
enum class Load : std::uint8_t {
  read,      // the end of the file or an end marker line
  overflow,  // a value line while the table already held 400 values
  failed     // a read error: the values stored are not all of the file's
};

// The reading of rdtab, on the bytes of a data file already open: sets
// nthtab to 0 and stores the values of the data section in file order,
// without sorting. Value lines that give no usable pitch (no number, 0, or
// a pitch beyond the double range) are not stored; for each it writes one
// line naming the file's line number and the reason. Returns Load::overflow
// at once, with 400 values stored, when a further value line is met, and
// Load::failed when a read fails (data.error() holds its errno).
Load loadtab(Bytes &data);

// The same on `data`, a stream open in binary mode, which it leaves open.
Load loadtab(std::FILE *data);

}  // namespace app

#endif  // APP_TABLE_H
