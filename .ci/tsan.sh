#!/usr/bin/env bash
# The multi-threaded generator test under ThreadSanitizer: one engine per
# thread must share nothing, so any report is a failure.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

install_missing g++ cmake make libgtest-dev

build=build-tsan
ci_configure tsan
ci_build "$build" sfmt_thread_tests
TSAN_OPTIONS="halt_on_error=1 exitcode=66" "$build/tests/sfmt/sfmt_thread_tests"
