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

# Bad arguments are refused at once with status 2, never taken as other
# numbers (a "-5" read as 2^64 - 5 would run for ever).
program=build-stats-smoke/stats/sfmt_distribution_stats
for arguments in "-5" "+5000" "99999999999999999999" "1000000001" "''" "999" "5000x" "5000 -1" "5000 ''"; do
    status=0
    eval "timeout 10 $program $arguments" >/dev/null 2>&1 || status=$?
    if [[ $status -ne 2 ]]; then
        echo "stats-smoke: sfmt_distribution_stats $arguments ended with status $status, not 2" >&2
        exit 1
    fi
done
echo "stats-smoke: bad arguments refused"

# --help is an answer, not an error; a report that cannot be written is one.
"$program" --help | grep -q '^usage: sfmt_distribution_stats' || {
    echo "stats-smoke: sfmt_distribution_stats --help gives no usage" >&2
    exit 1
}
ci_fails_on_a_full_disk "$program" 1000
