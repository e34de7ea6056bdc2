// Reading a text file the way DOS's text mode delivers it, on any host.
#ifndef APP_DOSTEXT_H
#define APP_DOSTEXT_H

#include <cstddef>
#include <cstdio>

namespace app {

// The bytes that rdpiece reads: a stream's (FileBytes), or a test's that
// fails where the test wants it to.
class Bytes {
 public:
  virtual ~Bytes() = default;
  // Returns the next byte as an unsigned char, or EOF at the end or when a
  // read fails.
  virtual int get() = 0;
  // Gives back `c`, the byte that get returned last, to be read again.
  virtual void unget(int c) = 0;
  // Returns the errno of the read that failed, or 0 while none has; the end
  // of the bytes is no failure.
  virtual int error() const = 0;
};

// The bytes of `in`, a stream open in binary mode, through stdio; the
// errno of a failed read is taken at the read.
class FileBytes final : public Bytes {
 public:
  explicit FileBytes(std::FILE *in) : in_(in) {}
  int get() override;
  void unget(int c) override;
  int error() const override { return error_; }

 private:
  std::FILE *in_;
  int error_ = 0;
};

// The bytes of a text in memory, `size` of them at `text`, which must
// outlive the reader; no read of memory fails.
class TextBytes final : public Bytes {
 public:
  TextBytes(const char *text, std::size_t size) : at_(text), end_(text + size) {}
  int get() override { return at_ != end_ ? static_cast<unsigned char>(*at_++) : EOF; }
  void unget(int /*c*/) override { --at_; }
  int error() const override { return 0; }

 private:
  const char *at_;
  const char *end_;
};

// Reads the next line piece of `in` into `buf` of `size` bytes: the
// characters up to and including the next line feed, but at most size - 1
// of them, then a NUL. A carriage return directly before a line feed is
// dropped and does not count; a lone one is kept. A Ctrl-Z byte (26) ends
// the file: it is left unread, so every later call meets it again. A NUL
// byte is stored like any other, so the piece's C text ends there. Returns
// the number of bytes stored before the terminating NUL: 0 at the end of
// the file and once a read has failed (in.error() then says so), when `buf`
// holds the empty text (nothing at all when `size` is 0); the bytes of the
// piece that the failure cut short are dropped.
std::size_t rdpiece(char *buf, std::size_t size, Bytes &in);

}  // namespace app

#endif  // APP_DOSTEXT_H
