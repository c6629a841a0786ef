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

// Only the sum is published, once: the loop is free to keep the read
// position in a register, as in any program that draws in a loop.
void BM_sum_sfmt_next32(benchmark::State &state) {
    sfmt_seed(BENCH_SEED);
    uint32_t sum = 0;
    for (auto _ : state) {
        for (int64_t n = 0; n < SUM_DRAWS; n++) {
            sum += sfmt_next32();
        }
    }
    benchmark::DoNotOptimize(sum);
    report_values(state, SUM_DRAWS);
}

void BM_sum_sfmt_next64(benchmark::State &state) {
    sfmt_seed(BENCH_SEED);
    uint64_t sum = 0;
    for (auto _ : state) {
        for (int64_t n = 0; n < SUM_DRAWS; n++) {
            sum += sfmt_next64();
        }
    }
    benchmark::DoNotOptimize(sum);
    report_values(state, SUM_DRAWS);
}
