// Values per second of the generator's draws and fills, side by side with
// std::mt19937 and std::mt19937_64 doing the same work in the same run, and
// with memset of the same array as the floor that no fill can beat. The
// draws are measured twice: as calls into the library, and inlined from the
// header, as programs get them by default (in sfmt_bench_inline.cpp).
//
// Every value drawn goes through benchmark::DoNotOptimize, and every filled
// array is published with DoNotOptimize + ClobberMemory, so that neither side
// can drop work the other does. The standard engines live in local variables,
// so the compiler may keep their position in a register, while the
// generator's state is process-wide and is read and written in memory on
// every draw: what is left uneven favours the standard side.
#define SFMT_NO_INLINE_DRAWS
#include "sfmt_bench.h"
#include "SFMT.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

// 64 KiB of outputs.
constexpr int64_t FILL_BYTES = 64 * 1024;
constexpr int64_t WORDS32 = FILL_BYTES / 4;
constexpr int64_t WORDS64 = FILL_BYTES / 8;

// ---- Single draws -----------------------------------------------------------

void BM_sfmt_next32_call(benchmark::State &state) {
    sfmt_seed(BENCH_SEED);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sfmt_next32());
    }
    report_values(state, 1);
}

void BM_mt19937_next32(benchmark::State &state) {
    std::mt19937 engine(BENCH_SEED);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine());
    }
    report_values(state, 1);
}

void BM_sfmt_next64_call(benchmark::State &state) {
    sfmt_seed(BENCH_SEED);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sfmt_next64());
    }
    report_values(state, 1);
}

void BM_mt19937_64_next64(benchmark::State &state) {
    std::mt19937_64 engine(BENCH_SEED);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine());
    }
    report_values(state, 1);
}

// ---- Fills of one array -----------------------------------------------------

// Fills one array of `state.range(0)` words again and again, publishing it
// after every fill so that no fill can be dropped.
template <typename Word, typename Fill>
void fill_repeatedly(benchmark::State &state, Fill fill) {
    const int64_t size = state.range(0);
    std::vector<Word> array(static_cast<size_t>(size));
    for (auto _ : state) {
        fill(array);
        benchmark::DoNotOptimize(array.data());
        benchmark::ClobberMemory();
    }
    report_values(state, size);
}

void BM_sfmt_fill32(benchmark::State &state) {
    sfmt_seed(BENCH_SEED);
    fill_repeatedly<uint32_t>(state, [](std::vector<uint32_t> &array) {
        sfmt_fill32(array.data(), static_cast<int32_t>(array.size()));
    });
}

void BM_mt19937_fill32(benchmark::State &state) {
    std::mt19937 engine(BENCH_SEED);
    fill_repeatedly<uint32_t>(state, [&engine](std::vector<uint32_t> &array) {
        for (uint32_t &word : array) {
            word = static_cast<uint32_t>(engine());
        }
    });
}

void BM_memset_fill32(benchmark::State &state) {
    int byte = 0;
    fill_repeatedly<uint32_t>(state, [&byte](std::vector<uint32_t> &array) {
        std::memset(array.data(), byte++ & 0xff, array.size() * sizeof array[0]);
    });
}

void BM_sfmt_fill64(benchmark::State &state) {
    sfmt_seed(BENCH_SEED);
    fill_repeatedly<uint64_t>(state, [](std::vector<uint64_t> &array) {
        sfmt_fill64(array.data(), static_cast<int32_t>(array.size()));
    });
}

void BM_mt19937_64_fill64(benchmark::State &state) {
    std::mt19937_64 engine(BENCH_SEED);
    fill_repeatedly<uint64_t>(state, [&engine](std::vector<uint64_t> &array) {
        for (uint64_t &word : array) {
            word = engine();
        }
    });
}

void BM_memset_fill64(benchmark::State &state) {
    int byte = 0;
    fill_repeatedly<uint64_t>(state, [&byte](std::vector<uint64_t> &array) {
        std::memset(array.data(), byte++ & 0xff, array.size() * sizeof array[0]);
    });
}

} // namespace

BENCHMARK(BM_sfmt_next32);
BENCHMARK(BM_sfmt_next32_call);
BENCHMARK(BM_mt19937_next32);
BENCHMARK(BM_sfmt_next64);
BENCHMARK(BM_sfmt_next64_call);
BENCHMARK(BM_mt19937_64_next64);
BENCHMARK(BM_sfmt_fill32)->Arg(WORDS32);
BENCHMARK(BM_mt19937_fill32)->Arg(WORDS32);
BENCHMARK(BM_memset_fill32)->Arg(WORDS32);
BENCHMARK(BM_sfmt_fill64)->Arg(WORDS64);
BENCHMARK(BM_mt19937_64_fill64)->Arg(WORDS64);
BENCHMARK(BM_memset_fill64)->Arg(WORDS64);

BENCHMARK_MAIN();
