#!/usr/bin/env bash
# The generator's tests cross-built for a big-endian machine (s390x), for
# AArch64 (the vector path on NEON, fused multiply-adds by default) and for
# 32-bit x86 (x87 arithmetic by default), run under qemu-user: every test
# program of tests/sfmt on the library's own choice and again on each path it
# has, with the distributions' known answers, also from callers built with
# -O0 and -Ofast.
# GoogleTest is built from Debian's sources, as for the Windows build. Then
# the same tests here with the portable path alone. Only the generator's test
# targets are built, so that the step stays short.
#   CROSS_TARGETS  triples to run (default "s390x-linux-gnu aarch64-linux-gnu
#                  i686-linux-gnu")
set -euo pipefail
cd "$(dirname "$0")/.."

targets=${CROSS_TARGETS:-s390x-linux-gnu aarch64-linux-gnu i686-linux-gnu}
packages=(cmake make googletest qemu-user)
for triple in $targets; do
    packages+=("g++-$triple")
done
source .ci/packages.sh
install_missing "${packages[@]}"

jobs=$(nproc)
for triple in $targets; do
    build="build-cross-${triple%%-*}"
    echo "== $triple"
    mkdir -p "$build"
    cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="cmake/toolchain-$triple.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DTSUKURU_GTEST_SOURCE_DIR=/usr/src/googletest \
        -DTSUKURU_BUILD_BENCH=OFF >"$build/configure.log" || {
        cat "$build/configure.log"
        exit 1
    }
    cmake --build "$build" -j "$jobs" --target sfmt_tests sfmt_stop_tests sfmt_thread_tests \
        sfmt_distribution_tests sfmt_answers_O0 sfmt_answers_Ofast sfmt_period_tests \
        sfmt_seeding_tests sfmt_engine_rules_tests
    # The vector path must be among those tested: it is what runs on either
    # byte order wherever the compiler has vector extensions. (grep reads the
    # whole list: with -q it could stop early and fail the pipe under
    # pipefail.)
    if ! ctest --test-dir "$build" -N -R '^sfmt_tests/vector$' | grep 'sfmt_tests/vector' >/dev/null; then
        echo "cross.sh: $triple has no vector path to test" >&2
        exit 1
    fi
    ctest --test-dir "$build" \
        -R '^sfmt_((tests|stop_tests|thread_tests|distribution_tests|period_tests|seeding_tests|engine_rules_tests)(/|$)|answers_with_caller_flags_)' \
        --output-on-failure -j "$jobs" --no-tests=error
done
# And here, the library as compilers without vector extensions (MSVC) build
# it: the portable path alone, with no vector code compiled in.
build=build-cross-scalar-only
echo "== portable path only (SFMT_PATH=scalar)"
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DSFMT_PATH=scalar -DTSUKURU_BUILD_BENCH=OFF \
    >"$build/configure.log" || {
    cat "$build/configure.log"
    exit 1
}
cmake --build "$build" -j "$jobs" --target sfmt_tests sfmt_stop_tests sfmt_thread_tests \
    sfmt_distribution_tests
if ctest --test-dir "$build" -N | grep '/vector$' >/dev/null; then
    echo "cross.sh: a scalar-only build still lists the vector path" >&2
    exit 1
fi
ctest --test-dir "$build" -R '/scalar$' --output-on-failure -j "$jobs" --no-tests=error

echo "cross.sh: the generator's tests passed on $targets and with the portable path alone"
