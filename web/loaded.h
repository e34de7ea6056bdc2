// The table that the page's calls work on, for the calls kept beside
// bind.cpp's (the shop sheet's).
#ifndef WEB_LOADED_H
#define WEB_LOADED_H

#include <cstdint>

namespace web {

// The loaded table's values, ascending, and in `n` their number.
const double *loadedtab(std::int16_t &n);

}  // namespace web

#endif  // WEB_LOADED_H
