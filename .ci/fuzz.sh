#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ in a fresh directory and runs each one
# for a fixed time from its seed corpus; fails on the first crash, sanitizer
# report, broken property or hang.
#   FUZZ_SECONDS   time per target (default 60)
#   FUZZ_BUILD     build directory, removed first (default build-fuzz-ci)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
build=${FUZZ_BUILD:-build-fuzz-ci}
targets=(fuzz_sfmt fuzz_key_decoder fuzz_turns)

source .ci/packages.sh
install_missing clang libfuzzer-14-dev cmake make

rm -rf "$build"
cmake --preset fuzz -B "$build"
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

# New inputs go to a scratch corpus; the seeds in fuzz/corpus stay as they are.
# A crashing input is kept in $build/artifacts for the log and for replay:
#   $build/fuzz/<target> $build/artifacts/<target>-crash-...
mkdir -p "$build/artifacts"
for target in "${targets[@]}"; do
    echo "== $target for ${seconds}s"
    mkdir -p "$build/corpus/$target"
    if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$target-" \
        "$build/corpus/$target" "fuzz/corpus/$target" >"$build/$target.log" 2>&1; then
        tail -n 60 "$build/$target.log"
        for artifact in "$build/artifacts/$target"-*; do
            [ -f "$artifact" ] && echo "input: $artifact" && od -An -tx1 "$artifact" | head -20
        done
        echo "fuzz.sh: $target failed" >&2
        exit 1
    fi
    grep -E '^(Done|stat::number_of_executed_units)' "$build/$target.log" || true
done
echo "fuzz.sh: all targets ran ${seconds}s without a failure"
