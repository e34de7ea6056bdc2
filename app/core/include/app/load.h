// The loading of the thread table from a data file's line pieces, without
// printing, sounding or ending anything: the callers say what happened.
#ifndef APP_LOAD_H
#define APP_LOAD_H

#include <cstdint>
#include <functional>
#include <string>

#include "app/pieces.h"
#include "app/table.h"

namespace app {

// What loadtab met at the end of its reading.
enum class Load : std::uint8_t {
  read,      // the end of the pieces or an end marker line
  overflow,  // a value line while the table already held 400 values
  failed     // a read error: the values stored are not all of the file's
};

// A value line that gave no usable pitch: its line number in the file and
// the reason, one of "no number", "a pitch of 0", "pitch out of range",
// "decimal comma" and "digit grouping" (each with the number as it is to be
// written), "not one number" (commas and points that make no one number,
// "1,5,2") and "unit lines are written in lower case" (a TPI or MM line).
struct Passover {
  long line;
  const char *why;
  std::string write = std::string();  // "1.25" for the line "1,25"
};

// Told of each value line that loadtab passes over, as it meets it.
using Passed = std::function<void(const Passover &)>;

// A value line that gave a pitch: its line number in the file, the pitch
// as stored (in tpi), and the line's remark: what follows the number and
// the blanks, tabs or ";" after it, up to the end of the line's first 80
// characters, trimmed ("" for none). The remark lives only during the call.
struct Stored {
  long line;
  double value;
  const char *remark;
};

// Told of each value that loadtab stores, as it stores it.
using Kept = std::function<void(const Stored &)>;

// Only loads, as rdtab's first step: says, sorts and sounds nothing.
// Reads the data section of the pieces of `in` into `tab`, which has room
// for maxtab values, in file order: sets `n` to the number stored and calls
// `passed` once for each value line that gave no usable pitch (once for a
// line, however many of its pieces are passed over), before it reads on.
// Returns Load::overflow at once, with 400 values stored, when a further
// value line is met; Load::failed when a read fails (in.error() holds its
// errno), with the values before the failure stored; Load::read at the end
// of the pieces or at an end marker line. Sets *started, when `started` is
// not null, to whether a start marker line was met.
Load loadtab(Pieces &in, double *tab, std::int16_t &n, const Passed &passed,
             bool *started = nullptr);

// The same, and calls `kept` once for each value stored, after storing it:
// a front end that shows each value's line or remark loads the table once.
Load loadtab(Pieces &in, double *tab, std::int16_t &n, const Passed &passed, const Kept &kept,
             bool *started = nullptr);

// The number at the start of `text` as a value line's is read, leading
// whitespace passed over; sets *end past it, or to `text` when the text
// holds none (then returns 0). For a front end's own fields that take a
// number as the data file writes one.
double readnumber(const char *text, const char **end);

// Sorts the `n` values of `tab` ascending, equal values kept in their
// order, as the console does once the table is loaded.
void sorttab(double *tab, std::int16_t n);

}  // namespace app

#endif  // APP_LOAD_H
