// The summing loops of the inline draws, built twice: linked with the
// archive (sfmt_bench_static) and with libsfmt.so.1 (sfmt_bench_shared).
// Only the renewal, once in 624 draws, is a call into the library, which
// the shared library makes through its procedure linkage table and with
// position-independent code; the process-wide loop also reaches sfmt_state
// through the global offset table.
#include "SFMT.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr uint32_t BENCH_SEED = 20261220U;
constexpr int64_t SUM_DRAWS = 1024;

void report_values(benchmark::State &state) {
    state.SetItemsProcessed(state.iterations() * SUM_DRAWS);
    state.counters["per_value"] = benchmark::Counter(static_cast<double>(SUM_DRAWS),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_sum_sfmt_next32(benchmark::State &state) {
    sfmt_seed(BENCH_SEED);
    uint32_t sum = 0;
    for (auto _ : state) {
        for (int64_t n = 0; n < SUM_DRAWS; n++) {
            sum += sfmt_next32();
        }
    }
    benchmark::DoNotOptimize(sum);
    report_values(state);
}

void BM_sum_sfmt_generator_next32(benchmark::State &state) {
    sfmt_generator g;
    sfmt_generator_seed(&g, BENCH_SEED);
    uint32_t sum = 0;
    for (auto _ : state) {
        for (int64_t n = 0; n < SUM_DRAWS; n++) {
            sum += sfmt_generator_next32(&g);
        }
    }
    benchmark::DoNotOptimize(sum);
    report_values(state);
}

} // namespace

BENCHMARK(BM_sum_sfmt_next32);
BENCHMARK(BM_sum_sfmt_generator_next32);
BENCHMARK_MAIN();
