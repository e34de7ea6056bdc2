#include "app/pieces.h"

namespace app {

std::size_t FilePieces::next(char *buf, std::size_t size) {
  return rdpiece(buf, size, in_);
}

std::size_t TextPieces::next(char *buf, std::size_t size) {
  constexpr char ctrl_z = 26;
  if (size == 0) return 0;
  std::size_t n = 0;
  while (n + 1 < size && at_ != end_ && *at_ != ctrl_z) {
    char c = *at_++;
    // A carriage return counts as the line feed it stands before.
    if (c == '\r' && at_ != end_ && *at_ == '\n') c = *at_++;
    buf[n++] = c;
    if (c == '\n') break;
  }
  buf[n] = '\0';
  return n;
}

}  // namespace app
