/*
 * Turns raw bytes into DOS-style text lines, with one byte of lookahead through unget.
 */
#include "app/dostext.h"

#include <cerrno>

namespace app {
namespace {

constexpr int ctrl_z = 26;

}  // namespace

int FileBytes::get() {
  const int c = std::fgetc(in_);
  // Keeps the first failure's errno; EIO replaces a zero, since error() must be nonzero after a
  // failure.
  if (c == EOF && error_ == 0 && std::ferror(in_) != 0) error_ = errno != 0 ? errno : EIO;
  return c;
}

void FileBytes::unget(int c) {
  (void)std::ungetc(c, in_);
}

std::size_t rdpiece(char *buf, std::size_t size, Bytes &in) {
  if (size == 0) return 0;
  std::size_t n = 0;
  while (n + 1 < size) {
    int c = in.get();
    if (c == EOF) break;
    if (c == ctrl_z) {
      in.unget(c);
      break;
    }
    if (c == '\r') {
      const int next = in.get();
      if (next == '\n') {
        c = next;
      } else if (next != EOF) {
        in.unget(next);
      }
    }
    buf[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buf[n] = '\0';
  // Also catches a failure while peeking past a carriage return, after which the piece is dropped.
  if (in.error() != 0) {
    buf[0] = '\0';
    return 0;
  }
  return n;
}

}  // namespace app
