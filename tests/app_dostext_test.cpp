#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/dostext.h"
#include "failing_bytes.h"

namespace {

using Pieces = std::vector<std::string>;

// Reads all of `bytes` with rdpiece at the data file's limit of 80
// characters, each piece with every byte that rdpiece stored.
Pieces pieces(const std::string &bytes) {
  std::FILE *f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  app::FileBytes in(f);
  Pieces got;
  char buf[82];
  for (std::size_t n; (n = app::rdpiece(buf, 81, in)) != 0;) got.emplace_back(buf, n);
  // The end stays the end.
  EXPECT_EQ(app::rdpiece(buf, 81, in), 0u);
  EXPECT_STREQ(buf, "");
  std::fclose(f);
  return got;
}

struct Row {
  const char *name;
  std::string bytes;
  Pieces expected;
};

template <std::size_t N>
void check(const Row (&rows)[N]) {
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(pieces(r.bytes), r.expected);
  }
}

const std::string x79(79, 'x');
const std::string x80(80, 'x');

TEST(Rdpiece, LineEnds) {
  const Row cases[] = {
      {"lf", "a\nb\n", {"a\n", "b\n"}},        {"crlf", "a\r\nb\r\n", {"a\n", "b\n"}},
      {"lone cr kept", "a\rb\n", {"a\rb\n"}},  {"cr at the end", "a\r", {"a\r"}},
      {"cr cr lf", "a\r\r\n", {"a\r\n"}},      {"no last line end", "a\nlast", {"a\n", "last"}},
      {"empty lines", "\n\r\n", {"\n", "\n"}}, {"empty file", "", {}},
  };
  check(cases);
}

TEST(Rdpiece, CtrlZEndsTheFile) {
  const Row cases[] = {
      {"mid line",
       "10\n1\x1a"
       "2\n13\n",
       {"10\n", "1"}},
      {"line start",
       "10\n\x1a"
       "11\n",
       {"10\n"}},
      {"first byte",
       "\x1a"
       "10\n",
       {}},
      {"after a lone cr", "10\r\x1a\n", {"10\r"}},
  };
  check(cases);
}

TEST(Rdpiece, LongLinesArriveInPiecesOfEighty) {
  const Row cases[] = {
      {"85 characters", x80 + "12345\n", {x80, "12345\n"}},
      {"79 and lf fit", x79 + "\n", {x79 + "\n"}},
      // A dropped carriage return does not count towards the 80.
      {"79 and crlf fit", x79 + "\r\n" + "b\n", {x79 + "\n", "b\n"}},
      {"80 and crlf", x80 + "\r\n", {x80, "\n"}},
      {"80 and lone cr", x80 + "\rz\n", {x80, "\rz\n"}},
      {"79 and lone cr", x79 + "\rz\n", {x79 + "\r", "z\n"}},
      {"170 characters", x80 + x80 + "abcdefghij", {x80, x80, "abcdefghij"}},
  };
  check(cases);
}

TEST(Rdpiece, NulIsStoredAndEndsTheText) {
  std::FILE *f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  std::fwrite(
      "1\0"
      "2\nab\n",
      1, 7, f);
  std::rewind(f);
  app::FileBytes in(f);
  char buf[82];
  EXPECT_EQ(app::rdpiece(buf, 81, in), 4u);
  EXPECT_STREQ(buf, "1");
  EXPECT_EQ(app::rdpiece(buf, 81, in), 3u);
  EXPECT_STREQ(buf, "ab\n");
  std::fclose(f);
}

// A read error is no piece: the pieces before it come whole, the one it cuts
// short is dropped, and every read from then on gives nothing.
TEST(Rdpiece, ReadErrorEndsThePieces) {
  const Row cases[] = {
      {"at the start", "", {}},
      {"after whole lines", "a\nb\r\n", {"a\n", "b\n"}},
      {"within a line", "a\n12", {"a\n"}},
      {"after a carriage return", "a\n1\r", {"a\n"}},
      {"within a long line", x80 + "1", {x80}},
  };
  for (const Row &r : cases) {
    SCOPED_TRACE(r.name);
    fakes::FailingBytes in(r.bytes, EIO);
    Pieces got;
    char buf[82];
    for (std::size_t n; (n = app::rdpiece(buf, 81, in)) != 0;) got.emplace_back(buf, n);
    EXPECT_EQ(got, r.expected);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(in.error(), EIO);
    EXPECT_EQ(app::rdpiece(buf, 81, in), 0u);
  }
}

// A buffer of no bytes takes nothing, not even the NUL, and reads nothing.
TEST(Rdpiece, BufferOfSizeZero) {
  fakes::FailingBytes in("12\n", EIO);
  char buf[1] = {'x'};
  EXPECT_EQ(app::rdpiece(buf, 0, in), 0u);
  EXPECT_EQ(buf[0], 'x');
  char line[82];
  EXPECT_EQ(app::rdpiece(line, 81, in), 3u);
  EXPECT_STREQ(line, "12\n");
}

// A stream's bytes keep the errno of the read that failed: a directory
// opens as a stream on POSIX, and its first read fails.
TEST(FileBytes, KeepsTheErrnoOfTheFailedRead) {
  std::FILE *dir = std::fopen(".", "rb");
  ASSERT_NE(dir, nullptr);
  app::FileBytes in(dir);
  EXPECT_EQ(in.error(), 0);
  EXPECT_EQ(in.get(), EOF);
  errno = 0;
  EXPECT_EQ(in.error(), EISDIR);
  std::fclose(dir);
}

}  // namespace
