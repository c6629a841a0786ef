// Generators as values and the C++ engines, side by side in one run with the
// process-wide inline draw and the standard engines (whose bare draws
// sfmt_bench.cpp registers): the bare draws, and the
// draws as programs really use them, through the standard distributions and
// as real numbers.
//
// Each generator, engine or standard engine lives in a local variable, so
// the compiler may keep whatever it likes in registers on both sides.
#include "SFMT.h"
#include "sfmt.hpp"

#include "sfmt_bench.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

namespace {

// ---- Draws from a generator value -------------------------------------------

// One of the C draws on a generator in a local variable: the 32-bit and
// 64-bit draws, and the real numbers.
template <auto draw>
void BM_value(benchmark::State &state) {
    sfmt_generator g;
    sfmt_generator_seed(&g, BENCH_SEED);
    for (auto _ : state) {
        benchmark::DoNotOptimize(draw(&g));
    }
    report_values(state, 1);
}

// ---- Through the standard distributions -------------------------------------

template <typename Engine>
void BM_die(benchmark::State &state) {
    Engine e(BENCH_SEED);
    std::uniform_int_distribution<int> die(1, 6);
    for (auto _ : state) {
        benchmark::DoNotOptimize(die(e));
    }
    report_values(state, 1);
}

template <typename Engine>
void BM_unit_double(benchmark::State &state) {
    Engine e(BENCH_SEED);
    std::uniform_real_distribution<double> unit;
    for (auto _ : state) {
        benchmark::DoNotOptimize(unit(e));
    }
    report_values(state, 1);
}

} // namespace

BENCHMARK_TEMPLATE(BM_value, sfmt_generator_next32);
BENCHMARK_TEMPLATE(BM_next, sfmt::engine);
BENCHMARK_TEMPLATE(BM_value, sfmt_generator_next64);
BENCHMARK_TEMPLATE(BM_next, sfmt::engine64);

BENCHMARK_TEMPLATE(BM_die, sfmt::engine);
BENCHMARK_TEMPLATE(BM_die, std::mt19937);
BENCHMARK_TEMPLATE(BM_die, sfmt::engine64);
BENCHMARK_TEMPLATE(BM_die, std::mt19937_64);

BENCHMARK_TEMPLATE(BM_unit_double, sfmt::engine);
BENCHMARK_TEMPLATE(BM_unit_double, std::mt19937);
BENCHMARK_TEMPLATE(BM_unit_double, sfmt::engine64);
BENCHMARK_TEMPLATE(BM_unit_double, std::mt19937_64);
BENCHMARK_TEMPLATE(BM_value, sfmt_generator_next_double);
BENCHMARK_TEMPLATE(BM_value, sfmt_generator_next_float);
