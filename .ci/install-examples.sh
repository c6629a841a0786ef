#!/usr/bin/env bash
# Installs the tree into a fresh prefix and uses it the way another program
# would: builds the examples against the installed sfmt package (CMake and
# pkg-config), runs the parallel one on 1, 2 and 8 threads, and checks that
# the archive needs no C++ runtime and allocates nothing, and that the
# examples run on the shared library. The Debian packages have a step of
# their own (.ci/debian.sh).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

root=$ci_root
build=${TSUKURU_PKG_BUILD_DIR:-$root/build-pkg}
install_missing cmake g++ gcc clang binutils pkg-config

work=$(mktemp -d /tmp/tsukuru-install.XXXXXX)
cleanup() {
    rm -rf "$work"
}
trap cleanup EXIT
prefix=$work/prefix

step() {
    echo "==> $*"
}

step "build and install into $prefix"
ci_configure default "$build" -DTSUKURU_BUILD_TESTS=OFF -DTSUKURU_BUILD_BENCH=OFF
ci_build "$build"
version=$(ci_version "$build")
cmake --install "$build" --prefix "$prefix"

installed=(
    bin/tsukuru
    include/sfmt/SFMT.h
    include/sfmt/sfmt.hpp
    include/sfmt/sfmt_random.h
    lib/libsfmt.a
    lib/libsfmt.so
    lib/libsfmt.so.1
    lib/cmake/sfmt/sfmtConfig.cmake
    lib/cmake/sfmt/sfmtConfigVersion.cmake
    lib/cmake/sfmt/sfmtTargets.cmake
    lib/pkgconfig/sfmt.pc
    share/man/man6/tsukuru.6
    share/man/man3/sfmt.3
    share/man/man3/sfmt_fill64.3
    share/doc/tsukuru/LICENSE
)
for file in "${installed[@]}"; do
    [[ -f $prefix/$file ]] || fail "not installed: $file"
done
# No generic name at the top of the include directory.
[[ ! -e $prefix/include/SFMT.h ]] || fail "SFMT.h is installed at the top of include/"

step "the archive references no C++ runtime symbol"
# Undefined symbols that no member of the archive defines come from outside;
# each of them must be a plain C library name.
nm --defined-only "$prefix/lib/libsfmt.a" | awk 'NF == 3 { print $3 }' | sort -u >"$work/defined"
nm --undefined-only "$prefix/lib/libsfmt.a" | awk 'NF == 2 { print $2 }' | sort -u >"$work/undefined"
comm -23 "$work/undefined" "$work/defined" >"$work/external"
if grep -E '^(_Z|__cxa_|__gxx_|_Unwind_)' "$work/external"; then
    fail "libsfmt.a needs the C++ runtime for the symbols above"
fi
# Nor does it allocate: not even the jumps, whose work space is the stack.
if grep -E '^(malloc|calloc|realloc|free|aligned_alloc|posix_memalign|memalign)$' "$work/external"; then
    fail "libsfmt.a allocates memory through the functions above"
fi

id_string='SFMT-19937:122-18-1-11-1:dfffffef-ddfecb7f-bffaffff-bffffff6'

# build_example <name> <language> <source dir> <sfmt_DIR expected>
#               [<prefix path>]: configures and builds one example against
# the installed package, found in <prefix path> or, without one, where CMake
# looks by itself; warnings are errors.
build_example() {
    local name=$1 language=$2 source=$3 expected_dir=$4 package_prefix=${5:-}
    cmake -S "$source" -B "$work/$name" -DCMAKE_BUILD_TYPE=Release \
        ${package_prefix:+"-DCMAKE_PREFIX_PATH=$package_prefix"} "-DCMAKE_${language}_FLAGS=-Werror"
    local found
    found=$(sed -n 's/^sfmt_DIR:PATH=//p' "$work/$name/CMakeCache.txt")
    [[ $found == "$expected_dir" ]] || fail "$name found sfmt in '$found', not in $expected_dir"
    cmake --build "$work/$name" --verbose >"$work/$name.log" 2>&1 || {
        cat "$work/$name.log"
        fail "$name does not build"
    }
}

# build_c_with_pkg_config <output> [flag...]: the C example built by cc (or
# $CC) alone, with the flags of whichever sfmt.pc pkg-config finds, and any
# given after.
build_c_with_pkg_config() {
    local output=$1
    shift
    # shellcheck disable=SC2046 # the flags are meant to split into words
    "${CC:-cc}" -std=c99 -Wall -Wextra -Wpedantic -Werror -o "$output" "$root/examples/c/main.c" \
        $(pkg-config --cflags --libs sfmt) "$@"
}

# same_for_any_thread_count <program>: runs it with 1, 2 and 8 threads; the
# output (in $work/<name>-1.out) must not change. Bad thread counts end
# with status 2.
same_for_any_thread_count() {
    local program=$1 name
    name=$(basename "$1")
    "$program" 1 | tee "$work/$name-1.out"
    for threads in 2 8; do
        "$program" "$threads" >"$work/$name-$threads.out"
        cmp "$work/$name-1.out" "$work/$name-$threads.out" ||
            fail "$name prints another result with $threads threads"
    done
    # A thread count that is not plain digits in range is refused, not read
    # in part or wrapped around.
    local bad status
    for bad in 0 1x ' 3' -2 4294967298; do
        status=0
        "$program" "$bad" >/dev/null 2>&1 || status=$?
        [ "$status" -eq 2 ] || fail "$name takes '$bad' threads (status $status)"
    done
    status=0
    "$program" 1 2 >/dev/null 2>&1 || status=$?
    [ "$status" -eq 2 ] || fail "$name takes two arguments (status $status)"
    "$program" --help | grep -q "^usage: $name \[THREADS\]" || fail "$name --help gives no usage"
    ci_fails_on_a_full_disk "$program" 2
}

step "C example with CMake, C only"
build_example example-c C "$root/examples/c" "$prefix/lib/cmake/sfmt" "$prefix"
# sfmt::sfmt is the shared library where it is installed; the program finds
# it through its run path.
grep -q 'Shared library: \[libsfmt\.so\.1\]' <<<"$(readelf -d "$work/example-c/sfmt_example_c")" ||
    fail "the C example is not linked with libsfmt.so.1"
grep -q 'Building C object' "$work/example-c.log" || fail "the C example was not compiled as C"
grep -q 'Linking C executable' "$work/example-c.log" || fail "the C example was not linked as C"
"$work/example-c/sfmt_example_c" | tee "$work/example-c.out"
grep -qx "$id_string" "$work/example-c.out" || fail "the C example did not print the id string"
ci_fails_on_a_full_disk "$work/example-c/sfmt_example_c"

step "C++ example with CMake"
build_example example-cpp CXX "$root/examples/cpp" "$prefix/lib/cmake/sfmt" "$prefix"
"$work/example-cpp/sfmt_example_cpp" | tee "$work/example-cpp.out"
grep -q '^shuffled:' "$work/example-cpp.out" || fail "the C++ example did not shuffle"
ci_fails_on_a_full_disk "$work/example-cpp/sfmt_example_cpp"
# One engine per thread: the same result for any number of threads.
same_for_any_thread_count "$work/example-cpp/sfmt_example_threads"

step "parallel C++ example with CMake: one stream per work unit"
build_example example-parallel CXX "$root/examples/parallel" "$prefix/lib/cmake/sfmt" "$prefix"
same_for_any_thread_count "$work/example-parallel/sfmt_example_parallel"
grep -q '^pi is about 3\.14' "$work/sfmt_example_parallel-1.out" ||
    fail "the parallel example did not estimate pi"

step "C example with pkg-config and cc"
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
# As sfmt/README.md shows it for a prefix of one's own: with a run path to
# the prefix, where the loader does not look.
build_c_with_pkg_config "$work/example-c-pc" -Wl,-rpath,"$(pkg-config --variable=libdir sfmt)"
"$work/example-c-pc" >"$work/example-c-pc.out"
cmp "$work/example-c.out" "$work/example-c-pc.out" || fail "pkg-config build prints other values"
# Another compiler, the same values: nothing in the example is left to the
# compiler's choice (such as the order of a call's arguments).
CC=clang build_c_with_pkg_config "$work/example-c-clang" -Wl,-rpath,"$(pkg-config --variable=libdir sfmt)"
"$work/example-c-clang" >"$work/example-c-clang.out"
cmp "$work/example-c.out" "$work/example-c-clang.out" || fail "the clang build prints other values"
[[ $(pkg-config --modversion sfmt) == "$version" ]] || fail "sfmt.pc has the wrong version"
unset PKG_CONFIG_PATH

echo "install-examples: all checks passed"
