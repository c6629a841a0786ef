#!/usr/bin/env bash
# The Windows build: cross-built with mingw-w64, the whole suite run under
# Wine, then the release archive made (`cmake --workflow --preset
# windows-cross`). The archive is unpacked and its tsukuru.exe goes through the
# same output test as the build tree's. Needs no display and no terminal;
# installs what a fresh Debian machine lacks.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

install_missing cmake make g++-mingw-w64-x86-64-posix wine wine64 googletest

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

cmake --workflow --preset windows-cross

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

echo "== the archive's tsukuru.exe, started without a console"
# The first status in code page 932 with CR LF, then the failed key read.
TSUKURU_EXE="$PWD/$top/tsukuru.exe" ctest --preset windows-cross -R '^windows_program_test$'
