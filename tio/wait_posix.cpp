#include <poll.h>

#include <cerrno>

#include "detail.h"

namespace tio::detail {

bool waitinput(std::FILE *in, int err) {
  if (err != EAGAIN && err != EWOULDBLOCK) return false;
  pollfd input{};
  input.fd = ::fileno(in);
  input.events = POLLIN;
  // An end of input or a hang-up also wakes the poll; the next read says which.
  while (::poll(&input, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace tio::detail
