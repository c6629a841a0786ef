#!/usr/bin/env bash
# Runs every unit-test executable under Valgrind's memcheck: any invalid read
# or write, use of an uninitialised value, bad free, or definite, indirect or
# possible leak fails the check.
#
# The pseudo-terminal tests (terminal_test) also take the game they start in
# the terminal under memcheck, so the real program with its POSIX console is
# checked too. Children of the other tests run outside memcheck: they are
# timed, run under faketime or end on purpose (assertion stops), and memcheck
# would change what they are tested for.
#   VALGRIND_BUILD  build directory (default build-valgrind)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${VALGRIND_BUILD:-build-valgrind}

source .ci/packages.sh
install_missing valgrind g++ cmake make libgtest-dev

# Debug: no optimisation, so that reports point at source lines and none
# comes from code the compiler has rearranged.
cmake --preset valgrind -B "$build"
cmake --build "$build" -j "$(nproc)"

# The test executables, as CTest lists them (each one once): the programs
# this build made, not the tools that some tests run (cmake -P scripts).
build_dir=$(cd "$build" && pwd)
mapfile -t executables < <(ctest --test-dir "$build" --show-only=json-v1 |
    awk '/"command"/ { getline; getline; print }' | grep -Eo '"/[^"]+"' | tr -d '"' |
    grep -F "$build_dir/" | sort -u)
[ "${#executables[@]}" -gt 0 ] || {
    echo "valgrind.sh: CTest lists no test executable in $build" >&2
    exit 1
}

failed=0
for exe in "${executables[@]}"; do
    echo "== memcheck: $exe"
    log=$exe.memcheck.log
    rm -f "$log".*
    children=(--trace-children=no)
    if [ "$(basename "$exe")" = terminal_test ]; then
        # Only the programs of this build; system tools run as they are.
        children=(--trace-children=yes --trace-children-skip='/usr/*,/bin/*,/sbin/*')
    fi
    status=0
    # %p: one log per process, children included.
    valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
        --errors-for-leak-kinds=definite,indirect,possible --track-origins=yes \
        "${children[@]}" --log-file="$log.%p" "$exe" --gtest_brief=1 || status=$?
    # A child's error counts even when its test did not notice it (a process
    # that went on into an exec has no summary of its own).
    dirty=$(grep -l 'ERROR SUMMARY: [1-9]' "$log".* || true)
    if [ "$status" -ne 0 ] || [ -n "$dirty" ]; then
        [ -z "$dirty" ] || cat $dirty
        echo "valgrind.sh: $exe failed under memcheck (status $status)" >&2
        failed=1
    fi
done
[ $failed -eq 0 ] && echo "valgrind.sh: ${#executables[@]} test executables clean under memcheck"
exit $failed
