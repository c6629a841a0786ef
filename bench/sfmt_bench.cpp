// Values per second of the generator's draws and fills, side by side in one
// run with the engines a user would pick instead: std::mt19937 and
// std::mt19937_64, and boost::random::mt19937 and mt19937_64 where Boost is
// installed. The fills are measured at one block (624 words), 64 KiB and
// 4 MiB, beside a loop of draws from each engine into the same array and
// memcpy of an array of that size (the fill writes the array once, memcpy
// reads one and writes one). The draws are measured as calls into the
// library and inlined from the header, as programs get them by default (in
// sfmt_bench_inline.cpp); once with every value through DoNotOptimize, and
// once in a summing loop that publishes only the sum.
//
// The fills and the summing loops run once per path of the library that
// this processor runs ("/scalar", "/vector", "/avx2"); every other case runs
// on the library's own choice.
//
// Every filled array is published with DoNotOptimize + ClobberMemory, so
// that neither side can drop work the other does. The engines live in local
// variables, so the compiler may keep their position in a register; so may
// the generator's in the summing loops, although it is process-wide.
#define SFMT_NO_INLINE_DRAWS
#include "sfmt_bench.h"
#include "SFMT.h"
#include "sfmt_internal.h"

#include <benchmark/benchmark.h>

#ifdef SFMT_BENCH_BOOST
#include <boost/random/mersenne_twister.hpp>
#endif

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// One block, 64 KiB and 4 MiB of outputs, in 32-bit words and 64-bit values.
constexpr int64_t BLOCK_WORDS = 624;
constexpr int64_t WORDS_64K = 64 * 1024 / 4;
constexpr int64_t WORDS_4M = 4 * 1024 * 1024 / 4;
const std::vector<int64_t> WORDS32 = {BLOCK_WORDS, WORDS_64K, WORDS_4M};
const std::vector<int64_t> WORDS64 = {BLOCK_WORDS / 2, WORDS_64K / 2, WORDS_4M / 2};

// ---- Single draws -----------------------------------------------------------

void BM_sfmt_next32_call(benchmark::State &state) {
    sfmt_seed(BENCH_SEED);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sfmt_next32());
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

// The same summing loop as BM_sum_sfmt_next32 and BM_sum_sfmt_next64.
template <typename Engine>
void BM_sum(benchmark::State &state) {
    Engine engine(BENCH_SEED);
    typename Engine::result_type sum = 0;
    for (auto _ : state) {
        for (int64_t n = 0; n < SUM_DRAWS; n++) {
            sum += engine();
        }
    }
    benchmark::DoNotOptimize(sum);
    report_values(state, SUM_DRAWS);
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

void BM_sfmt_fill64(benchmark::State &state) {
    sfmt_seed(BENCH_SEED);
    fill_repeatedly<uint64_t>(state, [](std::vector<uint64_t> &array) {
        sfmt_fill64(array.data(), static_cast<int32_t>(array.size()));
    });
}

// A loop of draws from the engine into the array.
template <typename Engine>
void BM_loop_fill(benchmark::State &state) {
    typedef typename Engine::result_type word;
    Engine engine(BENCH_SEED);
    fill_repeatedly<word>(state, [&engine](std::vector<word> &array) {
        for (word &value : array) {
            value = static_cast<word>(engine());
        }
    });
}

// memcpy of an array of that size, from a source that starts half a page
// past the destination's place within its page. Two arrays of whole pages
// side by side would put every load at the page offset of the store just
// before it, which the processor takes for a dependence: memcpy would then
// measure that stall, not the copy.
template <typename Word>
void BM_memcpy(benchmark::State &state) {
    const size_t size = static_cast<size_t>(state.range(0));
    const size_t half_page = 2048 / sizeof(Word);
    std::vector<Word> storage(2 * size + half_page, Word{0x5a});
    Word *const array = storage.data();
    const Word *const source = array + size + half_page;
    for (auto _ : state) {
        std::memcpy(array, source, size * sizeof(Word));
        benchmark::DoNotOptimize(array);
        benchmark::ClobberMemory();
    }
    report_values(state, state.range(0));
}

// ---- Once per path ----------------------------------------------------------

// Registers NAME/<path> for each path this processor runs; each run of it
// uses that path and gives the library back its own choice afterwards.
void register_per_path(const char *name, void (*body)(benchmark::State &),
                       const std::vector<int64_t> &args) {
    for (int32_t n = 0; n < sfmt_path_count; n++) {
        const sfmt_path &path = sfmt_paths[n];
        if (path.runs_here() == 0) {
            continue;
        }
        benchmark::internal::Benchmark *bench = benchmark::RegisterBenchmark(
            (std::string(name) + "/" + path.name).c_str(), [&path, body](benchmark::State &state) {
                sfmt_use_path(path.name);
                body(state);
                sfmt_use_path(nullptr);
            });
        for (const int64_t arg : args) {
            bench->Arg(arg);
        }
    }
}

} // namespace

BENCHMARK(BM_sfmt_next32);
BENCHMARK(BM_sfmt_next32_call);
BENCHMARK_TEMPLATE(BM_next, std::mt19937);
BENCHMARK(BM_sfmt_next64);
BENCHMARK(BM_sfmt_next64_call);
BENCHMARK_TEMPLATE(BM_next, std::mt19937_64);
BENCHMARK_TEMPLATE(BM_sum, std::mt19937);
BENCHMARK_TEMPLATE(BM_sum, std::mt19937_64);
BENCHMARK_TEMPLATE(BM_loop_fill, std::mt19937)->Arg(BLOCK_WORDS)->Arg(WORDS_64K)->Arg(WORDS_4M);
BENCHMARK_TEMPLATE(BM_loop_fill, std::mt19937_64)
    ->Arg(BLOCK_WORDS / 2)
    ->Arg(WORDS_64K / 2)
    ->Arg(WORDS_4M / 2);
BENCHMARK_TEMPLATE(BM_memcpy, uint32_t)->Arg(BLOCK_WORDS)->Arg(WORDS_64K)->Arg(WORDS_4M);
BENCHMARK_TEMPLATE(BM_memcpy, uint64_t)
    ->Arg(BLOCK_WORDS / 2)
    ->Arg(WORDS_64K / 2)
    ->Arg(WORDS_4M / 2);

#ifdef SFMT_BENCH_BOOST
BENCHMARK_TEMPLATE(BM_next, boost::random::mt19937);
BENCHMARK_TEMPLATE(BM_next, boost::random::mt19937_64);
BENCHMARK_TEMPLATE(BM_sum, boost::random::mt19937);
BENCHMARK_TEMPLATE(BM_sum, boost::random::mt19937_64);
BENCHMARK_TEMPLATE(BM_loop_fill, boost::random::mt19937)
    ->Arg(BLOCK_WORDS)
    ->Arg(WORDS_64K)
    ->Arg(WORDS_4M);
BENCHMARK_TEMPLATE(BM_loop_fill, boost::random::mt19937_64)
    ->Arg(BLOCK_WORDS / 2)
    ->Arg(WORDS_64K / 2)
    ->Arg(WORDS_4M / 2);
#endif

int main(int argc, char **argv) {
    register_per_path("BM_sum_sfmt_next32", BM_sum_sfmt_next32, {});
    register_per_path("BM_sum_sfmt_next64", BM_sum_sfmt_next64, {});
    register_per_path("BM_sfmt_fill32", BM_sfmt_fill32, WORDS32);
    register_per_path("BM_sfmt_fill64", BM_sfmt_fill64, WORDS64);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
