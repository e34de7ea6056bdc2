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

// The questions, each label written here alone.
inline constexpr Question ask_epitch{"Desired effective pitch of differential thread", "tpi",
                                     Measure::turn};
inline constexpr Question ask_coarse{"Pitch of coarse thread", "tpi", Measure::thread};
inline constexpr Question ask_fine{"Pitch of fine thread", "tpi", Measure::thread};
inline constexpr Question ask_cnut{"Thickness of coarse (fixed) nut", "in", Measure::length};
inline constexpr Question ask_fnut{"Thickness of fine (movable) nut", "in", Measure::length};
inline constexpr Question ask_motion{"Desired motion of movable nut", "in", Measure::length};

// The questions in the order the dialogue asks them.
inline constexpr const Question *questions[] = {&ask_epitch, &ask_coarse, &ask_fine,
                                                &ask_cnut,   &ask_fnut,   &ask_motion};

// What a line of the travel report measures, which says how a front end
// shows its value in millimetres.
enum class Rowunit : std::uint8_t {
  tpi,   // a pitch in turns per inch ("tpi"): in mm per turn, 25.4 / value
  in,    // a length in inches ("in"): in mm, value * 25.4
  mm,    // a length in millimetres ("mm"): as it is
  turns  // a count of turns (no word): in whole turns and degrees
};

// The word that a row of `unit` prints after its number, "" for none.
constexpr const char *unitword(Rowunit unit) {
  switch (unit) {
    case Rowunit::tpi: return "tpi";
    case Rowunit::in: return "in";
    case Rowunit::mm: return "mm";
    case Rowunit::turns: return "";
  }
  return "";
}

// A line of the travel report, "<label> = <value>": the value is the
// Travel's member `value`, printed with the printf conversion `format`,
// its unit's word included. A front end shows it in millimetres with
// `mmdecimals` decimals, and a travel per turn also in micrometres.
struct Travelrow {
  const char *label;
  const char *format;
  double Travel::*value;
  Rowunit unit;
  int mmdecimals;
  bool micrometres;
};

// The travel report, a row a line in the order printed. A new line is a
// new row here, and the golden rewrite of the expected outputs.
inline constexpr Travelrow travelrows[] = {
    {"Effective pitch", "%.3lf tpi", &Travel::epitch, Rowunit::tpi, 5, false},
    {"Motion for one revolution", "%.5lf in", &Travel::rev, Rowunit::in, 5, true},
    {"Total turns to obtain desired motion", "%.3lf", &Travel::turns, Rowunit::turns, 0, false},
    {"Minimum length of coarse thread needed", "%.3lf in", &Travel::clen, Rowunit::in, 3, false},
    {"Minimum length of fine thread needed", "%.3lf in", &Travel::flen, Rowunit::in, 3, false},
    {"Maximum distance between nuts", "%.3lf in", &Travel::maxdist, Rowunit::in, 3, false},
    {"Minimum distance between nuts", "%.3lf in", &Travel::mindist, Rowunit::in, 3, false},
};

// "FAILED TO OPEN DATA FILE: VARNOSKE.DAT" and a line end.
std::string openline();

// The same with " (not a regular file)" after the name: a FIFO, a device or
// a socket in the file's place.
std::string specialline();

// Where the data file was looked for and the example file `example` is, a
// line said after openline.
std::string whereline(const std::string &example);

// "FAILED TO READ DATA FILE: VARNOSKE.DAT (<reason>)" and a line end, the
// reason strerror's text for the errno `err`.
std::string failline(int err);

// "Line 12 of VARNOSKE.DAT passed over: no number" and a line end; with
// ", write 1.25" after the reason where the line says how it is written.
std::string passline(const Passover &p);

// "â¦ and 523288 more lines passed over" and a line end (UTF-8): stands for
// the `more` lines passed over after those listed, where a list is kept
// short ("line" for one).
std::string passmoreline(long more);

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

// The value of row `r` of the travel report `t` as its line shows it,
// "110.000 tpi".
std::string travelvalue(const Travelrow &r, const Travel &t);

// The line of row `r` of `t`, "<label> = <value>" and a line end.
std::string travelline(const Travelrow &r, const Travel &t);

// The travel report: a blank line, then the line of every row of
// travelrows.
std::string travellines(const Travel &t);

// The refusal of a pair without an effective pitch, after a blank line.
std::string refusalline();

// The refusal of a negative nut thickness, after a blank line.
std::string nutline();

}  // namespace app

#endif  // APP_LINES_H
