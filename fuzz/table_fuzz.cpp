// Feeds arbitrary bytes as the data file through the thread table loader,
// then searches the table it leaves.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/load.h"
#include "app/search.h"
#include "app/table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::FILE *file = std::tmpfile();
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::rewind(file);
  app::FileBytes bytes(file);
  app::FilePieces in(bytes);
  double tab[app::maxtab];
  std::int16_t n = -1;
  long last = 0;  // the line of the last passed over, which only grows
  const app::Load load = app::loadtab(in, tab, n, [&last](const app::Passover &p) {
    if (p.line <= last) std::abort();
    last = p.line;
  });
  std::fclose(file);
  if (n < 0 || n > app::maxtab) std::abort();
  if (load == app::Load::failed) std::abort();  // a scratch file does not fail
  if (load == app::Load::overflow && n != app::maxtab) std::abort();
  app::sorttab(tab, n);
  const app::Match best = app::bestpair(tab, n, 100.0);
  if (best.i >= n || best.j >= n) std::abort();
  return 0;
}
