// The jumps: an advance by a random distance below 2^64, one stream, stream k
// for a random k below 2^32, and the engines' discard(n) for n = 10^6, 10^9
// and 10^12 beside std::mt19937::discard, which walks through every value
// (its time for the large n is its time per value times n). The last pair
// finds the threshold where one jump beats renewing block by block.
//
// The jumps are measured with each way of multiplying polynomials that this
// machine has: /comb, the portable one, and /carry_less (x86-64 PCLMULQDQ),
// which the library takes where it can. Every case starts from a copy of the
// same seeded generator, so that each measures one advance from a fresh
// position.
#include "sfmt_bench.h"

#include "SFMT.h"
#include "sfmt.hpp"
#include "sfmt_jump.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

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

using sfmt_detail::product_path;

void advance_random_n(benchmark::State &state, product_path path) {
    static const distances<64> n;
    const sfmt_generator start = seeded();
    const uint64_t threshold = sfmt_detail::jump_threshold_blocks(path);
    int i = 0;
    for (auto _ : state) {
        sfmt_generator g = start;
        sfmt_detail::advance_words(&g, n.value[i++ % DISTANCES], threshold, path);
        benchmark::DoNotOptimize(g.words[0]);
    }
}

void advance_one_stream(benchmark::State &state, product_path path) {
    const sfmt_generator start = seeded();
    for (auto _ : state) {
        sfmt_generator g = start;
        sfmt_detail::advance_streams(&g, 1, path);
        benchmark::DoNotOptimize(g.words[0]);
    }
}

void stream_random_k(benchmark::State &state, product_path path) {
    static const distances<32> k;
    const sfmt_generator start = seeded();
    int i = 0;
    for (auto _ : state) {
        sfmt_generator g = start;
        sfmt_detail::advance_streams(&g, k.value[i++ % DISTANCES], path);
        benchmark::DoNotOptimize(g.words[0]);
    }
}

// state.range(0) blocks by one jump; BM_sfmt_blocks_by_renewals is the same
// distance the other way.
void blocks_by_jump(benchmark::State &state, product_path path) {
    const sfmt_generator start = seeded();
    const uint64_t words = static_cast<uint64_t>(state.range(0)) * SFMT_PRIVATE_N32;
    for (auto _ : state) {
        sfmt_generator g = start;
        sfmt_detail::advance_words(&g, words, 0, path);
        benchmark::DoNotOptimize(g.words[0]);
    }
}

void BM_sfmt_blocks_by_renewals(benchmark::State &state) {
    const sfmt_generator start = seeded();
    const uint64_t words = static_cast<uint64_t>(state.range(0)) * SFMT_PRIVATE_N32;
    for (auto _ : state) {
        sfmt_generator g = start;
        sfmt_detail::advance_words(&g, words, UINT64_MAX);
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

void BM_sfmt_engine64_discard(benchmark::State &state) {
    discard_from_copy<sfmt::engine64>(state);
}

void BM_mt19937_discard(benchmark::State &state) {
    discard_from_copy<std::mt19937>(state);
}

// The jump cases, once per way of multiplying that this machine has.
struct register_jumps {
    register_jumps() {
        struct named {
            product_path path;
            const char *name;
        };
        const named paths[] = {{product_path::comb, "comb"},
                               {product_path::carry_less, "carry_less"}};
        for (const named &p : paths) {
            if (p.path == product_path::carry_less &&
                sfmt_detail::fastest_product_path() != product_path::carry_less) {
                continue;
            }
            const std::string suffix = std::string("/") + p.name;
            benchmark::RegisterBenchmark(("BM_sfmt_advance_random_n" + suffix).c_str(),
                                         advance_random_n, p.path)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("BM_sfmt_advance_one_stream" + suffix).c_str(),
                                         advance_one_stream, p.path)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("BM_sfmt_stream_random_k" + suffix).c_str(),
                                         stream_random_k, p.path)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("BM_sfmt_blocks_by_jump" + suffix).c_str(),
                                         blocks_by_jump, p.path)
                ->RangeMultiplier(2)
                ->Range(1024, 32768)
                ->Unit(benchmark::kMillisecond);
        }
    }
} registered_jumps;

} // namespace

BENCHMARK(BM_sfmt_engine_discard)
    ->Arg(1000000)
    ->Arg(1000000000)
    ->Arg(1000000000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sfmt_engine64_discard)
    ->Arg(1000000)
    ->Arg(1000000000)
    ->Arg(1000000000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_mt19937_discard)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sfmt_blocks_by_renewals)
    ->RangeMultiplier(2)
    ->Range(1024, 32768)
    ->Unit(benchmark::kMillisecond);
