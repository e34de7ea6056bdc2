// The calculator's whole dialogue, from the data file to the travel
// report, on any console: the program's own (standard output, tio's
// questions, the speaker) or a text in memory.
#ifndef APP_CONVERSE_H
#define APP_CONVERSE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/lines.h"
#include "app/pieces.h"

namespace app {

// What the dialogue needs of a console.
class Dialogue {
 public:
  virtual ~Dialogue() = default;
  // Shows `text` as it is.
  virtual void say(const std::string &text) = 0;
  // Asks question `q` with the default `def`: sets `value` to the answer's
  // number, or to `def` when the answer holds none, and returns true.
  // Returns false when the run must end here, the console having failed;
  // `value` is then of no use.
  virtual bool ask(const Question &q, double def, double &value) = 0;
  // Sounds the alarm tone after a data-file message.
  virtual void alarm() = 0;
};

// Why the data file gives no pieces: the caller opens it, the core does not.
enum class Unopened : std::uint8_t {
  failed,  // missing, unreadable or a directory
  special  // a FIFO, a device or a socket, refused
};

// The data file's open failed, for the reason `why`: says so (when it is
// missing or unreadable, also that it is read from the current directory
// and that an example is at `example`, which the caller knows), sounds the
// alarm and returns 1.
int unopened(Unopened why, Dialogue &d, const std::string &example);

// Loads the thread table from the pieces of `data` into `thtab` (room for
// maxtab values) and `nthtab`: says each value line passed over as it is
// met, then the last value stored (no line when none was), sorts the table
// ascending and returns 0. When a 401st value line is met it says the
// overflow message, sounds the alarm and returns 1, the table full. When a
// read fails it says "FAILED TO READ DATA FILE: VARNOSKE.DAT (<reason>)",
// sounds the alarm and returns 1 with nthtab 0: none of the file's values is
// used. Sets *marker, when `marker` is not null, to whether the file held a
// start marker line.
enum class Marker : std::uint8_t { found, missing };
std::uint8_t rdtab(Pieces &data, Dialogue &d, double *thtab, std::int16_t &nthtab,
                   Marker *marker = nullptr);

// The questions and reports on the loaded table of `n` values at `tab`,
// ascending: the banner (and markerline after it when `marker` says the
// file had no start marker line), the desired pitch, the direct-cut lines, the best
// pair, the pair and the nut data (the best pair offered as defaults), and
// the travel report. Returns 0 after the travel report; 1 after the refusal
// of a pair without an effective pitch or of a negative nut thickness, and
// at once, saying nothing more, when an ask ends the run.
int converse(const double *tab, std::int16_t n, Dialogue &d, Marker marker = Marker::found);

// The whole run on the data file's pieces (`data` null when the file
// cannot be opened, `example` then the example file's place): unopened,
// rdtab and the questions and reports in turn.
// Returns the exit status of the first that ends the run, or 0 after the
// travel report.
int converse(Pieces *data, Dialogue &d, const std::string &example);

// A console in memory: the answers are given as lines, the output is kept
// as text, and the alarm is silent. Its asks never end the run.
class TextDialogue final : public Dialogue {
 public:
  explicit TextDialogue(std::vector<std::string> answers) : answers_(std::move(answers)) {}
  // Appends `text` to the output.
  void say(const std::string &text) override { output_ += text; }
  // Appends the question as the console prints it, then reads the next
  // answer line as the console reads it (none left: an empty line).
  bool ask(const Question &q, double def, double &value) override;
  void alarm() override {}
  const std::string &output() const { return output_; }

 private:
  std::vector<std::string> answers_;
  std::size_t next_ = 0;
  std::string output_;
};

}  // namespace app

#endif  // APP_CONVERSE_H
