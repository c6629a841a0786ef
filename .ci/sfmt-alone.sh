#!/usr/bin/env bash
# sfmt/ builds on its own: a consumer project (.ci/sfmt-alone) adds only
# the library's directory, once with add_subdirectory and once by
# FetchContent of this tree's commit, and its programs print the
# generator's first output; then the library alone is configured, built
# and installed as a project of its own (cmake -S sfmt).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

root=$ci_root
build=$root/build-sfmt-alone
jobs=$ci_jobs

install_missing cmake g++ gcc git g++-i686-linux-gnu util-linux

rm -rf "$build"
version=$(sed -n 's/^#define SFMT_VERSION_\(MAJOR\|MINOR\|PATCH\) \([0-9]*\)$/\2/p' \
    "$root/sfmt/include/SFMT.h" | paste -sd.)
expected="$version 3291987582"

# check <program>: it prints the version and the first output.
check() {
    local got
    got=$("$1")
    [[ $got == "$expected" ]] || fail "$1 printed '$got', not '$expected'"
    echo "$1: $got"
}

echo "==> add_subdirectory(sfmt)"
cmake -S "$root/.ci/sfmt-alone" -B "$build/subdirectory" -DSFMT_FROM=subdirectory \
    "-DSFMT_SOURCE=$root/sfmt" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build/subdirectory" -j "$jobs"
check "$build/subdirectory/consumer_c"
check "$build/subdirectory/consumer_cpp"

echo "==> FetchContent of the tree at $(git -C "$root" rev-parse --short HEAD)"
cmake -S "$root/.ci/sfmt-alone" -B "$build/fetch" -DSFMT_FROM=fetch "-DSFMT_SOURCE=$root" \
    "-DSFMT_TAG=$(git -C "$root" rev-parse HEAD)" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build/fetch" -j "$jobs"
check "$build/fetch/consumer_c"
check "$build/fetch/consumer_cpp"

echo "==> the library as a project of its own"
cmake -S "$root/sfmt" -B "$build/alone" -DCMAKE_BUILD_TYPE=Release -DSFMT_WERROR=ON
cmake --build "$build/alone" -j "$jobs"
cmake --install "$build/alone" --prefix "$build/prefix"
for file in include/sfmt/SFMT.h lib/libsfmt.a lib/libsfmt.so.1 lib/cmake/sfmt/sfmtConfig.cmake \
    lib/pkgconfig/sfmt.pc share/man/man3/sfmt.3; do
    [[ -e $build/prefix/$file ]] || fail "the library alone did not install $file"
done
echo "==> the compiled paths follow the compiler's target, not the machine's uname"
# lane_paths <build dir>: the SFMT_LANE_PATHS that the library's sources get.
lane_paths() {
    grep -o 'SFMT_LANE_PATHS=[0-9]' "$1/compile_commands.json" | sort -u
}
# configure <build dir> [command...]: cmake -S sfmt run by the command.
configure() {
    local dir=$1
    shift
    "$@" cmake -S "$root/sfmt" -B "$build/$dir" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
}
configure x86-64 env
configure x86-64-as-i686 setarch linux32
configure i686 env CC=i686-linux-gnu-gcc CXX=i686-linux-gnu-g++
configure i686-as-i686 setarch linux32 env CC=i686-linux-gnu-gcc CXX=i686-linux-gnu-g++
[[ $(lane_paths "$build/x86-64") == SFMT_LANE_PATHS=2 ]] ||
    fail "the x86-64 library is built with $(lane_paths "$build/x86-64"), not both vector paths"
[[ $(lane_paths "$build/x86-64-as-i686") == SFMT_LANE_PATHS=2 ]] ||
    fail "under a 32-bit personality the x86-64 library loses a path"
for dir in i686 i686-as-i686; do
    [[ $(lane_paths "$build/$dir") == SFMT_LANE_PATHS=1 ]] ||
        fail "the i686 library ($dir) is built with $(lane_paths "$build/$dir"), not the 128-bit path alone"
done
grep -q -- '-mfpmath=sse' "$build/i686/compile_commands.json" ||
    fail "the i686 library computes its real numbers without SSE2"

echo "==> the shared library built with fast-math flags"
# Its users' arithmetic stays as it was: loading it flushes no subnormal to
# zero, whatever CXXFLAGS and LDFLAGS it was built with.
CXXFLAGS="-O2 -ffast-math" LDFLAGS="-Ofast -ffast-math" cmake -S "$root/sfmt" -B "$build/fast-math" \
    -DCMAKE_BUILD_TYPE=Release -DSFMT_BUILD_SHARED=ON
cmake --build "$build/fast-math" -j "$jobs" --target sfmt_shared
cat >"$build/fast-math/subnormal.c" <<'PROGRAM'
#include <SFMT.h>
#include <stdio.h>
int main(void) {
    volatile double tiny = 2e-310;
    const double half = tiny * 0.5;
    printf("%s\n", sfmt_id_string());
    return half != 0 ? 0 : 1;
}
PROGRAM
gcc -I "$root/sfmt/include" "$build/fast-math/subnormal.c" -L "$build/fast-math" -lsfmt \
    -o "$build/fast-math/subnormal"
LD_LIBRARY_PATH="$build/fast-math" "$build/fast-math/subnormal" >/dev/null ||
    fail "a program linked with the fast-math build of libsfmt.so flushes subnormal numbers to zero"
echo "sfmt-alone: all checks passed"
