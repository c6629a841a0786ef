#!/usr/bin/env bash
# The Windows build: cross-built with mingw-w64, the whole suite run under
# Wine, then the release archive made (`cmake --workflow --preset
# windows-cross`). The archive is unpacked and its tsukuru.exe goes through the
# same output test as the build tree's. Needs no display and no terminal;
# installs what a fresh Debian machine lacks.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

install_missing cmake make g++-mingw-w64-x86-64-posix wine wine64 googletest pkg-config

# Wine keeps its prefix inside the build directory (see the toolchain file);
# these keep it quiet and free of installer dialogs also when run by hand.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export HOME="${HOME:-/root}"
unset DISPLAY

build=build-windows-cross
archive=$build/tsukuru-$(ci_version)-win64.zip

# The Wine server outlives the tests by a few seconds; do not leave it behind.
stop_wine() {
    if command -v wineserver >/dev/null; then
        WINEPREFIX="$PWD/$build/wineprefix" wineserver -k 2>/dev/null || true
    fi
}
trap stop_wine EXIT

# The archive's times, and the PE time stamp that strip writes, are this
# instant unless SOURCE_DATE_EPOCH fixes them; the commit's time makes the
# archive the same for every build of it.
if [[ -z ${SOURCE_DATE_EPOCH:-} ]] && git rev-parse --git-dir >/dev/null 2>&1; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
    export SOURCE_DATE_EPOCH
fi
cmake --workflow --preset windows-cross

if [[ -n ${SOURCE_DATE_EPOCH:-} ]]; then
    echo "== the archive packed again later, with another umask, is the same"
    cp "$archive" "$archive.first"
    sleep 1
    touch "$build/game/tsukuru.exe" "$build/sfmt/libsfmt.a"
    (umask 0002 && cpack --preset windows-cross >"$build/repack.log")
    cmp "$archive.first" "$archive" ||
        { echo "windows: packing the same build twice gave two archives" >&2; exit 1; }
fi

echo "== the archive's contents"
unpacked=$build/unpacked
rm -rf "$unpacked" && mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$OLDPWD/$archive")
top=$unpacked/$(basename "$archive" .zip)
for file in tsukuru.exe README.txt LICENSE.txt include/sfmt/SFMT.h include/sfmt/sfmt.hpp lib/libsfmt.a \
    lib/cmake/sfmt/sfmtConfig.cmake lib/pkgconfig/sfmt.pc; do
    [[ -f $top/$file ]] || { echo "windows: not in $archive: $file" >&2; exit 1; }
done
[[ $(head -n 1 "$top/README.txt") == $'# tsukuru\r' ]] ||
    { echo "windows: README.txt does not have CR LF line ends" >&2; exit 1; }

echo "== a C program linked through the archive's sfmt.pc"
# The keyed and entropy seedings are the archive's calls that need a system
# library beyond the C library (bcrypt): sfmt.pc must name it.
consumer=$build/pc-consumer
mkdir -p "$consumer"
cat >"$consumer/main.c" <<'EOF'
#include <sfmt_random.h>
#include <stdio.h>

int main(void) {
    sfmt_generator g;
    sfmt_generator_seed_key(&g, 1, 2);
    const unsigned long keyed = (unsigned long)sfmt_generator_next32(&g);
    if (sfmt_generator_seed_entropy(&g) != 0) {
        return 1;
    }
    printf("%lu\n", keyed);
    return 0;
}
EOF
read -r -a pc_flags <<<"$(PKG_CONFIG_PATH="$PWD/$top/lib/pkgconfig" pkg-config --cflags --libs sfmt)"
x86_64-w64-mingw32-gcc-posix -std=c99 -o "$consumer/main.exe" "$consumer/main.c" "${pc_flags[@]}"
printed=$(WINEPREFIX="$PWD/$build/wineprefix" wine "$consumer/main.exe" | tr -d '\r')
[[ $printed == 2198476857 ]] ||
    { echo "windows: the program linked through sfmt.pc printed '$printed', not 2198476857" >&2; exit 1; }

echo "== the archive's tsukuru.exe, started without a console"
# The first status in code page 932 with CR LF, then the failed key read.
TSUKURU_EXE="$PWD/$top/tsukuru.exe" ctest --preset windows-cross -R '^windows_program_test$'
