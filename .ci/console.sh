#!/usr/bin/env bash
# The console's tests with everything they can use present: libfaketime for
# the whole game and the clock edges, the locales sources so that a
# Shift_JIS locale can be built (else those tests skip). None may skip here.
# Built as the sanitize preset builds, in a tree of its own; then once more
# with the waits made by select, as on macOS, whose poll takes no terminal.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

install_missing g++ cmake make libgtest-dev faketime locales

# run_console_tests BUILD_DIR: builds and runs them; no skipped test is
# acceptable here, since every tool the tests need is installed.
run_console_tests() {
    local build=$1
    ci_build "$build" terminal_test terminal_start_and_end_test terminal_suspension_test \
        console_posix_test console_codecs_test
    for test in tests/terminal/terminal_test tests/terminal/terminal_start_and_end_test \
        tests/terminal/terminal_suspension_test tests/console/console_posix_test \
        tests/console/console_codecs_test; do
        output=$("$build/$test" 2>&1) || { echo "$output"; exit 1; }
        if grep -q '^\[  SKIPPED \]' <<<"$output"; then
            echo "$output" | grep '^\[  SKIPPED \]'
            echo "$test: a test was skipped"
            exit 1
        fi
        echo "$output" | tail -1
    done
}

ci_configure sanitize build-console >/dev/null
run_console_tests build-console

echo "== the waits by select"
ci_configure sanitize build-console-select -DCMAKE_CXX_FLAGS=-DTSUKURU_WAIT_WITH_SELECT >/dev/null
run_console_tests build-console-select
