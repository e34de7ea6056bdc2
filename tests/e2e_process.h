// End to end with the streams arranged: the built program started directly,
// without a shell, in a scratch directory of its own, with its standard
// input, output and error each set up the way a case asks (pipes, a
// pseudo-terminal, /dev/full, a closed descriptor, ...), its environment,
// resource limits and signal dispositions. POSIX only.
#ifndef DIFFTHREAD_TESTS_E2E_PROCESS_H
#define DIFFTHREAD_TESTS_E2E_PROCESS_H

#include <sys/resource.h>

#include <cstddef>
#include <string>
#include <vector>

namespace e2e::proc {

// What stands in the scratch directory under the name Setup::name.
enum class Data {
  file,    // a file of Setup::file's bytes
  none,    // nothing
  fifo,    // a FIFO that nobody writes
  link,    // a symbolic link to the path Setup::file
  socket,  // a Unix-domain socket
  // A symbolic link to the trace pipe of a tracing file system mounted for
  // the program alone, which stat calls regular but whose reads wait for
  // trace events. Where no such file system can be mounted (not root, no
  // kernel support), or tracing is in use, the program is not started and
  // Outcome::status is `untraced`.
  trace_pipe
};

// The status of a run with Data::trace_pipe that could not be arranged.
constexpr int untraced = 125;

// Where standard input comes from.
enum class In {
  pipe,         // a pipe that the answers are written into as they are read
  nonblocking,  // the same, the program's end left non-blocking
  directory     // a directory, which every read fails on
};

// Where standard output goes.
enum class Out {
  pipe,      // a pipe that is read to its end: Outcome::out
  terminal,  // a pseudo-terminal, its output processing off: Outcome::out
  file,      // a file in the scratch directory: Outcome::out
  full,      // /dev/full, where every write fails with ENOSPC
  closed,    // no descriptor 1 at all
  gone,      // a pipe whose reading end is closed
  unread,    // a non-blocking pipe that nobody reads
  hungup,    // a pseudo-terminal whose other end is closed
  sealed     // a memory file sealed against writing: every write fails with EPERM
};

// A stretch of the answers: `bytes` written `times` times over, once
// `pause_ms` have passed since the stretch before was written.
struct Chunk {
  std::string bytes;
  std::size_t times = 1;
  int pause_ms = 0;
};

struct Setup {
  std::string program;                // the program to run; the console's when empty
  std::string name = "VARNOSKE.DAT";  // of the file that Setup::data places
  Data data = Data::file;
  std::string file;  // the data file's bytes, or a link's target
  In in = In::pipe;
  std::vector<Chunk> answers;  // standard input ends after them
  // Where given, answers[k] is written only once the program's output so
  // far ends with cues[k], as a user answers only what the screen shows.
  std::vector<std::string> cues;
  std::vector<std::string> args;  // the program's arguments
  Out out = Out::pipe;
  // NAME=value settings over the test's own environment, from which TERM
  // and NO_COLOR are taken out first.
  std::vector<std::string> env;
  rlim_t address_space = RLIM_INFINITY;  // RLIMIT_AS, bytes
  rlim_t file_size = RLIM_INFINITY;      // RLIMIT_FSIZE, bytes
  std::vector<int> ignored;  // signals that start ignored; every other one has its default
  // Where not 0, this signal is sent once every answer is written and the
  // output ends with `stop_cue`, as a user's Ctrl-C at a question; standard
  // input stays open until then, and ends after it.
  int stop = 0;
  std::string stop_cue;
};

struct Outcome {
  std::string out;    // what the program wrote, where Out lets it be seen
  std::string err;    // all it wrote on standard error
  int status = -1;    // its exit status, or -1 when it did not exit
  int signal = 0;     // the signal that ended it, or 0
  bool hung = false;  // it had not ended in time and was killed
  std::string fault;  // what went wrong in setting up the run, if anything
};

// Runs the program as `s` says and waits for it, killing it after
// `seconds`. From the first run on the test process ignores SIGPIPE, so
// that answers the program no longer reads fail to be written instead of
// ending the test.
Outcome run(const Setup &s, int seconds = 30);

}  // namespace e2e::proc

#endif
