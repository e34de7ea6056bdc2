// Feeds arbitrary bytes as the data file through the thread table loader,
// then searches the table it leaves.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/search.h"
#include "app/table.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // The loader's messages about passed-over lines are of no interest here.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::FILE *file = std::tmpfile();
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::rewind(file);
  const app::Load load = app::loadtab(file);
  std::fclose(file);
  if (app::nthtab < 0 || app::nthtab > app::maxtab) std::abort();
  if (load == app::Load::overflow && app::nthtab != app::maxtab) std::abort();
  const app::Match best = app::bestpair(app::thtab, app::nthtab, 100.0);
  if (best.i >= app::nthtab || best.j >= app::nthtab) std::abort();
  return 0;
}
