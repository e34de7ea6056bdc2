// Sources of the data file's line pieces: the file itself, or its text in
// memory (the browser page has no files), delivered alike.
#ifndef APP_PIECES_H
#define APP_PIECES_H

#include <cstddef>
#include <cstdio>

namespace app {

// Hands out a data file's line pieces one at a time.
class Pieces {
 public:
  virtual ~Pieces() = default;
  // Reads the next piece into `buf` of `size` bytes with rdpiece's rules:
  // up to and including the next line feed, at most size - 1 bytes, then a
  // NUL; a carriage return before a line feed dropped; a Ctrl-Z ends the
  // text for good. Returns the bytes stored, 0 at the end.
  virtual std::size_t next(char *buf, std::size_t size) = 0;
};

// The pieces of a file open in binary mode, read with rdpiece.
class FilePieces final : public Pieces {
 public:
  explicit FilePieces(std::FILE *in) : in_(in) {}
  std::size_t next(char *buf, std::size_t size) override;

 private:
  std::FILE *in_;
};

// The pieces of `size` bytes at `text`, which must outlive the reader:
// the same pieces rdpiece reads from a file holding those bytes.
class TextPieces final : public Pieces {
 public:
  TextPieces(const char *text, std::size_t size) : at_(text), end_(text + size) {}
  std::size_t next(char *buf, std::size_t size) override;

 private:
  const char *at_;
  const char *end_;
};

}  // namespace app

#endif  // APP_PIECES_H
