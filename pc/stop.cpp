/*
 * Keeps a short text to write just before a signal's exit.
 */
#include "pc/stop.h"

namespace pc {

void Stop::text(std::string_view bytes) {
  size_ = bytes.size() < most ? bytes.size() : most;
  for (std::size_t k = 0; k < size_; ++k) bytes_[k] = bytes[k];
}

void Stop::stopped(int signal) noexcept {
  ending_.write(bytes_, size_);
  // SIGINT (2) ends with 130.
  ending_.exit(128 + signal);
}

}  // namespace pc
