// The process-wide draws benchmarked as programs get them: through the
// header's inline draws, one value a call.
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
template <typename Word, Word (*draw)()>
void sum_of_draws(benchmark::State &state) {
    sfmt_seed(BENCH_SEED);
    Word sum = 0;
    for (auto _ : state) {
        for (int64_t n = 0; n < SUM_DRAWS; n++) {
            sum += draw();
        }
    }
    benchmark::DoNotOptimize(sum);
    report_values(state, SUM_DRAWS);
}

void BM_sum_sfmt_next32(benchmark::State &state) {
    sum_of_draws<uint32_t, sfmt_next32>(state);
}

void BM_sum_sfmt_next64(benchmark::State &state) {
    sum_of_draws<uint64_t, sfmt_next64>(state);
}
