/*
 * Both sources hand their own input to rdpiece, which applies the piece rules.
 */
#include "app/pieces.h"

namespace app {

std::size_t FilePieces::next(char *buf, std::size_t size) {
  return rdpiece(buf, size, in_);
}

std::size_t TextPieces::next(char *buf, std::size_t size) {
  return rdpiece(buf, size, bytes_);
}

}  // namespace app
