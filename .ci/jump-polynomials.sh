#!/usr/bin/env bash
# The jump constants in sfmt/src/generated/jump_polynomials.h must be what
# the tool that made them writes today: builds tools/sfmt_jump_polynomials, runs it (a few
# seconds: it finds the minimal polynomial from the generator's output and
# checks it) and fails if its output differs from the checked-in file.
# Builds in the bench preset's tree, which the bench step has already built.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-bench

source .ci/packages.sh
install_missing g++ cmake make

cmake --preset bench
cmake --build --preset bench -j "$(nproc)" --target sfmt_jump_polynomials
"$build/tools/sfmt_jump_polynomials" >"$build/jump_polynomials.h"
if ! cmp -s "$build/jump_polynomials.h" sfmt/src/generated/jump_polynomials.h; then
    diff -u sfmt/src/generated/jump_polynomials.h "$build/jump_polynomials.h" | head -40 || true
    echo "jump-polynomials: sfmt/src/generated/jump_polynomials.h is not what tools/sfmt_jump_polynomials writes" >&2
    echo "  (regenerate it: $build/tools/sfmt_jump_polynomials > sfmt/src/generated/jump_polynomials.h)" >&2
    exit 1
fi
echo "jump-polynomials: sfmt/src/generated/jump_polynomials.h is current"
