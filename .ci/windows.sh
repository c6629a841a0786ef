#!/usr/bin/env bash
# The Windows build: cross-built with mingw-w64, the whole suite run under
# Wine (`cmake --workflow --preset windows-cross`). Needs no display and no
# terminal; installs what a fresh Debian machine lacks.
set -euo pipefail
cd "$(dirname "$0")/.."

source .ci/packages.sh
install_missing cmake make g++-mingw-w64-x86-64-posix wine wine64 googletest

# Wine keeps its prefix inside the build directory (see the toolchain file);
# these keep it quiet and free of installer dialogs also when run by hand.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export HOME="${HOME:-/root}"
unset DISPLAY

status=0
cmake --workflow --preset windows-cross || status=$?

# The Wine server outlives the tests by a few seconds; do not leave it behind.
if command -v wineserver >/dev/null; then
    WINEPREFIX="$PWD/build-windows-cross/wineprefix" wineserver -k 2>/dev/null || true
fi
exit "$status"
