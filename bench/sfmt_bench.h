// What the benchmark's two files share: the counters every case reports, and
// the draws as the header inlines them by default, which live in a
// file of their own so that the main file measures the library's calls.
#ifndef SFMT_BENCH_H
#define SFMT_BENCH_H

#include <benchmark/benchmark.h>

#include <cstdint>

constexpr uint32_t BENCH_SEED = 20261220U;

// Values per second, and the time per value ("1.23n" is 1.23 ns).
inline void report_values(benchmark::State &state, int64_t values_per_iteration) {
    state.SetItemsProcessed(state.iterations() * values_per_iteration);
    state.counters["per_value"] = benchmark::Counter(static_cast<double>(values_per_iteration),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_sfmt_next32(benchmark::State &state);
void BM_sfmt_next64(benchmark::State &state);

#endif
