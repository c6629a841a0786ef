// The jumps: an advance by a random distance below 2^64, one stream, stream k
// for a random k below 2^32, and the engines' discard(n) for n = 10^6, 10^9
// and 10^12 beside std::mt19937::discard, which walks through every value
// (its time for the large n is its time per value times n). The last pair
// finds the threshold where one jump beats renewing block by block.
//
// Every case starts from a copy of the same seeded generator, so that each
// measures one advance from a fresh position.
#include "sfmt_bench.h"

#include "SFMT.h"
#include "sfmt.hpp"
#include "sfmt_jump.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

namespace {

// Distances drawn once, so that every run measures the same ones.
constexpr int DISTANCES = 64;

template <int Bits>
struct distances {
    uint64_t value[DISTANCES];
    distances() {
        std::mt19937_64 source(BENCH_SEED);
        for (uint64_t &v : value) {
            v = Bits == 64 ? source() : source() >> (64 - Bits);
        }
    }
};

sfmt_generator seeded() {
    sfmt_generator g;
    sfmt_generator_seed(&g, BENCH_SEED);
    return g;
}

void BM_sfmt_advance_random_n(benchmark::State &state) {
    static const distances<64> n;
    const sfmt_generator start = seeded();
    int i = 0;
    for (auto _ : state) {
        sfmt_generator g = start;
        sfmt_generator_advance(&g, n.value[i++ % DISTANCES]);
        benchmark::DoNotOptimize(g.words[0]);
    }
}

void BM_sfmt_advance_one_stream(benchmark::State &state) {
    const sfmt_generator start = seeded();
    for (auto _ : state) {
        sfmt_generator g = start;
        sfmt_generator_advance_streams(&g, 1);
        benchmark::DoNotOptimize(g.words[0]);
    }
}

void BM_sfmt_stream_random_k(benchmark::State &state) {
    static const distances<32> k;
    const sfmt_generator start = seeded();
    int i = 0;
    for (auto _ : state) {
        sfmt_generator g = start;
        sfmt_generator_advance_streams(&g, k.value[i++ % DISTANCES]);
        benchmark::DoNotOptimize(g.words[0]);
    }
}

// discard(state.range(0)) of a fresh copy of one engine.
template <typename Engine>
void discard_from_copy(benchmark::State &state) {
    const Engine start(BENCH_SEED);
    const auto n = static_cast<unsigned long long>(state.range(0));
    for (auto _ : state) {
        Engine e = start;
        e.discard(n);
        benchmark::DoNotOptimize(e());
    }
    report_values(state, state.range(0));
}

void BM_sfmt_engine_discard(benchmark::State &state) {
    discard_from_copy<sfmt::engine>(state);
}

void BM_mt19937_discard(benchmark::State &state) {
    discard_from_copy<std::mt19937>(state);
}

// The same number of blocks by renewals and by one jump; the jump wins from
// the size on where the two lines cross (JUMP_THRESHOLD_BLOCKS).
void BM_sfmt_blocks_by_renewals(benchmark::State &state) {
    const sfmt_generator start = seeded();
    const uint64_t words = static_cast<uint64_t>(state.range(0)) * SFMT_PRIVATE_N32;
    for (auto _ : state) {
        sfmt_generator g = start;
        sfmt_detail::advance_words(&g, words, UINT64_MAX);
        benchmark::DoNotOptimize(g.words[0]);
    }
}

void BM_sfmt_blocks_by_jump(benchmark::State &state) {
    const sfmt_generator start = seeded();
    const uint64_t words = static_cast<uint64_t>(state.range(0)) * SFMT_PRIVATE_N32;
    for (auto _ : state) {
        sfmt_generator g = start;
        sfmt_detail::advance_words(&g, words, 0);
        benchmark::DoNotOptimize(g.words[0]);
    }
}

} // namespace

BENCHMARK(BM_sfmt_advance_random_n)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sfmt_advance_one_stream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sfmt_stream_random_k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sfmt_engine_discard)
    ->Arg(1000000)
    ->Arg(1000000000)
    ->Arg(1000000000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_mt19937_discard)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sfmt_blocks_by_renewals)
    ->RangeMultiplier(2)
    ->Range(512, 32768)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sfmt_blocks_by_jump)
    ->RangeMultiplier(2)
    ->Range(512, 32768)
    ->Unit(benchmark::kMillisecond);
