#!/usr/bin/env bash
# tools/check-abi.sh holds every build of the shared library to the ABI
# baseline; this step shows that it tells the changes apart. It builds the
# library as the baseline was made, and copies of it changed as a release
# might change it by mistake or on purpose: the check must take the library
# as it is and one that only adds a name, and refuse one whose
# sfmt_generator has another layout, one that no longer exports a name, and
# one without the debug information that the comparison of types needs.
set -euo pipefail
shopt -s inherit_errexit # a failed build in $(library ...) fails the step
source "$(dirname "$0")/lib.sh"

install_missing cmake g++ binutils abigail-tools

root=$ci_root
build=$root/build-abi
rm -rf "$build"
mkdir -p "$build"

# library NAME [EDIT]: builds the library from a copy of sfmt/ that the
# command EDIT (run in the copy) has changed, and echoes its path.
library() {
    local name=$1 source=$build/$1/sfmt
    mkdir -p "$build/$name"
    cp -r "$root/sfmt" "$source"
    if [ $# -gt 1 ]; then
        (cd "$source" && eval "$2")
    fi
    cmake -S "$source" -B "$build/$name/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DSFMT_BUILD_SHARED=ON >"$build/$name.log"
    ci_build "$build/$name/build" sfmt_shared >>"$build/$name.log"
    echo "$build/$name/build/libsfmt.so.1"
}

# expect LIBRARY STATUS MESSAGE: check-abi must end with STATUS and say
# MESSAGE.
expect() {
    local lib=$1 want=$2 message=$3 status=0
    "$root/tools/check-abi.sh" "$lib" >"$build/check.out" 2>&1 || status=$?
    if [ "$status" -ne "$want" ] || ! grep -q "$message" "$build/check.out"; then
        cat "$build/check.out" >&2
        fail "check-abi ended with status $status on $lib, not $want with '$message'"
    fi
    echo "abi: ${lib#"$build"/}: status $status, $message"
}

as_is=$(library as-is)
expect "$as_is" 0 "compatible with the baseline"

# A new name in a node of its own, as tools/update-abi-baseline.sh adds one.
added=$(library added "printf '%s\n' '' 'extern \"C\" SFMT_API int sfmt_abi_added(void) { return 1; }' >>src/SFMT.cpp &&
    printf '%s\n' 'SFMT_1.1 {' '    global:' '        sfmt_abi_added;' '} SFMT_1.0;' >>abi/libsfmt.map")
nm -D --defined-only "$added" | grep -q ' sfmt_abi_added@@SFMT_1.1$' || fail "the added name is not exported"
expect "$added" 0 "compatible with the baseline"

# A member inserted before the read position moves it and grows the struct.
layout=$(library layout "sed -i 's/^    ptrdiff_t idx_from_end;/    int32_t inserted;\n&/' include/SFMT.h &&
    grep -q 'int32_t inserted;' include/SFMT.h")
expect "$layout" 1 "not compatible with the baseline"

# A name left out of the version script is no longer exported.
removed=$(library removed "sed -i '/^        sfmt_version;\$/d' abi/libsfmt.map && ! grep -q sfmt_version abi/libsfmt.map")
expect "$removed" 1 "not compatible with the baseline"

objcopy --strip-debug "$as_is" "$build/stripped.so.1"
expect "$build/stripped.so.1" 1 "has no debug information"

echo "abi: all checks passed"
