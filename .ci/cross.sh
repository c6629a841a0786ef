#!/usr/bin/env bash
# The generator's tests cross-built for a big-endian machine (s390x), for
# AArch64 (the vector path on NEON, fused multiply-adds by default) and for
# 32-bit x86 (x87 arithmetic by default), run under qemu-user: the tests that
# depend on the path once on each path the library has, the others once, with
# the distributions' known answers, also from callers built with -O0 and
# -Ofast.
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
test_programs=(sfmt_path_tests sfmt_jump_tests sfmt_stream_tests sfmt_engine_tests sfmt_stop_tests
    sfmt_thread_tests sfmt_distribution_tests sfmt_answers_O0 sfmt_answers_Ofast)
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
    cmake --build "$build" -j "$jobs" --target "${test_programs[@]}"
    # The vector path must be among those tested: it is what runs on either
    # byte order wherever the compiler has vector extensions.
    # (The list is read whole first: grep -q stops reading at its match, and
    # under pipefail the writer's SIGPIPE would fail the pipe.)
    listed=$(ctest --test-dir "$build" -N -R '^sfmt_path_tests/vector$')
    if ! grep -q 'sfmt_path_tests/vector' <<<"$listed"; then
        echo "cross.sh: $triple has no vector path to test" >&2
        exit 1
    fi
    ctest --test-dir "$build" -L sfmt -LE performance_guard \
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
cmake --build "$build" -j "$jobs" --target "${test_programs[@]}"
listed=$(ctest --test-dir "$build" -N)
if grep -q '/vector$' <<<"$listed"; then
    echo "cross.sh: a scalar-only build still lists the vector path" >&2
    exit 1
fi
ctest --test-dir "$build" -L sfmt -LE performance_guard --output-on-failure -j "$jobs" \
    --no-tests=error

echo "cross.sh: the generator's tests passed on $targets and with the portable path alone"
