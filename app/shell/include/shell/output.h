// The run's output on standard output: its failures noticed where they
// happen and reported once, at the end.
#ifndef SHELL_OUTPUT_H
#define SHELL_OUTPUT_H

namespace shell {

// Notes a failure of standard output: when its error indicator is set and
// no failure was noted before, keeps errno, so this must come before any
// call that may change errno after the failing write. Returns true while no
// failure has been noted.
bool outok();

// Flushes standard output, then does what outok does.
bool flushok();

// The run's last step: flushes standard output and returns `status`; when a
// failure of standard output was noted, or the flush fails, writes
// "diffthread: cannot write the output: <reason>" on standard error and
// returns 1 instead. Either way the failure is then forgotten and the error
// indicator of standard output cleared, so that a further run in the same
// process starts afresh.
int finish(int status);

}  // namespace shell

#endif  // SHELL_OUTPUT_H
