#!/usr/bin/env bash
# A quick run of the statistical pipeline: builds sfmt_stream, runs three fast
# dieharder tests on it and on dieharder's mt19937 (stats/battery.sh -t), and
# fails only if the pipeline breaks (no results, a failed pipe). A single
# weak or failed assessment does not fail it: that is chance at this size,
# and the whole battery's numbers are in stats/RESULTS.md.
#   BATTERY_BUILD  build directory (default build-battery-smoke)
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=${BATTERY_BUILD:-build-battery-smoke}

install_missing dieharder g++ cmake make

ci_configure default "$build" -DTSUKURU_BUILD_TESTS=OFF -DTSUKURU_BUILD_BENCH=OFF
ci_build "$build" sfmt_stream

# Birthdays, OPERM5 and the STS monobit test: a few seconds each.
bash stats/battery.sh -t "0 1 100" -j 2 -o "$build/battery-smoke" "$build/stats/sfmt_stream"
