#!/usr/bin/env bash
# A quick run of the distributions' statistics (stats/distributions.sh): 10^5
# values per check instead of 10^8, in a second or so. The seed is fixed, so
# the result is the same every run: it fails when the program breaks or a
# distribution is so far off that even this small sample shows it (a p-value
# below 10^-6). The full run's results are in stats/RESULTS.md.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

install_missing g++ cmake make

DISTRIBUTIONS_BUILD=build-stats-smoke bash stats/distributions.sh 100000
