/*
 * Builds a line piece byte by byte, pushing back a byte where it must stay unread for the next
 * read.
 */
#include "app/dostext.h"

namespace app {
namespace {

constexpr int ctrl_z = 26;

}  // namespace

std::size_t rdpiece(char *buf, std::size_t size, std::FILE *in) {
  if (size == 0) return 0;
  std::size_t n = 0;
  while (n + 1 < size) {
    int c = std::fgetc(in);
    if (c == EOF) break;
    if (c == ctrl_z) {
      (void)std::ungetc(c, in);
      break;
    }
    if (c == '\r') {
      // CR CR LF gives CR LF: the pushed-back CR is examined anew.
      const int next = std::fgetc(in);
      if (next == '\n') {
        c = next;
      } else if (next != EOF) {
        (void)std::ungetc(next, in);
      }
    }
    buf[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buf[n] = '\0';
  // An error discards even the bytes already stored.
  if (std::ferror(in)) {
    buf[0] = '\0';
    return 0;
  }
  return n;
}

}  // namespace app
