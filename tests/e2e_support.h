// End to end: the built program, run in a scratch directory of its own on a
// fixture VARNOSKE.DAT, with its answers piped in. Piped answers are not
// echoed, so each prompt is followed directly by the next output.
//
// The program is the one built here unless DIFFTHREAD_CMD holds a command
// to run instead (a prefix such as "wine /path/diffthread.exe"); then a
// carriage return before a line feed in the output is not counted, since
// another platform's text mode writes one. A cross build's program runs
// under the build's emulator (qemu-user for aarch64).
#ifndef DIFFTHREAD_TESTS_E2E_SUPPORT_H
#define DIFFTHREAD_TESTS_E2E_SUPPORT_H

#include <string>
#include <vector>

namespace e2e {

// What stands in the scratch directory under the name VARNOSKE.DAT.
enum class Data { file, none, directory };

struct Result {
  std::string output;
  int status;  // the exit status, or -1 when the program did not exit (a signal)
};

// Runs the program with the arguments `args` in a fresh directory of its
// own, where `kind` stands under the name VARNOSKE.DAT (`data` its bytes
// when it is a file), with `answers` piped in. The directory is removed
// again. Only standard output is kept: under another platform's launcher
// standard error holds the launcher's messages too.
Result run(Data kind, const std::string &data, const std::string &answers,
           const std::vector<std::string> &args = {});

// A data section of 1001, 1002, ..., 1000 + n, then `after`.
std::string values(int n, const std::string &after);

}  // namespace e2e

#endif
