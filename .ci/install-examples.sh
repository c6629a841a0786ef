#!/usr/bin/env bash
# Installs the tree into a fresh prefix and uses it the way another program
# would: builds the examples against the installed sfmt package (CMake and
# pkg-config), runs the parallel one on 1, 2 and 8 threads, and checks that
# the archive needs no C++ runtime and allocates nothing. Then makes the
# Debian packages, checks their contents and runs lintian on them, installs
# both with dpkg, checks the manual pages and the game, builds the C example
# against the installed files alone, and removes the packages again.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

root=$ci_root
build=${TSUKURU_PKG_BUILD_DIR:-$root/build-pkg}
install_missing cmake g++ gcc binutils pkg-config dpkg dpkg-dev lintian man-db

work=$(mktemp -d /tmp/tsukuru-install.XXXXXX)
packages_installed=false
cleanup() {
    if $packages_installed; then
        ci_apt_get remove -y -q libsfmt-dev tsukuru >/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
prefix=$work/prefix

fail() {
    echo "install-examples: $*" >&2
    exit 1
}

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
    include/SFMT.h
    include/sfmt.hpp
    include/sfmt_random.h
    lib/libsfmt.a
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

# build_c_with_pkg_config <output>: the C example built by cc alone, with the
# flags of whichever sfmt.pc pkg-config finds.
build_c_with_pkg_config() {
    # shellcheck disable=SC2046 # the flags are meant to split into words
    cc -std=c99 -Wall -Wextra -Wpedantic -Werror -o "$1" "$root/examples/c/main.c" \
        $(pkg-config --cflags --libs sfmt)
}

# same_for_any_thread_count <program>: runs it with 1, 2 and 8 threads; the
# output (in $work/<name>-1.out) must not change.
same_for_any_thread_count() {
    local program=$1 name
    name=$(basename "$1")
    "$program" 1 | tee "$work/$name-1.out"
    for threads in 2 8; do
        "$program" "$threads" >"$work/$name-$threads.out"
        cmp "$work/$name-1.out" "$work/$name-$threads.out" ||
            fail "$name prints another result with $threads threads"
    done
}

step "C example with CMake, C only"
build_example example-c C "$root/examples/c" "$prefix/lib/cmake/sfmt" "$prefix"
grep -q 'Building C object' "$work/example-c.log" || fail "the C example was not compiled as C"
grep -q 'Linking C executable' "$work/example-c.log" || fail "the C example was not linked as C"
"$work/example-c/sfmt_example_c" | tee "$work/example-c.out"
grep -qx "$id_string" "$work/example-c.out" || fail "the C example did not print the id string"

step "C++ example with CMake"
build_example example-cpp CXX "$root/examples/cpp" "$prefix/lib/cmake/sfmt" "$prefix"
"$work/example-cpp/sfmt_example_cpp" | tee "$work/example-cpp.out"
grep -q '^shuffled:' "$work/example-cpp.out" || fail "the C++ example did not shuffle"
# One engine per thread: the same result for any number of threads.
same_for_any_thread_count "$work/example-cpp/sfmt_example_threads"

step "parallel C++ example with CMake: one stream per work unit"
build_example example-parallel CXX "$root/examples/parallel" "$prefix/lib/cmake/sfmt" "$prefix"
same_for_any_thread_count "$work/example-parallel/sfmt_example_parallel"
grep -q '^pi is about 3\.14' "$work/sfmt_example_parallel-1.out" ||
    fail "the parallel example did not estimate pi"

step "C example with pkg-config and cc"
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
build_c_with_pkg_config "$work/example-c-pc"
"$work/example-c-pc" >"$work/example-c-pc.out"
cmp "$work/example-c.out" "$work/example-c-pc.out" || fail "pkg-config build prints other values"
[[ $(pkg-config --modversion sfmt) == "$version" ]] || fail "sfmt.pc has the wrong version"
unset PKG_CONFIG_PATH

step "Debian packages"
(cd "$root" && cmake --workflow --preset debian)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
game_deb=$root/build-debian/tsukuru_${version}_${arch}.deb
dev_deb=$root/build-debian/libsfmt-dev_${version}_${arch}.deb

# expect_contents <deb> <file or link>...: the package holds exactly these
# files and links (directories aside).
expect_contents() {
    local deb=$1
    shift
    dpkg-deb -I "$deb"
    dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$work/contents"
    printf './%s\n' "$@" | sort >"$work/expected"
    diff -u "$work/expected" "$work/contents" || fail "$(basename "$deb") holds other files"
}
expect_contents "$game_deb" \
    usr/games/tsukuru \
    usr/share/man/man6/tsukuru.6.gz \
    usr/share/doc/tsukuru/copyright \
    usr/share/doc/tsukuru/changelog.gz
operation_pages=()
for operation in generator_seed generator_seed_array generator_next32 generator_next64 \
    generator_fill32 generator_fill64 generator_next_double generator_next_float \
    generator_advance generator_advance_streams generator_save generator_load seed seed_array \
    next32 next64 fill32 fill64 \
    next_double next_float id_string min_size32 min_size64; do
    operation_pages+=("usr/share/man/man3/sfmt_$operation.3.gz")
done
expect_contents "$dev_deb" \
    usr/include/SFMT.h \
    usr/include/sfmt.hpp \
    usr/include/sfmt_random.h \
    "usr/lib/$multiarch/libsfmt.a" \
    "usr/lib/$multiarch/cmake/sfmt/sfmtConfig.cmake" \
    "usr/lib/$multiarch/cmake/sfmt/sfmtConfigVersion.cmake" \
    "usr/lib/$multiarch/cmake/sfmt/sfmtTargets.cmake" \
    "usr/lib/$multiarch/cmake/sfmt/sfmtTargets-release.cmake" \
    "usr/lib/$multiarch/pkgconfig/sfmt.pc" \
    usr/share/man/man3/sfmt.3.gz \
    "${operation_pages[@]}" \
    usr/share/doc/libsfmt-dev/copyright \
    usr/share/doc/libsfmt-dev/changelog.gz
[[ $(dpkg-deb -f "$game_deb" Section) == games ]] || fail "tsukuru is not in section games"
[[ $(dpkg-deb -f "$dev_deb" Section) == libdevel ]] || fail "libsfmt-dev is not in section libdevel"

step "lintian: no error, no warning"
lintian --display-info --fail-on error,warning "$game_deb" "$dev_deb" ||
    fail "lintian reports errors or warnings"

step "install both packages"
# The packages are the machine's while they are installed: no other step
# that installs them runs meanwhile.
ci_hold_machine_lock
packages_installed=true
ci_apt_get install -y -q "$game_deb" "$dev_deb"
[[ -x /usr/games/tsukuru ]] || fail "/usr/games/tsukuru is not installed"
for page in tsukuru "3 sfmt" sfmt_fill32; do
    # shellcheck disable=SC2086 # "3 sfmt" is a section and a name
    found=$(man -w $page) || fail "man finds no page for '$page'"
    echo "man -w $page: $found"
done
[[ $(man -w tsukuru) == /usr/share/man/man6/tsukuru.6.gz ]] || fail "tsukuru(6) is not Debian's"
[[ $(man -w 3 sfmt) == /usr/share/man/man3/sfmt.3.gz ]] || fail "sfmt(3) is not Debian's"

step "the installed game, without a terminal"
# No controlling terminal: the first status (UTF-8 in the C locale), then
# status 1 and one line on standard error.
status=0
LC_ALL=C setsid -w /usr/games/tsukuru </dev/null >"$work/game.out" 2>"$work/game.err" || status=$?
cat "$work/game.out" "$work/game.err"
[[ $status == 1 ]] || fail "the installed game ended with status $status, not 1"
grep -q '^進み具合:0 残り時間:20時間 EXパワー:7$' "$work/game.out" ||
    fail "the installed game did not show the first status"
grep -q '^tsukuru: cannot read a key: ' "$work/game.err" || fail "no message on the failed read"

step "C example against the installed packages alone"
unset PKG_CONFIG_PATH CMAKE_PREFIX_PATH
[[ $(pkg-config --variable=pcfiledir sfmt) == /usr/lib/$multiarch/pkgconfig ]] ||
    fail "pkg-config finds sfmt.pc elsewhere"
build_c_with_pkg_config "$work/example-c-deb-pc"
"$work/example-c-deb-pc" >"$work/example-c-deb-pc.out"
cmp "$work/example-c.out" "$work/example-c-deb-pc.out" ||
    fail "the packaged library prints other values (pkg-config)"
build_example example-c-deb C "$root/examples/c" "/usr/lib/$multiarch/cmake/sfmt"
"$work/example-c-deb/sfmt_example_c" >"$work/example-c-deb.out"
cmp "$work/example-c.out" "$work/example-c-deb.out" ||
    fail "the packaged library prints other values (find_package)"

step "remove both packages"
ci_apt_get remove -y -q libsfmt-dev tsukuru
packages_installed=false
[[ ! -e /usr/games/tsukuru && ! -e /usr/include/SFMT.h ]] || fail "files left after removal"

echo "install-examples: all checks passed"
