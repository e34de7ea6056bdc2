// Reading a text file the way DOS's text mode delivers it, on any host.
#ifndef APP_DOSTEXT_H
#define APP_DOSTEXT_H

#include <cstddef>
#include <cstdio>

namespace app {

// Reads the next line piece of `in`, which must be open in binary mode,
// into `buf` of `size` bytes: the characters up to and
// including the next line feed, but at most size - 1 of them, then a NUL.
// A carriage return directly before a line feed is dropped and does not
// count; a lone one is kept. A Ctrl-Z byte (26) ends the file: it is left
// unread, so every later call meets it again. A NUL byte is stored like any
// other, so the piece's C text ends there. Returns the number of bytes
// stored before the terminating NUL: 0 at the end of the file or after a
// read error, when `buf` holds the empty text (nothing at all when `size`
// is 0).
std::size_t rdpiece(char *buf, std::size_t size, std::FILE *in);

}  // namespace app

#endif  // APP_DOSTEXT_H
