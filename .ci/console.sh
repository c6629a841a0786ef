#!/usr/bin/env bash
# The console's tests with everything they can use present: libfaketime for
# the whole game and the clock edges, the locales sources so that a
# Shift_JIS locale can be built (else those tests skip). Idempotent; in the
# sanitizer build, which .ci/run has built already.
set -euo pipefail
cd "$(dirname "$0")/.."

source .ci/packages.sh
install_missing g++ cmake make libgtest-dev faketime locales

build=build-sanitize
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$(nproc)" --target terminal_test console_posix_test \
    console_codecs_test
# No skipped test is acceptable here: every tool the tests need is installed.
for test in tests/terminal/terminal_test tests/console/console_posix_test \
    tests/console/console_codecs_test; do
    output=$("$build/$test" 2>&1) || { echo "$output"; exit 1; }
    if grep -q '^\[  SKIPPED \]' <<<"$output"; then
        echo "$output" | grep '^\[  SKIPPED \]'
        echo "$test: a test was skipped"
        exit 1
    fi
    echo "$output" | tail -1
done

