// Trimming of the data file's line pieces.
#ifndef APP_TRIM_H
#define APP_TRIM_H

namespace app {

// True for the six whitespace characters of the data file: tab, line feed,
// vertical tab, form feed, carriage return and blank. No other byte, 128 to
// 255 included, is whitespace, whatever the locale says.
bool iswhite(char c);

// Removes the trailing, then the leading whitespace of the NUL-terminated
// `text` in place, leaving inner whitespace alone. Returns `text`.
char *trim(char *text);

}  // namespace app

#endif  // APP_TRIM_H
