#!/usr/bin/env bash
# Runs every unit-test executable under Valgrind's memcheck: any invalid read
# or write, use of an uninitialised value, bad free, or definite, indirect or
# possible leak fails the check. The executables run side by side, each split
# into shards of its tests (GoogleTest's GTEST_TOTAL_SHARDS), so that the
# largest does not run alone at the end.
#
# The pseudo-terminal tests (terminal_test) also take the game they start in
# the terminal under memcheck, so the real program with its POSIX console is
# checked too. Children of the other tests run outside memcheck: they are
# timed, run under faketime or end on purpose (assertion stops), and memcheck
# would change what they are tested for.
#   VALGRIND_BUILD   build directory (default build-valgrind)
#   VALGRIND_SHARDS  shards per executable (default: this step's job count)
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=${VALGRIND_BUILD:-build-valgrind}
shards=${VALGRIND_SHARDS:-$ci_jobs}
if ! [[ $shards =~ ^[1-9][0-9]*$ ]]; then
    echo "valgrind: VALGRIND_SHARDS must be a whole number of at least 1, not '$shards'" >&2
    exit 2
fi

install_missing valgrind g++ cmake make libgtest-dev python3

# Debug: no optimisation, so that reports point at source lines and none
# comes from code the compiler has rearranged.
ci_configure valgrind "$build"
ci_build "$build"

# The GoogleTest executables, as CTest lists them (each one once): the
# programs this build made, not the tools that some tests run (cmake -P
# scripts), nor the programs whose tests are not GoogleTest's.
build_dir=$(cd "$build" && pwd)
mapfile -t executables < <(ctest --test-dir "$build" --show-only=json-v1 | python3 -c '
import json, sys
build = sys.argv[1] + "/"
found = set()
for test in json.load(sys.stdin)["tests"]:
    command = test.get("command") or []
    if command and command[0].startswith(build) and any(
            argument.startswith("--gtest_filter=") for argument in command[1:]):
        found.add(command[0])
print("\n".join(sorted(found)))
' "$build_dir")
[ "${#executables[@]}" -gt 0 ] && [ -n "${executables[0]}" ] || {
    echo "valgrind.sh: CTest lists no test executable in $build" >&2
    exit 1
}

# memcheck EXECUTABLE SHARD [ORIGINS]: one shard of the executable's tests
# under memcheck; its logs in EXECUTABLE.memcheck.SHARD.*, its verdict in
# EXECUTABLE.memcheck.SHARD.status (0 when clean). ORIGINS yes also tracks
# where each uninitialised value came from: the same errors are found, at
# about half the speed, so only a shard that failed runs again so, for its
# report.
memcheck() {
    local exe=$1 shard=$2 origins=${3:-no}
    local log=$exe.memcheck.$shard
    local children=(--trace-children=no)
    if [ "$(basename "$exe")" = terminal_test ]; then
        # Only the programs of this build; system tools run as they are.
        children=(--trace-children=yes --trace-children-skip='/usr/*,/bin/*,/sbin/*')
    fi
    local status=0
    # %p: one log per process, children included.
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard \
        valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
        --errors-for-leak-kinds=definite,indirect,possible --track-origins="$origins" \
        "${children[@]}" --log-file="$log.log.%p" "$exe" --gtest_brief=1 \
        >"$log.out" 2>&1 || status=$?
    # A child's error counts even when its test did not notice it (a process
    # that went on into an exec has no summary of its own).
    if [ "$status" -eq 0 ] && grep -q 'ERROR SUMMARY: [1-9]' "$log".log.*; then
        status=99
    fi
    echo "$status" >"$log.status"
}
export -f memcheck
export shards

echo "== memcheck: ${#executables[@]} executables in $shards shards each, $ci_jobs at a time"
for exe in "${executables[@]}"; do
    rm -f "$exe".memcheck.*
done
for exe in "${executables[@]}"; do
    for ((shard = 0; shard < shards; shard++)); do
        printf '%s\0%s\0' "$exe" "$shard"
    done
done | xargs -0 -n 2 -P "$ci_jobs" bash -c 'memcheck "$@"' memcheck
# A failed shard again with the origins of its uninitialised values, in
# place of its first logs.
for exe in "${executables[@]}"; do
    for ((shard = 0; shard < shards; shard++)); do
        log=$exe.memcheck.$shard
        if [ "$(cat "$log.status" 2>/dev/null)" != 0 ]; then
            rm -f "$log".log.*
            memcheck "$exe" "$shard" yes
        fi
    done
done

failed=0
for exe in "${executables[@]}"; do
    exe_failed=0
    for ((shard = 0; shard < shards; shard++)); do
        log=$exe.memcheck.$shard
        status=$(cat "$log.status" 2>/dev/null || echo "no status")
        if [ "$status" != 0 ]; then
            echo "== memcheck: $exe, shard $shard of $shards (status $status)"
            cat "$log.out"
            { grep -l 'ERROR SUMMARY: [1-9]' "$log".log.* || true; } | xargs -r cat
            echo "valgrind.sh: $exe failed under memcheck (status $status)" >&2
            exe_failed=1
            failed=1
        fi
    done
    [ "$exe_failed" -eq 1 ] ||
        echo "memcheck: $exe: $(cat "$exe".memcheck.*.out | grep '^\[  PASSED  \]' |
            awk '{ n += $4 } END { print n + 0 }') tests clean"
done
[ $failed -eq 0 ] && echo "valgrind.sh: ${#executables[@]} test executables clean under memcheck"
exit $failed
