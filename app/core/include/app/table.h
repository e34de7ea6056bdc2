// The thread table: the pitches that the shop's screw-cutting gear can
// produce, loaded from the data file VARNOSKE.DAT.
#ifndef APP_TABLE_H
#define APP_TABLE_H

#include <cstdint>

namespace app {

constexpr std::int16_t maxtab = 400;        // capacity of the table
constexpr char datname[] = "VARNOSKE.DAT";  // the data file, in the current directory

}  // namespace app

#endif  // APP_TABLE_H
