#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ in a fresh directory and runs each
# one for a while from its seed corpus, the targets side by side; fails on
# the first crash, sanitizer report, broken property or hang. Every build
# with tests also replays the seed corpora (<target>_replays_its_corpus).
#   FUZZ_SECONDS   time per target (default 20, a smoke run for CI; a full
#                  run is FUZZ_SECONDS=600 .ci/fuzz.sh)
#   FUZZ_BUILD     build directory, removed first (default build-fuzz-ci)
set -euo pipefail
source "$(dirname "$0")/lib.sh"

seconds=${FUZZ_SECONDS:-20}
build=${FUZZ_BUILD:-build-fuzz-ci}
targets=(fuzz_sfmt fuzz_key_decoder fuzz_turns)

install_missing clang libfuzzer-14-dev cmake make

rm -rf "$build"
ci_configure fuzz "$build"
ci_build "$build" "${targets[@]}"

# run_target TARGET: one fuzzing run, its output in $build/TARGET.log and its
# exit status in $build/TARGET.status. New
# inputs go to a scratch corpus; the seeds in fuzz/corpus stay as they are.
# A crashing input is kept in $build/artifacts for the log and for replay:
#   $build/fuzz/<target> $build/artifacts/<target>-crash-...
run_target() {
    local target=$1
    mkdir -p "$build/corpus/$target"
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$target-" \
        "$build/corpus/$target" "fuzz/corpus/$target" >"$build/$target.log" 2>&1 &&
        echo 0 >"$build/$target.status" || echo $? >"$build/$target.status"
}
mkdir -p "$build/artifacts"
echo "== ${targets[*]} for ${seconds}s each, $ci_jobs at a time"
failed=()
for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$ci_jobs" ]; do
        wait -n
    done
    run_target "$target" &
done
wait
for target in "${targets[@]}"; do
    if [ "$(cat "$build/$target.status")" != 0 ]; then
        failed+=("$target")
        tail -n 60 "$build/$target.log"
        for artifact in "$build/artifacts/$target"-*; do
            [ -f "$artifact" ] && echo "input: $artifact" && od -An -tx1 "$artifact" | head -20
        done
        echo "fuzz.sh: $target failed" >&2
    else
        echo "$target: $(grep -E '^(Done|stat::number_of_executed_units)' "$build/$target.log" |
            tr '\n' ' ')"
    fi
done
[ "${#failed[@]}" -eq 0 ] || exit 1
echo "fuzz.sh: all targets ran ${seconds}s without a failure"
