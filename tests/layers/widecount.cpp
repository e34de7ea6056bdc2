// A call of the capped search with a vector's size for its count. Built only
// by a test, which expects the build to stop at the deleted overload: the
// count would otherwise be cut to 16 bits without a word.
#include <vector>

#include "app/core.h"

std::vector<app::Match> widecount(const std::vector<double> &tab) {
  return app::bestpairs(tab.data(), tab.size(), 100.0, 10);
}
