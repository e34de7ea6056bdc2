#include <cstdint>

#include <benchmark/benchmark.h>

#include "app/search.h"
#include "app/table.h"

namespace {

// A full table: 400 different pitches from 4 to about 224 tpi.
void full_table(benchmark::State &state) {
  double tab[app::maxtab];
  for (int k = 0; k < app::maxtab; ++k) tab[k] = 4.0 + 0.55 * k;
  double epitch = 100.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(epitch);
    benchmark::DoNotOptimize(app::bestpair(tab, app::maxtab, epitch));
  }
}
BENCHMARK(full_table)->Unit(benchmark::kMicrosecond);

}  // namespace
