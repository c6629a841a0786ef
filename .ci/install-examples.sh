#!/usr/bin/env bash
# Installs the tree into a fresh prefix and uses it the way another program
# would: builds both examples against the installed sfmt package (CMake and
# pkg-config), checks that the archive needs no C++ runtime, then builds the
# Debian package and checks its contents, and builds the C example once more
# against the package's files.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TSUKURU_PKG_BUILD_DIR:-$root/build-pkg}

source "$root/.ci/packages.sh"
install_missing cmake g++ gcc binutils pkg-config dpkg

work=$(mktemp -d /tmp/tsukuru-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() {
    echo "install-examples: $*" >&2
    exit 1
}

step() {
    echo "==> $*"
}

step "build and install into $prefix"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTSUKURU_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)"
cmake --install "$build" --prefix "$prefix"

installed=(
    bin/tsukuru
    include/SFMT.h
    include/sfmt.hpp
    lib/libsfmt.a
    lib/cmake/sfmt/sfmtConfig.cmake
    lib/cmake/sfmt/sfmtConfigVersion.cmake
    lib/cmake/sfmt/sfmtTargets.cmake
    lib/pkgconfig/sfmt.pc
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

id_string='SFMT-19937:122-18-1-11-1:dfffffef-ddfecb7f-bffaffff-bffffff6'

# build_example <name> <language> <source dir> <prefix>: configures and builds
# one example against the package installed in <prefix>; warnings are errors.
build_example() {
    local name=$1 language=$2 source=$3 package_prefix=$4
    cmake -S "$source" -B "$work/$name" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_PREFIX_PATH="$package_prefix" "-DCMAKE_${language}_FLAGS=-Werror"
    local found
    found=$(sed -n 's/^sfmt_DIR:PATH=//p' "$work/$name/CMakeCache.txt")
    [[ $found == "$package_prefix"/* ]] || fail "$name found sfmt in '$found', not in $package_prefix"
    cmake --build "$work/$name" --verbose >"$work/$name.log" 2>&1 || {
        cat "$work/$name.log"
        fail "$name does not build"
    }
}

step "C example with CMake, C only"
build_example example-c C "$root/examples/c" "$prefix"
grep -q 'Building C object' "$work/example-c.log" || fail "the C example was not compiled as C"
grep -q 'Linking C executable' "$work/example-c.log" || fail "the C example was not linked as C"
"$work/example-c/sfmt_example_c" | tee "$work/example-c.out"
grep -qx "$id_string" "$work/example-c.out" || fail "the C example did not print the id string"

step "C++ example with CMake"
build_example example-cpp CXX "$root/examples/cpp" "$prefix"
"$work/example-cpp/sfmt_example_cpp" | tee "$work/example-cpp.out"
grep -q '^shuffled:' "$work/example-cpp.out" || fail "the C++ example did not shuffle"
# One engine per thread: the same result for any number of threads.
"$work/example-cpp/sfmt_example_threads" 1 | tee "$work/example-threads-1.out"
for threads in 2 8; do
    "$work/example-cpp/sfmt_example_threads" "$threads" >"$work/example-threads.out"
    cmp "$work/example-threads-1.out" "$work/example-threads.out" ||
        fail "the threads example prints another result with $threads threads"
done

step "C example with pkg-config and cc"
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
# shellcheck disable=SC2046 # the flags are meant to split into words
cc -std=c99 -Wall -Wextra -Wpedantic -Werror -o "$work/example-c-pc" "$root/examples/c/main.c" \
    $(pkg-config --cflags --libs sfmt)
"$work/example-c-pc" >"$work/example-c-pc.out"
cmp "$work/example-c.out" "$work/example-c-pc.out" || fail "pkg-config build prints other values"
[[ $(pkg-config --modversion sfmt) == 1.0.0 ]] || fail "sfmt.pc has the wrong version"
unset PKG_CONFIG_PATH

step "Debian package"
cpack --config "$build/CPackConfig.cmake" -B "$work/package"
debs=("$work"/package/*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "cpack made no single .deb"
deb=${debs[0]}
dpkg-deb -I "$deb"
dpkg-deb -c "$deb" | tee "$work/deb-contents"
packaged=(
    ./usr/bin/tsukuru
    ./usr/include/SFMT.h
    ./usr/include/sfmt.hpp
    ./usr/lib/libsfmt.a
    ./usr/lib/cmake/sfmt/sfmtConfig.cmake
    ./usr/lib/cmake/sfmt/sfmtConfigVersion.cmake
    ./usr/lib/cmake/sfmt/sfmtTargets.cmake
    ./usr/lib/pkgconfig/sfmt.pc
)
for file in "${packaged[@]}"; do
    awk '{ print $NF }' "$work/deb-contents" | grep -qxF "$file" || fail "not in the .deb: $file"
done
[[ $(dpkg-deb -f "$deb" Section) == games ]] || fail "the .deb is not in section games"
[[ -n $(dpkg-deb -f "$deb" Maintainer) ]] || fail "the .deb names no maintainer"

step "C example against the files of the .deb"
dpkg-deb -x "$deb" "$work/deb-root"
build_example example-c-deb C "$root/examples/c" "$work/deb-root/usr"
"$work/example-c-deb/sfmt_example_c" >"$work/example-c-deb.out"
cmp "$work/example-c.out" "$work/example-c-deb.out" || fail "the packaged library prints other values"
PKG_CONFIG_PATH=$work/deb-root/usr/lib/pkgconfig pkg-config --cflags sfmt |
    grep -qF -- "-I$work/deb-root/usr/lib/pkgconfig/../../include" ||
    fail "the packaged sfmt.pc does not follow its own place"

echo "install-examples: all checks passed"
