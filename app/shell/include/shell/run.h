// The console program's run: the core's dialogue on standard output,
// standard input and the machine's speaker, on the data file VARNOSKE.DAT.
#ifndef SHELL_RUN_H
#define SHELL_RUN_H

#include <string>

#include "app/core.h"

namespace shell {

// The program's console. Every failure of standard output is noted for
// finish (shell/output.h), which reports it at the end.
class Console final : public app::Dialogue {
 public:
  // Writes `text` to standard output and notes a failure of it.
  void say(const std::string &text) override;
  // Asks through tio's vin, the prompt flushed before the answer is read.
  // Returns false, the run to end, when standard output has failed, before
  // the prompt or in it (an answer to a question never seen is no answer),
  // or when standard input failed, after "diffthread: cannot read the
  // input: <reason>" on standard error.
  bool ask(const app::Question &q, double def, double &value) override;
  // Flushes standard output, so that the message is on the screen before
  // the tone holds the program, then sounds 440 Hz for 100 ms on the
  // machine's pc::ports() and pc::clock().
  void alarm() override;
};

// Opens VARNOSKE.DAT in the current directory (regular files only: a FIFO,
// a device or a socket is refused before it is read, without waiting),
// loads the table with rdtab, closes the file and goes through the
// questions and reports, all on the Console. Returns the exit status: 0
// after the travel report; 1 when the data file cannot be opened, is
// refused, fails to read or holds more than 400 values (each after its line
// and the alarm tone), after the refusal of a pair, and at once when an ask
// ends the run.
int run();

}  // namespace shell

#endif  // SHELL_RUN_H
