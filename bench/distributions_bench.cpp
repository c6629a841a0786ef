// sfmt's own distributions against the ones a user would pick instead, side
// by side in one run: dice, reals, normals, exponentials and shuffles
// through the library (C functions, fills and C++ classes) and through
// <random>'s distributions (and Boost's normal, where Boost is installed)
// over sfmt's engines and the standard's Mersenne Twisters. Each value goes
// through DoNotOptimize, each filled array through ClobberMemory.
#include "SFMT.h"
#include "sfmt.hpp"
#include "sfmt_random.h"

#include "sfmt_bench.h"

#include <benchmark/benchmark.h>

#ifdef SFMT_BENCH_BOOST
#include <boost/random/mersenne_twister.hpp>
#include <boost/random/normal_distribution.hpp>
#endif

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace {

// Values a fill or a loop writes per iteration: 16 KiB to 32 KiB, in the
// first-level cache.
constexpr int64_t FILL_VALUES = 4096;
// Elements of the shuffled array: 4 MB of int.
constexpr int64_t SHUFFLE_ELEMENTS = 1000000;

// ---- Single values ---------------------------------------------------------------

// A distribution object over an engine, one value an iteration.
template <typename Engine, typename Distribution>
void run_distribution(benchmark::State &state, Distribution d) {
    Engine e(BENCH_SEED);
    for (auto _ : state) {
        benchmark::DoNotOptimize(d(e));
    }
    report_values(state, 1);
}

template <typename Engine>
void BM_sfmt_die(benchmark::State &state) {
    run_distribution<Engine>(state, sfmt::uniform_int_distribution<int>(1, 6));
}
template <typename Engine>
void BM_std_die(benchmark::State &state) {
    run_distribution<Engine>(state, std::uniform_int_distribution<int>(1, 6));
}
template <typename Engine>
void BM_std_normal(benchmark::State &state) {
    run_distribution<Engine>(state, std::normal_distribution<double>());
}
template <typename Engine>
void BM_std_exponential(benchmark::State &state) {
    run_distribution<Engine>(state, std::exponential_distribution<double>());
}
template <typename Engine>
void BM_sfmt_normal_class(benchmark::State &state) {
    run_distribution<Engine>(state, sfmt::normal_distribution<double>());
}
template <typename Engine>
void BM_sfmt_unit_real_class(benchmark::State &state) {
    run_distribution<Engine>(state, sfmt::uniform_real_distribution<double>());
}
#ifdef SFMT_BENCH_BOOST
void BM_boost_normal_mt19937_64(benchmark::State &state) {
    run_distribution<boost::random::mt19937_64>(state,
                                                boost::random::normal_distribution<double>());
}
#endif

// A C function of a generator value, one value an iteration.
template <typename Draw>
void run_c(benchmark::State &state, Draw draw) {
    sfmt_generator g;
    sfmt_generator_seed(&g, BENCH_SEED);
    for (auto _ : state) {
        benchmark::DoNotOptimize(draw(&g));
    }
    report_values(state, 1);
}

void BM_sfmt_generator_below32_6(benchmark::State &state) {
    run_c(state, [](sfmt_generator *g) { return sfmt_generator_below32(g, 6); });
}
void BM_sfmt_generator_normal(benchmark::State &state) {
    run_c(state, sfmt_generator_normal);
}
void BM_sfmt_generator_exponential(benchmark::State &state) {
    run_c(state, sfmt_generator_exponential);
}

// ---- Arrays of values ----------------------------------------------------------------

// A library fill of FILL_VALUES values an iteration.
template <typename T, typename Fill>
void run_fill(benchmark::State &state, Fill fill) {
    sfmt_generator g;
    sfmt_generator_seed(&g, BENCH_SEED);
    std::vector<T> out(FILL_VALUES);
    for (auto _ : state) {
        fill(&g, out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    report_values(state, FILL_VALUES);
}

// A loop that writes FILL_VALUES values of one call each into an array.
template <typename T, typename State, typename Draw>
void run_loop(benchmark::State &state, State &source, Draw draw) {
    std::vector<T> out(FILL_VALUES);
    for (auto _ : state) {
        for (T &value : out) {
            value = draw(source);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    report_values(state, FILL_VALUES);
}

void BM_fill_below32_6(benchmark::State &state) {
    run_fill<uint32_t>(state, [](sfmt_generator *g, uint32_t *out, size_t n) {
        sfmt_generator_fill_below32(g, out, n, 6);
    });
}
void BM_loop_std_die_sfmt_engine(benchmark::State &state) {
    sfmt::engine e(BENCH_SEED);
    std::uniform_int_distribution<uint32_t> die(0, 5);
    run_loop<uint32_t>(state, e, [&die](sfmt::engine &engine) { return die(engine); });
}
void BM_fill_double(benchmark::State &state) {
    run_fill<double>(state, sfmt_generator_fill_double);
}
void BM_loop_std_unit_real_sfmt_engine(benchmark::State &state) {
    sfmt::engine e(BENCH_SEED);
    std::uniform_real_distribution<double> unit;
    run_loop<double>(state, e, [&unit](sfmt::engine &engine) { return unit(engine); });
}
void BM_fill_normal(benchmark::State &state) {
    run_fill<double>(state, sfmt_generator_fill_normal);
}
void BM_loop_sfmt_generator_normal(benchmark::State &state) {
    sfmt_generator g;
    sfmt_generator_seed(&g, BENCH_SEED);
    run_loop<double>(state, g, [](sfmt_generator &gen) { return sfmt_generator_normal(&gen); });
}
void BM_fill_exponential(benchmark::State &state) {
    run_fill<double>(state, sfmt_generator_fill_exponential);
}

// ---- Shuffles ------------------------------------------------------------------------

template <typename Shuffle>
void run_shuffle(benchmark::State &state, Shuffle shuffle) {
    std::vector<int> v(SHUFFLE_ELEMENTS);
    std::iota(v.begin(), v.end(), 0);
    for (auto _ : state) {
        shuffle(v);
        benchmark::DoNotOptimize(v.data());
        benchmark::ClobberMemory();
    }
    report_values(state, SHUFFLE_ELEMENTS);
}

void BM_sfmt_shuffle_sfmt_engine(benchmark::State &state) {
    sfmt::engine e(BENCH_SEED);
    run_shuffle(state, [&e](std::vector<int> &v) { sfmt::shuffle(v.begin(), v.end(), e); });
}
void BM_sfmt_generator_shuffle(benchmark::State &state) {
    sfmt_generator g;
    sfmt_generator_seed(&g, BENCH_SEED);
    run_shuffle(state, [&g](std::vector<int> &v) {
        sfmt_generator_shuffle(&g, v.data(), v.size(), sizeof v[0]);
    });
}
template <typename Engine>
void BM_std_shuffle(benchmark::State &state) {
    Engine e(BENCH_SEED);
    run_shuffle(state, [&e](std::vector<int> &v) { std::shuffle(v.begin(), v.end(), e); });
}

} // namespace

// Dice: the bare draw is BM_next<sfmt::engine> (engine_bench.cpp).
BENCHMARK_TEMPLATE(BM_sfmt_die, sfmt::engine);
BENCHMARK_TEMPLATE(BM_std_die, sfmt::engine);
BENCHMARK_TEMPLATE(BM_sfmt_die, sfmt::engine64);
BENCHMARK_TEMPLATE(BM_sfmt_die, std::mt19937);
BENCHMARK(BM_sfmt_generator_below32_6);
BENCHMARK(BM_fill_below32_6);
BENCHMARK(BM_loop_std_die_sfmt_engine);

// Reals in [0, 1).
BENCHMARK(BM_fill_double);
BENCHMARK(BM_loop_std_unit_real_sfmt_engine);
BENCHMARK_TEMPLATE(BM_sfmt_unit_real_class, sfmt::engine);
BENCHMARK_TEMPLATE(BM_sfmt_unit_real_class, sfmt::engine64);

// Normals.
BENCHMARK(BM_sfmt_generator_normal);
BENCHMARK_TEMPLATE(BM_sfmt_normal_class, sfmt::engine);
BENCHMARK_TEMPLATE(BM_sfmt_normal_class, std::mt19937_64);
BENCHMARK_TEMPLATE(BM_std_normal, std::mt19937_64);
BENCHMARK_TEMPLATE(BM_std_normal, sfmt::engine64);
#ifdef SFMT_BENCH_BOOST
BENCHMARK(BM_boost_normal_mt19937_64);
#endif
BENCHMARK(BM_fill_normal);
BENCHMARK(BM_loop_sfmt_generator_normal);

// Exponentials.
BENCHMARK(BM_sfmt_generator_exponential);
BENCHMARK_TEMPLATE(BM_std_exponential, std::mt19937_64);
BENCHMARK(BM_fill_exponential);

// Shuffles of 10^6 int.
BENCHMARK(BM_sfmt_shuffle_sfmt_engine);
BENCHMARK(BM_sfmt_generator_shuffle);
BENCHMARK_TEMPLATE(BM_std_shuffle, std::mt19937);
BENCHMARK_TEMPLATE(BM_std_shuffle, sfmt::engine);
