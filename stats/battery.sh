#!/usr/bin/env bash
# Runs the dieharder battery on the SFMT stream (sfmt_stream SEED | dieharder
# -g 200) and on dieharder's own mt19937 (-g 13 -S SEED) with the same seed, and
# prints the passed / weak / failed counts of each side by side.
#
# usage: stats/battery.sh [-s SEED] [-i STREAMS] [-t "N N ..."] [-j JOBS] [-o DIR] [STREAM]
#   -s SEED   seed for both generators (default 20261220)
#   -i STREAMS  test streams 0 to STREAMS - 1 of SEED interleaved word by word
#             (sfmt_stream SEED STREAMS) instead of the one sequence of SEED
#   -t LIST   runs as "N" (dieharder -d N) or "N:T" (-d N -n T); default: those
#             of dieharder -a
#   -j JOBS   dieharder runs at once (default: the number of processors)
#   -o DIR    where the logs go (default: a new temporary directory)
#   STREAM    the sfmt_stream program (default: build/stats/sfmt_stream)
#
# Every test runs as its own dieharder process on each generator's sequence
# from SEED: a fresh sfmt_stream for the SFMT side, and -s 1 -S SEED for
# mt19937 (dieharder 3.31 ignores -S unless -s 1 reseeds at each test). So
# both sides see their sequence alike, and the tests can run in parallel.
#
# Exits 0 when every run completed with results, whatever their assessments;
# 1 when a run broke (no result, a failed pipe, a missing tool); 2 on bad usage.
set -euo pipefail

# The runs of dieharder -a in 3.31, as "test" or "test:ntuple": four tests
# are swept over ntuples there, which a plain -d does not do.
ALL_TESTS="0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 100 101 102
$(printf '200:%s ' {1..12}) $(printf '201:%s ' {2..5}) $(printf '202:%s ' {2..5})
$(printf '203:%s ' {0..32}) 204 205 206 207 208 209"
ALL_TESTS=$(echo $ALL_TESTS)

seed=20261220
interleave=1
tests=$ALL_TESTS
jobs=$(nproc 2>/dev/null || echo 2)
out=""
usage() {
    sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}
while getopts "s:i:t:j:o:h" opt; do
    case $opt in
    s) seed=$OPTARG ;;
    i) interleave=$OPTARG ;;
    t) tests=$OPTARG ;;
    j) jobs=$OPTARG ;;
    o) out=$OPTARG ;;
    *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -le 1 ] || usage
stream=${1:-build/stats/sfmt_stream}

fail() {
    echo "battery.sh: $1" >&2
    exit "${2:-1}"
}
[[ $seed =~ ^[0-9]{1,10}$ ]] && [ "$seed" -le 4294967295 ] ||
    fail "SEED must be a decimal number from 0 to 4294967295" 2
[[ $jobs =~ ^[1-9][0-9]*$ ]] || fail "JOBS must be a positive number" 2
[[ $interleave =~ ^[1-9][0-9]?$ ]] && [ "$interleave" -le 64 ] ||
    fail "STREAMS must be a number from 1 to 64" 2
[ -n "$tests" ] || fail "no test selected" 2
for n in $tests; do
    [[ $n =~ ^[0-9]+(:[0-9]+)?$ ]] || fail "a run is N or N:T in decimal: '$n'" 2
done
command -v dieharder >/dev/null || fail "dieharder is not installed (apt-get install dieharder)"
[ -x "$stream" ] || fail "no sfmt_stream program at '$stream' (build the tree first)"
# A wrong generator number would silently test another generator.
generators=$(dieharder -g -1)
grep -Eq '\|[[:space:]]*013 mt19937[[:space:]]' <<<"$generators" ||
    fail "dieharder's generator 13 is not mt19937 here"
grep -Eq '\|[[:space:]]*200 stdin_input_raw[[:space:]]' <<<"$generators" ||
    fail "dieharder's generator 200 is not stdin_input_raw here"

[ -n "$out" ] || out=$(mktemp -d)
mkdir -p "$out"

# One run on one side; its log is complete only if the run succeeded.
run_one() {
    local side=$1 run=$2 log=$out/$1-${2/:/-}.log
    local test=(-d "${run%%:*}")
    [[ $run == *:* ]] && test+=(-n "${run#*:}")
    if [ "$side" = sfmt ]; then
        # sfmt_stream ends with status 0 when dieharder closes the pipe.
        set -o pipefail
        "$stream" "$seed" "$interleave" | dieharder "${test[@]}" -g 200 >"$log.part" 2>&1
    else
        dieharder "${test[@]}" -g 13 -s 1 -S "$seed" >"$log.part" 2>&1
    fi && mv "$log.part" "$log"
}

started=$(date -u +%Y-%m-%dT%H:%M:%SZ)
running=0
for n in $tests; do
    for side in sfmt mt19937; do
        if [ $running -ge "$jobs" ]; then
            wait -n || true
            running=$((running - 1))
        fi
        run_one $side "$n" &
        running=$((running + 1))
    done
done
wait || true
finished=$(date -u +%Y-%m-%dT%H:%M:%SZ)

# A result line carries its assessment in its own column:
# "name| ntup| tsamples| psamples| p-value| PASSED" (and, with -s 1, "| seed").
count() {
    awk -F'|' -v want="$2" '{ for (i = 2; i <= NF; i++) { a = $i; gsub(/[[:space:]]/, "", a)
        if (a == want) { n++; break } } } END { print n + 0 }' "$1"
}

broken=0
for side in sfmt mt19937; do
    : >"$out/$side.log"
    for n in $tests; do
        log=$out/$side-${n/:/-}.log
        if [ ! -f "$log" ] || [ "$(($(count "$log" PASSED) + $(count "$log" WEAK) +
            $(count "$log" FAILED)))" -eq 0 ]; then
            echo "battery.sh: run $n on $side broke; see $log*" >&2
            broken=1
        else
            cat "$log" >>"$out/$side.log"
        fi
    done
done

version=$(dieharder -l 2>/dev/null | grep -o 'version [0-9.]*' | head -1 || true)
echo "dieharder ${version#version }, seed $seed, $started to $finished"
[ "$tests" = "$ALL_TESTS" ] && echo "tests: those of dieharder -a" || echo "tests: $tests"
[ "$interleave" -eq 1 ] || echo "SFMT side: streams 0 to $((interleave - 1)) of the seed, interleaved"
printf '%-8s %15s %15s\n' "" "SFMT (-g 200)" "mt19937 (-g 13)"
for a in PASSED WEAK FAILED; do
    printf '%-8s %15s %15s\n' "${a,,}" "$(count "$out/sfmt.log" $a)" "$(count "$out/mt19937.log" $a)"
done
for a in WEAK FAILED; do
    grep -h "$a" "$out/sfmt.log" | sed "s/^/SFMT    ${a,,}: /" || true
    grep -h "$a" "$out/mt19937.log" | sed "s/^/mt19937 ${a,,}: /" || true
done
echo "logs: $out/sfmt.log $out/mt19937.log"
exit $broken
