#include "SFMT.h"

#include "sfmt_bench.h"

void BM_sfmt_next32(benchmark::State &state) {
    sfmt_seed(BENCH_SEED);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sfmt_next32());
    }
    report_values(state, 1);
}

void BM_sfmt_next64(benchmark::State &state) {
    sfmt_seed(BENCH_SEED);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sfmt_next64());
    }
    report_values(state, 1);
}
