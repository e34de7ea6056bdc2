#include <io.h>

#include <csignal>
#include <cstdlib>

#include "pc/stop.h"

namespace pc {
namespace {

// Windows runs a console's Ctrl-C and Ctrl-Break handler on a thread of
// its own, where the C runtime's unbuffered write and _exit are safe.
class WinEnding final : public Ending {
 public:
  void write(const char *bytes, std::size_t size) override {
    (void)::_write(1, bytes, static_cast<unsigned>(size));
  }
  void exit(int status) override { std::_Exit(status); }
};

WinEnding ending;
Stop stop(ending);

extern "C" void onstop(int signal) {
  stop.stopped(signal);
}

}  // namespace

void stops(std::string_view bytes) {
  stop.text(bytes);
  for (const int signal : {SIGINT, SIGTERM, SIGBREAK}) {
    if (std::signal(signal, onstop) == SIG_IGN) (void)std::signal(signal, SIG_IGN);
  }
}

}  // namespace pc
