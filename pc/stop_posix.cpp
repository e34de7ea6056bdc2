#include <signal.h>
#include <unistd.h>

#include "pc/stop.h"

namespace pc {
namespace {

class PosixEnding final : public Ending {
 public:
  void write(const char *bytes, std::size_t size) override {
    while (size > 0) {
      const ssize_t put = ::write(STDOUT_FILENO, bytes, size);
      if (put <= 0) return;  // a terminal gone takes no reset
      bytes += put;
      size -= static_cast<std::size_t>(put);
    }
  }
  void exit(int status) override { ::_exit(status); }
};

PosixEnding ending;
Stop stop(ending);

extern "C" void onstop(int signal) {
  stop.stopped(signal);
}

}  // namespace

void stops(std::string_view bytes) {
  stop.text(bytes);
  struct sigaction action {};
  action.sa_handler = onstop;
  // One stop at a time: a second signal waits for the first one's exit.
  (void)::sigfillset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction was {};
    if (::sigaction(signal, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
    (void)::sigaction(signal, &action, nullptr);
  }
}

}  // namespace pc
