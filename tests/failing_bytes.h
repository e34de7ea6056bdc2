// A data file whose reading fails: the bytes of a text, then a read error.
#ifndef DIFFTHREAD_TESTS_FAILING_BYTES_H
#define DIFFTHREAD_TESTS_FAILING_BYTES_H

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include "app/dostext.h"

namespace fakes {

// Gives the bytes of `text`, then fails with errno `err` on every read. A
// reader that takes the failure for a piece and reads on would never stop:
// after `patience` reads past the failure the error is withdrawn and the
// bytes end, so that such a reader ends, with the wrong outcome.
class FailingBytes final : public app::Bytes {
 public:
  explicit FailingBytes(std::string text, int err = EIO, int patience = 1000)
      : text_(std::move(text)), err_(err), patience_(patience) {}

  int get() override {
    if (pos_ < text_.size()) return static_cast<unsigned char>(text_[pos_++]);
    if (patience_ > 0) {
      --patience_;
      failed_ = err_;
    } else {
      failed_ = 0;
    }
    return EOF;
  }
  void unget(int /*c*/) override { --pos_; }
  int error() const override { return failed_; }

 private:
  std::string text_;
  std::size_t pos_ = 0;
  int err_;
  int patience_;
  int failed_ = 0;
};

}  // namespace fakes

#endif
