// The table that the page's calls work on, for the calls kept beside
// bind.cpp's (the shop sheet's).
#ifndef WEB_LOADED_H
#define WEB_LOADED_H

#include <cstdint>
#include <string>

namespace web {

// The loaded table's values, ascending, and in `n` their number.
const double *loadedtab(std::int16_t &n);

// The gear train of the thread `tpi`: the remark of the first of the
// loaded table's lines of that value whose remark is a lathe's train (the
// one grammar, lathe::istrain, that the page's list uses too); "" for none,
// and for a table loaded off the page's thread, which keeps no remarks.
const std::string &loadedtrain(double tpi);

}  // namespace web

#endif  // WEB_LOADED_H
