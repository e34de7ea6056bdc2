// The console's texts, each made exactly as the console prints it, line
// ends included, so that every front-end shows the same bytes.
#ifndef APP_LINES_H
#define APP_LINES_H

#include <cstdint>
#include <string>

#include "app/answer.h"
#include "app/load.h"
#include "app/report.h"
#include "app/search.h"

namespace app {

// A question of the dialogue: its label, its units and what it measures,
// which says the units its answers may name.
struct Question {
  const char *label;
  const char *units;
  Measure measure;
};

constexpr Question ask_epitch{"Desired effective pitch of differential thread", "tpi",
                              Measure::turn};
constexpr Question ask_coarse{"Pitch of coarse thread", "tpi", Measure::thread};
constexpr Question ask_fine{"Pitch of fine thread", "tpi", Measure::thread};
constexpr Question ask_cnut{"Thickness of coarse (fixed) nut", "in", Measure::length};
constexpr Question ask_fnut{"Thickness of fine (movable) nut", "in", Measure::length};
constexpr Question ask_motion{"Desired motion of movable nut", "in", Measure::length};

// "FAILED TO OPEN DATA FILE: VARNOSKE.DAT" and a line end.
std::string openline();

// Where the data file was looked for and the example file `example` is, a
// line said after openline.
std::string whereline(const std::string &example);

// The same with " (not a regular file)" after the name: a FIFO, a device or
// a socket in the file's place.
std::string specialline();

// "FAILED TO READ DATA FILE: VARNOSKE.DAT (<reason>)" and a line end, the
// reason strerror's text for the errno `err`.
std::string failline(int err);

// "Line 12 of VARNOSKE.DAT passed over: no number" and a line end; with
// ", write 1.25" after the reason where the line says how it is written.
std::string passline(const Passover &p);

// "No line of VARNOSKE.DAT holds STARTOFDATA: ..." and a blank line, said
// after the banner of a file without a start marker line.
std::string markerline();

// "More than maximum (400) data items in data file" and a line end.
std::string overflowline();

// The last value stored, "%.4lf" and a line end, as the loader echoes it.
std::string lastline(double value);

// The banner and the count of values read, up to the first question.
std::string banner(std::int16_t n);

// The default of a question as the console shows it, "100 tpi" or
// "0.375 in": the value as vin prints it, a blank and the units.
std::string shown(const Question &q, double def);

// The whole question, "label [default units] ? ".
std::string prompt(const Question &q, double def);

// One "You can cut this thread directly ..." line for every value of the
// `n` values of `tab` equal to `epitch`.
std::string directlines(const double *tab, std::int16_t n, double epitch);

// The best-pair report for `m` found in `tab` for `epitch`: the blank line,
// the four lines and the blank line after them, or the no-pair line
// between blank lines when `m` found none.
std::string bestlines(const double *tab, const Match &m, double epitch);

// The travel report's seven lines after a blank line.
std::string travellines(const Travel &t);

// The refusal of a pair without an effective pitch, after a blank line.
std::string refusalline();

// The refusal of a negative nut thickness, after a blank line.
std::string nutline();

}  // namespace app

#endif  // APP_LINES_H
