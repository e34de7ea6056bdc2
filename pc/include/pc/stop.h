// pc: a run ended by a signal: Ctrl-C at the terminal, and its kin.
#ifndef PC_STOP_H
#define PC_STOP_H

#include <cstddef>
#include <string_view>

namespace pc {

// The system's side of a stop, each call safe in a signal handler: the
// bytes written to standard output at once, past its buffer, and the end
// of the process without the exit's handlers.
class Ending {
 public:
  virtual ~Ending() = default;
  virtual void write(const char *bytes, std::size_t size) = 0;
  virtual void exit(int status) = 0;
};

// What a run does when SIGINT, SIGTERM, SIGHUP or SIGQUIT ends it (those
// of them the system has): writes the bytes that give the terminal back
// its own colours, then ends with 128 + the signal, the status a shell
// reports for it. The bytes are kept in the object, so that the handler
// neither allocates nor locks.
class Stop {
 public:
  static constexpr std::size_t most = 16;  // bytes kept; any beyond are not written

  explicit Stop(Ending &ending) : ending_(ending) {}
  void text(std::string_view bytes);
  void stopped(int signal) noexcept;

 private:
  Ending &ending_;
  char bytes_[most] = {};
  std::size_t size_ = 0;
};

// Has the signals above end this run through a Stop on the system's
// Ending, with `bytes` as its text. A signal ignored when the program
// started (nohup, a background job) stays ignored.
void stops(std::string_view bytes);

}  // namespace pc

#endif  // PC_STOP_H
