// What loadtab makes of a data file's pieces, in the terms the tests
// compare: how the reading ended, the table and the lines passed over.
#ifndef DIFFTHREAD_TESTS_LOADED_H
#define DIFFTHREAD_TESTS_LOADED_H

#include <cstdint>
#include <string>
#include <vector>

#include "app/lines.h"
#include "app/load.h"

namespace testing_support {

struct Loaded {
  app::Load status;
  std::vector<double> values;  // the table in file order
  std::string said;            // the lines passed over, as the console prints them
  bool started;                // whether a start marker line was met
};

// Reads the pieces of `in` with loadtab.
inline Loaded loaded(app::Pieces &in) {
  double tab[app::maxtab];
  std::int16_t n = -1;
  Loaded r{};
  r.status = app::loadtab(
      in, tab, n, [&r](const app::Passover &p) { r.said += app::passline(p); }, &r.started);
  r.values.assign(tab, tab + n);
  return r;
}

}  // namespace testing_support

#endif
