#!/usr/bin/env bash
# Checks the distributions of sfmt_random.h against their exact laws:
# builds stats/sfmt_distribution_stats in release and runs it on VALUES
# values per check (default 10^8: about a minute and 1 GB of memory), printing
# its Markdown tables (see RESULTS.md). Exits as the program does: 1 when a
# p-value is below 10^-6.
#
# usage: stats/distributions.sh [VALUES [SEED]]
#   DISTRIBUTIONS_BUILD  build directory (default build-stats)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${DISTRIBUTIONS_BUILD:-build-stats}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTSUKURU_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 4 --target sfmt_distribution_stats >/dev/null
"$build/stats/sfmt_distribution_stats" "$@"
