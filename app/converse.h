// The calculator's whole dialogue, from the loaded table to the travel
// report, on any console: the program's own (standard output, tio's
// questions, the speaker) or a text in memory.
#ifndef APP_CONVERSE_H
#define APP_CONVERSE_H

#include <cstddef>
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
  // Asks question `q` with the default `def` and returns the answer's
  // number, or `def` when the answer holds none.
  virtual double ask(const Question &q, double def) = 0;
  // Sounds the alarm tone after a data-file message.
  virtual void alarm() = 0;
};

// Runs the dialogue on the data file's pieces (`data` null when the file
// cannot be opened) and returns the exit status, as the console's run
// does: 1 after the open failure or the overflow message (each followed by
// the alarm) and after the refusal of a pair; 0 after the travel report.
int converse(Pieces *data, Dialogue &d);

// A console in memory: the answers are given as lines, the output is kept
// as text, and the alarm is silent.
class TextDialogue final : public Dialogue {
 public:
  explicit TextDialogue(std::vector<std::string> answers) : answers_(std::move(answers)) {}
  // Appends `text` to the output.
  void say(const std::string &text) override { output_ += text; }
  // Appends the question as the console prints it, then reads the next
  // answer line as the console reads it (none left: an empty line).
  double ask(const Question &q, double def) override;
  void alarm() override {}
  const std::string &output() const { return output_; }

 private:
  std::vector<std::string> answers_;
  std::size_t next_ = 0;
  std::string output_;
};

}  // namespace app

#endif  // APP_CONVERSE_H
