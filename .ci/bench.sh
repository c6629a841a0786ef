#!/usr/bin/env bash
# A short run of the generator's benchmark, both builds of it (the tree's
# flags, and -march=native): each must build in the default release
# configuration with Boost's engines among the peers, and every case must
# run. The numbers are not checked (a CI machine's timings say nothing); the
# speed tables of bench/RESULTS.md give the measured ones and the command that
# reproduces them.
#   BENCH_BUILD  build directory (default build-bench)
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=${BENCH_BUILD:-build-bench}

install_missing g++ cmake make libbenchmark-dev libboost-dev

ci_configure bench "$build"
ci_build "$build" sfmt_bench sfmt_bench_native
for bench in sfmt_bench sfmt_bench_native; do
    exe="$build/bench/$bench"
    out="$build/$bench-smoke.json"
    "$exe" --benchmark_min_time=0.01 --benchmark_out="$out" --benchmark_out_format=json \
        >/dev/null 2>"$build/$bench-smoke.log"
    # Every registered case must have reported, the boost peers among them.
    listed=$("$exe" --benchmark_list_tests | wc -l)
    ran=$(grep -c '"run_type": "iteration"' "$out")
    if [ "$ran" -ne "$listed" ] || [ "$ran" -eq 0 ]; then
        echo "bench: $bench: $listed cases listed, $ran reported" >&2
        exit 1
    fi
    if ! grep -q 'boost::random::mt19937_64' <<<"$("$exe" --benchmark_list_tests)"; then
        echo "bench: $bench was built without Boost's engines" >&2
        exit 1
    fi
    echo "bench: $bench: all $ran cases ran"
done
