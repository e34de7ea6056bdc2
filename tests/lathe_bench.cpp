#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/search.h"
#include "lathe/lathe.h"

namespace {

lathe::Lathe read(const std::string &text) {
  lathe::Lathe l;
  lathe::Problem p;
  if (!lathe::readlathe(text, l, p)) std::abort();
  return l;
}

const std::string mini =
    "leadscrew = \"16 tpi\"\ngears = [20, 30, 35, 40, 40, 45, 50, 55, 57, 60, 65, 80]\n";

// A 30-gear set: 20 to 160 in fives, and 127.
std::string thirty() {
  std::string set = "leadscrew = \"8 tpi\"\ngears = [127";
  for (int t = 20; t <= 160; t += 5) set += ", " + std::to_string(t);
  return set + "]\n";
}

// The same set behind a 48-position gearbox chart.
std::string boxed() {
  std::string text = thirty() + "[gearbox]\ninput = [40, 40]\nthreads = [";
  for (int k = 0; k < 48; ++k) text += (k > 0 ? ", " : "") + std::to_string(4 + k);
  return text + "]\n";
}

void listing(benchmark::State &state, const std::string &text) {
  const lathe::Lathe l = read(text);
  std::size_t n = 0;
  for (auto _ : state) {
    const auto list = lathe::threads(l);
    n = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["threads"] = static_cast<double>(n);
}

void search(benchmark::State &state, const std::string &text) {
  const auto list = lathe::threads(read(text));
  std::vector<double> tab;
  for (const lathe::Thread &t : list) tab.push_back(t.value);
  double epitch = 100.0;
  app::Effort effort;
  for (auto _ : state) {
    benchmark::DoNotOptimize(app::bestpairs_unbounded(tab.data(), tab.size(), epitch, 10, &effort));
    epitch = epitch < 2000.0 ? epitch * 1.37 : 100.0;
  }
  state.counters["threads"] = static_cast<double>(list.size());
}

// The lathe's own exact ranking, as --pitch runs it: the list's
// reciprocals taken afresh for each search.
void ranking(benchmark::State &state, const std::string &text) {
  const auto list = lathe::threads(read(text));
  double epitch = 100.0;
  for (auto _ : state) {
    const lathe::Ask ask{epitch, 10, 0.375, 0.25, 0.25};
    benchmark::DoNotOptimize(lathe::rankpairs(list, ask));
    epitch = epitch < 2000.0 ? epitch * 1.37 : 100.0;
  }
  state.counters["threads"] = static_cast<double>(list.size());
}

// The same with the list's reciprocals kept from search to search.
void kept(benchmark::State &state, const std::string &text) {
  const auto list = lathe::threads(read(text));
  const lathe::Search search(list);
  double epitch = 100.0;
  for (auto _ : state) {
    const lathe::Ask ask{epitch, 10, 0.375, 0.25, 0.25};
    benchmark::DoNotOptimize(search.ranked(ask));
    epitch = epitch < 2000.0 ? epitch * 1.37 : 100.0;
  }
  state.counters["threads"] = static_cast<double>(list.size());
}

// What to buy: every gear of 10 to 130 teeth not in the set, each added
// in turn, its threads listed and the pairs with its new threads searched.
void buy(benchmark::State &state, const std::string &text) {
  const lathe::Lathe l = read(text);
  const auto list = lathe::allthreads(l);
  // 0.1 mm a turn less a little: no set here cuts it exactly.
  const lathe::Ask ask{254.3, 10, 0.375, 0.25, 0.25};
  for (auto _ : state) benchmark::DoNotOptimize(lathe::additions(l, list, ask, 5));
  state.counters["threads"] = static_cast<double>(list.size());
}

BENCHMARK_CAPTURE(listing, mini, mini)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(listing, thirty, thirty())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(listing, thirty_gearbox48, boxed())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, mini, mini)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(search, thirty, thirty())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(search, thirty_gearbox48, boxed())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ranking, mini, mini)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ranking, thirty, thirty())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ranking, thirty_gearbox48, boxed())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(kept, mini, mini)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(kept, thirty, thirty())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(kept, thirty_gearbox48, boxed())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(buy, mini, mini)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(buy, thirty, thirty())->Unit(benchmark::kMillisecond);

}  // namespace
