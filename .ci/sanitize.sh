#!/usr/bin/env bash
# The whole suite, benchmark included, under AddressSanitizer and
# UndefinedBehaviorSanitizer with warnings as errors (the sanitize preset),
# with every tool the tests use installed.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

install_missing g++ cmake make libgtest-dev libbenchmark-dev faketime locales pkg-config python3

ci_configure sanitize
ci_build build-sanitize
ctest --preset sanitize -j "$ci_jobs"
