#!/usr/bin/env bash
# Measures the speed tables of bench/RESULTS.md: builds both benchmarks in release,
# runs each pinned to one core with repetitions in random order, and prints
# the tables (bench/speed_table.py). Takes several minutes; not part of CI.
#   MEASURE_BUILD  build directory (default build-measure)
#   MEASURE_CORE   the core to pin to (default 2)
#   MEASURE_REPS   repetitions of every case (default 10)
#   MEASURE_MIN_TIME  seconds of each repetition at least (default 0.2)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${MEASURE_BUILD:-build-measure}
core=${MEASURE_CORE:-2}
reps=${MEASURE_REPS:-10}
min_time=${MEASURE_MIN_TIME:-0.2}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTSUKURU_BUILD_TESTS=OFF \
    -DTSUKURU_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target sfmt_bench sfmt_bench_native >/dev/null
for bench in sfmt_bench sfmt_bench_native; do
    taskset -c "$core" "$build/bench/$bench" --benchmark_filter='^BM_(sfmt_(fill|next)|sum|next|loop_fill|memcpy|value|die|unit)' \
        --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
        --benchmark_min_time="$min_time" \
        --benchmark_out="$build/$bench.json" --benchmark_out_format=json >/dev/null
done
python3 bench/speed_table.py "$build/sfmt_bench.json" "$build/sfmt_bench_native.json"
