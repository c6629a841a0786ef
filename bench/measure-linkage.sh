#!/usr/bin/env bash
# The summing loops linked with libsfmt.a and with libsfmt.so.1
# (bench/linkage_bench.cpp): builds both in release, runs them pinned to
# one core, alternately, and prints the fastest time per value of each case
# and the shared library's against the archive's. Not part of CI.
#   MEASURE_BUILD   build directory (default build-measure)
#   MEASURE_CORE    the core to pin to (default 2)
#   MEASURE_ROUNDS  runs of each build, alternating (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${MEASURE_BUILD:-build-measure}
core=${MEASURE_CORE:-2}
rounds=${MEASURE_ROUNDS:-5}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTSUKURU_BUILD_TESTS=OFF \
    -DTSUKURU_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j 4 --target sfmt_bench_static sfmt_bench_shared >/dev/null
for round in $(seq "$rounds"); do
    for form in static shared; do
        taskset -c "$core" "$build/bench/sfmt_bench_$form" --benchmark_repetitions=5 \
            --benchmark_min_time=0.2 --benchmark_out="$build/linkage-$form-$round.json" \
            --benchmark_out_format=json >/dev/null
    done
done
/usr/bin/python3 - "$build" "$rounds" <<'PYTHON'
import json
import sys

build, rounds = sys.argv[1], int(sys.argv[2])
best = {}
for form in ("static", "shared"):
    for round in range(1, rounds + 1):
        with open("%s/linkage-%s-%d.json" % (build, form, round)) as f:
            for case in json.load(f)["benchmarks"]:
                if case.get("run_type") != "iteration":
                    continue
                key = (case["name"], form)
                best[key] = min(best.get(key, float("inf")), case["per_value"] * 1e9)
print("| ns per value, fastest of %d | libsfmt.a | libsfmt.so.1 | shared / static |" % (rounds * 5))
print("|---|---|---|---|")
for name in ("BM_sum_sfmt_next32", "BM_sum_sfmt_generator_next32"):
    static, shared = best[(name, "static")], best[(name, "shared")]
    print("| %s | %.3f | %.3f | %+.1f %% |" % (name[7:], static, shared, 100 * (shared / static - 1)))
PYTHON
