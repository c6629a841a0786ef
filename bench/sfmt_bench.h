// What the benchmark's files share: the counters every case reports, the
// cases that run once per path of the library, and the draws as the header
// inlines them by default, which live in a file of their own so that the
// main file measures the library's calls.
#ifndef SFMT_BENCH_H
#define SFMT_BENCH_H

#include <benchmark/benchmark.h>

#include <cstdint>

constexpr uint32_t BENCH_SEED = 20261220U;

// Draws per iteration of a summing loop.
constexpr int64_t SUM_DRAWS = 1024;

// Values per second, and the time per value ("1.23n" is 1.23 ns).
inline void report_values(benchmark::State &state, int64_t values_per_iteration) {
    state.SetItemsProcessed(state.iterations() * values_per_iteration);
    state.counters["per_value"] = benchmark::Counter(static_cast<double>(values_per_iteration),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// operator() of any engine, one value per iteration through DoNotOptimize:
// the standard and Boost engines here, sfmt's in engine_bench.cpp.
template <typename Engine>
void BM_next(benchmark::State &state) {
    Engine engine(BENCH_SEED);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine());
    }
    report_values(state, 1);
}

// In sfmt_bench_inline.cpp: the inline process-wide draws, one value per
// iteration through DoNotOptimize, and summed as a program consumes them.
void BM_sfmt_next32(benchmark::State &state);
void BM_sfmt_next64(benchmark::State &state);
void BM_sum_sfmt_next32(benchmark::State &state);
void BM_sum_sfmt_next64(benchmark::State &state);

#endif
