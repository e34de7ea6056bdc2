// Sources of the data file's line pieces: the file itself, or its text in
// memory (the browser page has no files), delivered alike.
#ifndef APP_PIECES_H
#define APP_PIECES_H

#include <cstddef>

#include "app/dostext.h"

namespace app {

// Hands out a data file's line pieces one at a time.
class Pieces {
 public:
  virtual ~Pieces() = default;
  // Reads the next piece into `buf` of `size` bytes with rdpiece's rules:
  // up to and including the next line feed, at most size - 1 bytes, then a
  // NUL; a carriage return before a line feed dropped; a Ctrl-Z ends the
  // text for good. Returns the bytes stored, 0 at the end and once a read
  // has failed.
  virtual std::size_t next(char *buf, std::size_t size) = 0;
  // Returns the errno of the read that failed, or 0 while none has: a 0
  // from next is then the end of the text.
  virtual int error() const { return 0; }
};

// The pieces of a data file's bytes, read with rdpiece; `in` must outlive
// the reader.
class FilePieces final : public Pieces {
 public:
  explicit FilePieces(Bytes &in) : in_(in) {}
  std::size_t next(char *buf, std::size_t size) override;
  int error() const override { return in_.error(); }

 private:
  Bytes &in_;
};

// The pieces of `size` bytes at `text`, which must outlive the reader:
// rdpiece's own, on the text's bytes. No read of memory fails.
class TextPieces final : public Pieces {
 public:
  TextPieces(const char *text, std::size_t size) : bytes_(text, size) {}
  std::size_t next(char *buf, std::size_t size) override;

 private:
  TextBytes bytes_;
};

}  // namespace app

#endif  // APP_PIECES_H
