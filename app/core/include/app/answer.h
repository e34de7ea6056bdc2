// The reading of an answer to one of the dialogue's questions: the number
// the machinist wrote, in the forms and units a shop writes it in.
#ifndef APP_ANSWER_H
#define APP_ANSWER_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace app {

// What a question asks for, which decides the units its answers may name.
enum class Measure : std::uint8_t {
  length,  // in inches; also in, inch, inches, ", mm and cm
  thread,  // a thread pitch in tpi; also tpi and mm (per thread)
  turn     // the effective pitch in tpi; also tpi, mm and in (per turn)
};

// How an answer was read.
enum class Reading : std::uint8_t {
  none,    // it holds no number: the default, no note
  plain,   // the number at its start, as written, in the question's unit
  read,    // a fraction, a mixed number, a decimal comma or another unit
  unclear  // more of a number than any of those forms: the default
};

struct Answer {
  Reading how;
  double value;      // in the question's unit, tpi or in
  std::string note;  // what was taken, for read and unclear; no line end
  // The characters of the line read, for plain and read: the whitespace
  // before the number, its form and its unit; what follows is a remark.
  std::size_t used = 0;
};

// Reads the answer `line` to a question of measure `m` and default `def`.
// The number at the start is strtod's (after whitespace; "inf", "nan" and
// hexadecimal included, but not a word that only begins like one, "info"),
// and the rest after a blank a remark, as always, unless it goes on as one
// of these forms: a fraction "3/4", a mixed number "11 1/2" or "1-3/8", the
// grouping the program prints "19,227.857", a decimal comma "0,5" where it
// cannot be a group; then, after optional blanks, a unit of `m`, in any
// case. A read answer's note says what was taken in the question's unit,
// the form as typed and the value ungrouped: "(3/4 = 0.75 in)" or,
// converted, "(0.05 mm per turn = 508.000 tpi)". An answer whose number
// runs on into what looks like more of one ("1/0", "1,2,3", "0.5.1", "2 3",
// "3 / 4", "1D3"), or holds a letter O, o, l or I for a digit ("2O",
// "O.5"), is unclear: the default, and a note that says so; so is one comma
// and three digits ("1,250"), a group as much as a decimal comma, unless
// they are "000" or the answer is `def` as a prompt shows it. Never fails.
Answer answer(const char *line, Measure m, double def);

// The units that an answer to a question of measure `m` may name, as the
// help texts list them: "in, inch, inches, \", mm or cm" for a length.
std::string unitnames(Measure m);

// "(no number; the default 0.375 in is used)" for a question of measure `m`
// and default `def`: what a page beside its field says of a text without a
// number, which the console passes over without a line.
std::string nonumbernote(Measure m, double def);

}  // namespace app

#endif  // APP_ANSWER_H
