#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/load.h"
#include "app/search.h"
#include "app/table.h"

namespace {

// A full table: the example data file's pitches, repeated with offsets of
// 0.01 tpi to 400 values, as the loader leaves them: ascending.
const std::vector<double> &fulltable() {
  static const std::vector<double> tab = [] {
    std::FILE *data = std::fopen(DIFFTHREAD_EXAMPLE, "rb");
    if (data == nullptr) std::abort();
    app::FileBytes bytes(data);
    app::FilePieces pieces(bytes);
    double loaded[app::maxtab];
    std::int16_t n = 0;
    (void)app::loadtab(pieces, loaded, n, [](const app::Passover &) {});
    (void)std::fclose(data);
    std::vector<double> t(loaded, loaded + n);
    const std::size_t example = t.size();
    for (std::size_t k = 0; t.size() < app::maxtab; ++k) {
      t.push_back(t[k % example] + 0.01 * static_cast<double>(1 + k / example));
    }
    std::sort(t.begin(), t.end());
    return t;
  }();
  return tab;
}

// Desired pitches from 5 to 2000 tpi, taken in turn.
double desired(std::size_t k) {
  static const double pitches[] = {5,   12.5, 20,  36,  50,  64,  80,   100,  127,  150,
                                   200, 256,  333, 500, 640, 800, 1000, 1270, 1500, 2000};
  return pitches[k % std::size(pitches)];
}

const auto n = static_cast<std::int16_t>(app::maxtab);

// The pairs worked out and estimated per search.
void report(benchmark::State &state, const app::Effort &effort) {
  const auto per = benchmark::Counter::kAvgIterations;
  state.counters["pairs"] = benchmark::Counter(static_cast<double>(effort.pairs), per);
  state.counters["estimates"] = benchmark::Counter(static_cast<double>(effort.estimates), per);
}

void bestpair(benchmark::State &state) {
  const double *tab = fulltable().data();
  std::size_t k = 0;
  app::Effort effort;
  for (auto _ : state) {
    benchmark::DoNotOptimize(app::bestpair(tab, n, desired(k++), &effort));
  }
  report(state, effort);
}
BENCHMARK(bestpair)->Unit(benchmark::kMicrosecond);

void bestpair_all(benchmark::State &state) {
  const double *tab = fulltable().data();
  std::size_t k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(app::bestpair_all(tab, n, desired(k++)));
  state.counters["pairs"] = n * (n - 1) / 2;  // every pair, by its contract
}
BENCHMARK(bestpair_all)->Unit(benchmark::kMicrosecond);

// The ranked list of the browser page: the ten best pairs.
void bestpairs(benchmark::State &state) {
  const double *tab = fulltable().data();
  std::size_t k = 0;
  app::Effort effort;
  for (auto _ : state) {
    benchmark::DoNotOptimize(app::bestpairs(tab, n, desired(k++), 10, &effort));
  }
  report(state, effort);
}
BENCHMARK(bestpairs)->Unit(benchmark::kMicrosecond);

}  // namespace
