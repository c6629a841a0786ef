#!/usr/bin/env bash
# The console's tests with everything they can use present: libfaketime for
# the whole game and the clock edges, the locales sources so that a
# Shift_JIS locale can be built (else those tests skip). None may skip here.
# Built as the sanitize preset builds, in a tree of its own.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

install_missing g++ cmake make libgtest-dev faketime locales

build=build-console
ci_configure sanitize "$build" >/dev/null
ci_build "$build" terminal_test terminal_start_and_end_test terminal_suspension_test \
    console_posix_test console_codecs_test
# No skipped test is acceptable here: every tool the tests need is installed.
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
