// tio: typed console input and output.
//
// A value travels by address together with a conversion text that names its
// type the way a printf conversion does: either without the "%" ("lf", "d",
// "hu", "s", "c", optionally followed by literal text such as "lf tpi"), or
// as a complete printf format ("%.3lf"). The routines read and write the
// value at exactly the width of its format class, whatever the host's own
// integer sizes are.
//
// All output goes to standard output through C stdio, all input comes from
// standard input, one line per answer; vtext alone writes into a buffer.
#ifndef TIO_TIO_H
#define TIO_TIO_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace tio {

// Format classes, as cf() derives them from a conversion text.
constexpr std::int8_t fc_char = 0;    // 8-bit signed character
constexpr std::int8_t fc_string = 1;  // NUL-terminated text; the address is the text
constexpr std::int8_t fc_short = 2;   // 16-bit signed
constexpr std::int8_t fc_ushort = 3;  // 16-bit unsigned
constexpr std::int8_t fc_int = 4;     // 16-bit signed
constexpr std::int8_t fc_uint = 5;    // 16-bit unsigned
constexpr std::int8_t fc_long = 6;    // 32-bit signed
constexpr std::int8_t fc_ulong = 7;   // 32-bit unsigned
constexpr std::int8_t fc_float = 8;   // IEEE 754 single
constexpr std::int8_t fc_double = 9;  // IEEE 754 double

// Classifies a conversion text. Returns 0 to 9, or a negative number when
// the text names no type, after printing "cf ERROR" and a line end.
std::int8_t cf(const char *conv);

// Prints "label = " (nothing when the label is empty) and the value at
// `value` in a compact form: floating values with the fewest decimals that
// give them back to within 1e-9, exponent forms in engineering notation,
// numbers of class 4 and up with comma digit grouping. A conversion text
// with a "%" is used as the format unchanged. An invalid text prints
// "cf ERROR" and "vpr ERROR" and nothing of the value.
void vpr(const char *label, const void *value, const char *conv);

// Writes into `buf` of `size` bytes the text that vpr prints for the value
// at `value` without a label, which is how vin shows a default: cut to
// size - 1 bytes and NUL-terminated (nothing written when `size` is 0).
// Returns the length of the whole text, as snprintf does, or -1 when the
// conversion text names no type. Prints nothing.
int vtext(char *buf, std::size_t size, const void *value, const char *conv);

// Asks for a value: prints "label [default units] ? ", reads one line and
// stores the number typed into `var`, or the default when the line holds
// none (an empty line and the end of input included). `def` is converted to
// the class's type (integers truncated toward zero, their low bits kept).
// For a string variable (class 1) the current text is shown instead of a
// default, the units are not shown, and a non-empty answer replaces the
// text; `var` must then have room for 40 bytes, and an answer is cut at 39
// characters. An invalid text prints "cf ERROR" and "VIN ERROR", reads
// nothing and leaves the variable alone.
//
// The answer is read to its line end however long it is, but memory stays
// bounded: for a number the leading blanks are skipped without being kept,
// and at most 64 KiB (65,536 characters) of the answer are kept for its
// conversion; the rest of the line is read and dropped. A read that would
// block, on a standard input left non-blocking, waits for input (POSIX).
// Failures are left for the caller to check: a read error ends the answer
// like the end of input, with stdin's error indicator set; a failed write
// or flush of the prompt sets stdout's. Either way errno is left as the
// failing call set it (the write's when both failed).
void vin(const char *label, void *var, const char *conv, double def, const char *units);

// Asks as vin does for a number of the class of `conv` (not a string or a
// character) but returns the answer line, without its line end and leading
// blanks, at most 64 KiB of it, instead of converting it: for a caller that
// reads more forms of a number than scanf does. Failures are left as vin
// leaves them. An invalid text prints "cf ERROR" and "VIN ERROR", reads
// nothing and returns an empty text.
std::string vline(const char *label, const char *conv, double def, const char *units);

// Returns the fewest decimals, 0 to 9, with which the value at `value`
// prints and reads back to within 1e-9, or 10 when none does. The whole of
// `conv` is classified by cf() (so a text that names no type prints
// "cf ERROR"): the value is a float when its class is 8 and a double
// otherwise, and it is printed with the text's conversion letter, the first
// of "eEfFgG" in it ("f" when there is none).
std::int16_t ndec(const void *value, const char *conv);

}  // namespace tio

#endif  // TIO_TIO_H
