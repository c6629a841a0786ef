// Setting up a worker's generator: keyed seeding against moving to stream k
// for a random k below 2^32, the other way to give each worker its own
// sequence, both through the public functions; and seeding from the system's
// entropy source.
#include "sfmt_bench.h"

#include "SFMT.h"
#include "sfmt_random.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

namespace {

// Keys and stream numbers drawn once, so that every run measures the same.
constexpr int WORKERS = 64;

struct worker_numbers {
    uint64_t value[WORKERS];
    worker_numbers() {
        std::mt19937_64 source(BENCH_SEED);
        for (uint64_t &v : value) {
            v = source() >> 32;
        }
    }
};

void BM_sfmt_seed_key(benchmark::State &state) {
    static const worker_numbers keys;
    sfmt_generator g;
    int i = 0;
    for (auto _ : state) {
        sfmt_generator_seed_key(&g, BENCH_SEED, keys.value[i++ % WORKERS]);
        benchmark::DoNotOptimize(g.words[0]);
    }
}

// From a copy of one seeded generator, as a worker starts from the seed.
void BM_sfmt_advance_streams_random_k(benchmark::State &state) {
    static const worker_numbers k;
    sfmt_generator start;
    sfmt_generator_seed(&start, BENCH_SEED);
    int i = 0;
    for (auto _ : state) {
        sfmt_generator g = start;
        sfmt_generator_advance_streams(&g, k.value[i++ % WORKERS]);
        benchmark::DoNotOptimize(g.words[0]);
    }
}

void BM_sfmt_seed_entropy(benchmark::State &state) {
    sfmt_generator g;
    for (auto _ : state) {
        if (sfmt_generator_seed_entropy(&g) != 0) {
            state.SkipWithError("the entropy source failed");
            break;
        }
        benchmark::DoNotOptimize(g.words[0]);
    }
}

} // namespace

BENCHMARK(BM_sfmt_seed_key)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_sfmt_advance_streams_random_k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_sfmt_seed_entropy)->Unit(benchmark::kMicrosecond);
