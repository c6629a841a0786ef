#!/usr/bin/env bash
# The generator's tests cross-built for a big-endian machine (s390x), for
# AArch64 (the vector path on NEON, fused multiply-adds by default) and for
# 32-bit x86 (x87 arithmetic by default), run under qemu-user: the tests that
# depend on the path once on each path the library has, the others once, with
# the distributions' known answers, also from callers built with -O0 and
# -Ofast.
# GoogleTest is built from Debian's sources, as for the Windows build. Then
# the same tests here with the portable path alone. Only the generator's test
# targets are built, so that the step stays short. The builds are the
# presets cross-s390x, cross-aarch64, cross-i686 and portable.
#   CROSS_TARGETS  machines to run (default "s390x aarch64 i686")
set -euo pipefail
source "$(dirname "$0")/lib.sh"

targets=${CROSS_TARGETS:-s390x aarch64 i686}
packages=(cmake make googletest qemu-user)
for machine in $targets; do
    packages+=("g++-$machine-linux-gnu")
done
install_missing "${packages[@]}"

# configure_quietly PRESET: the configure log only when it fails.
configure_quietly() {
    mkdir -p "build-$1"
    ci_configure "$1" >"build-$1/configure.log" 2>&1 || {
        cat "build-$1/configure.log"
        exit 1
    }
}

for machine in $targets; do
    preset=cross-$machine
    echo "== $preset"
    configure_quietly "$preset"
    cmake --build --preset "$preset" -j "$ci_jobs"
    # The vector path must be among those tested: it is what runs on either
    # byte order wherever the compiler has vector extensions.
    # (The list is read whole first: grep -q would stop reading early and,
    # with pipefail, the listing's broken pipe would count as a failure.)
    listed=$(ctest --preset "$preset" -N -R '^sfmt_path_tests/vector$')
    if ! grep -q 'sfmt_path_tests/vector' <<<"$listed"; then
        echo "cross.sh: $machine has no vector path to test" >&2
        exit 1
    fi
    ctest --preset "$preset" -j "$ci_jobs"
done

# And here, the library as compilers without vector extensions (MSVC) build
# it: the portable path alone, with no vector code compiled in.
echo "== portable path only (SFMT_PATH=scalar)"
configure_quietly portable
cmake --build --preset portable -j "$ci_jobs"
listed=$(ctest --test-dir build-portable -N)
if grep -q '/vector$' <<<"$listed"; then
    echo "cross.sh: a scalar-only build still lists the vector path" >&2
    exit 1
fi
ctest --preset portable -j "$ci_jobs"

echo "cross.sh: the generator's tests passed on $targets and with the portable path alone"
