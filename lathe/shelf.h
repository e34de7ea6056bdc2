// The shelf of standard threads inside the lathe library: what the file
// reader needs of it.
#ifndef LATHE_SHELF_H
#define LATHE_SHELF_H

#include <cstddef>

#include "lathe/lathe.h"

namespace lathe {

// The most taps a file lists: more than every standard thread there is.
constexpr std::size_t maxshelf = 400;

// The shelf as the file gave it made whole: each standard thread once (the
// first naming kept), then the threads of the series named within the
// diameters, each not yet on it.
void shelve(Lathe &lathe);

}  // namespace lathe

#endif  // LATHE_SHELF_H
