#!/usr/bin/env bash
# The multi-threaded generator test under ThreadSanitizer: one engine per
# thread must share nothing, so any report is a failure.
set -euo pipefail
cd "$(dirname "$0")/.."

source .ci/packages.sh
install_missing g++ cmake make libgtest-dev

build=build-ci-tsan
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTSUKURU_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -Werror" -DCMAKE_C_FLAGS="-fsanitize=thread" \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
cmake --build "$build" -j "$(nproc)" --target sfmt_thread_tests
TSAN_OPTIONS="halt_on_error=1 exitcode=66" "$build/tests/sfmt/sfmt_thread_tests"
