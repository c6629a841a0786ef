#!/usr/bin/env bash
# The Debian source package as a distribution builds it: installs the build
# dependencies (from debian/control, with mk-build-deps), builds source and
# binaries with dpkg-buildpackage from a copy of the tree in a temporary
# directory (it writes its results beside the tree), runs the tests with
# parallel ctest, checks the packages' contents and runs lintian --pedantic
# on the .changes (no error, no warning). Then installs the four packages,
# runs the autopkgtests against them with autopkgtest's null runner, finds
# the manual pages, compares the built libsfmt.so.1 with the ABI baseline
# (abidiff), and removes the packages again.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

root=$ci_root
jobs=$ci_jobs
# The system's own tools alone, as in a distribution's build: another
# python3 (or cmake, or compiler) earlier on PATH is not Debian's.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin

install_missing devscripts debhelper equivs dpkg-dev build-essential abigail-tools autopkgtest \
    file lintian man-db

step() {
    echo "==> $*"
}

work=$(mktemp -d /tmp/tsukuru-debian.XXXXXX)
packages_installed=false
cleanup() {
    if $packages_installed; then
        ci_apt_get purge -y -q tsukuru libsfmt1 libsfmt-dev python3-sfmt >/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
source_dir=$work/tsukuru-$version

step "copy the tracked tree to $source_dir"
mkdir -p "$source_dir"
(cd "$root" && git ls-files -z | xargs -0 tar cf - --) | tar xf - -C "$source_dir"

step "build dependencies"
(cd "$source_dir" &&
    mk-build-deps --install --remove \
        --tool "flock $ci_apt_lock apt-get -y -q -o DPkg::Lock::Timeout=600 -o Debug::pkgProblemResolver=yes --no-install-recommends" \
        debian/control)
rm -f "$source_dir"/tsukuru-build-deps_*

step "dpkg-buildpackage"
(cd "$source_dir" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc) \
    >"$work/build.log" 2>&1 || {
    cat "$work/build.log"
    fail "dpkg-buildpackage failed"
}
grep -E '^[0-9]+% tests passed' "$work/build.log" || fail "the build ran no tests"
grep -E '^=+ [0-9]+ passed' "$work/build.log" || fail "the build ran no Python tests"

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
changes=$work/tsukuru_${version}_${arch}.changes
game_deb=$work/tsukuru_${version}_${arch}.deb
runtime_deb=$work/libsfmt1_${version}_${arch}.deb
dev_deb=$work/libsfmt-dev_${version}_${arch}.deb
python_deb=$work/python3-sfmt_${version}_${arch}.deb

step "package contents"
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
expect_contents "$runtime_deb" \
    "usr/lib/$multiarch/libsfmt.so.1" \
    "usr/lib/$multiarch/libsfmt.so.$version" \
    usr/share/doc/libsfmt1/copyright \
    usr/share/doc/libsfmt1/changelog.gz
operation_pages=()
for page in $(sed -n '/^\.SH NAME$/,/\\-/p' "$root/sfmt/sfmt.3.in" | tr -d ' \\' | tr ',' '\n' |
    sed -n 's/^\(sfmt_[a-z0-9_]*\).*/\1/p'); do
    operation_pages+=("usr/share/man/man3/$page.3.gz")
done
examples=()
while IFS= read -r file; do
    examples+=("usr/share/doc/libsfmt-dev/$file")
done < <(cd "$root" && git ls-files examples)
expect_contents "$dev_deb" \
    usr/include/sfmt/SFMT.h \
    usr/include/sfmt/sfmt.hpp \
    usr/include/sfmt/sfmt_random.h \
    "usr/lib/$multiarch/libsfmt.a" \
    "usr/lib/$multiarch/libsfmt.so" \
    "usr/lib/$multiarch/cmake/sfmt/sfmtConfig.cmake" \
    "usr/lib/$multiarch/cmake/sfmt/sfmtConfigVersion.cmake" \
    "usr/lib/$multiarch/cmake/sfmt/sfmtTargets.cmake" \
    "usr/lib/$multiarch/cmake/sfmt/sfmtTargets-none.cmake" \
    "usr/lib/$multiarch/pkgconfig/sfmt.pc" \
    usr/share/man/man3/sfmt.3.gz \
    "${operation_pages[@]}" \
    "${examples[@]}" \
    usr/share/doc/libsfmt-dev/copyright \
    usr/share/doc/libsfmt-dev/changelog.gz
# The module for every Python 3 the build supported, and the metadata of the
# distribution sfmt.
python_files=()
for python in $(py3versions -s); do
    suffix=$("/usr/bin/$python" -c 'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX"))')
    python_files+=("usr/lib/python3/dist-packages/sfmt/_sfmt$suffix")
done
expect_contents "$python_deb" \
    usr/lib/python3/dist-packages/sfmt/__init__.py \
    "${python_files[@]}" \
    "usr/lib/python3/dist-packages/sfmt-$version.dist-info/METADATA" \
    "usr/lib/python3/dist-packages/sfmt-$version.dist-info/RECORD" \
    "usr/lib/python3/dist-packages/sfmt-$version.dist-info/WHEEL" \
    "usr/lib/python3/dist-packages/sfmt-$version.dist-info/top_level.txt" \
    usr/share/doc/python3-sfmt/copyright \
    usr/share/doc/python3-sfmt/changelog.gz
field() {
    dpkg-deb -f "$1" "$2"
}
[[ $(field "$game_deb" Section) == games ]] || fail "tsukuru is not in section games"
[[ $(field "$runtime_deb" Section) == libs ]] || fail "libsfmt1 is not in section libs"
[[ $(field "$dev_deb" Section) == libdevel ]] || fail "libsfmt-dev is not in section libdevel"
[[ $(field "$python_deb" Section) == python ]] || fail "python3-sfmt is not in section python"
for deb in "$runtime_deb" "$dev_deb"; do
    [[ $(field "$deb" Multi-Arch) == same ]] || fail "$(basename "$deb") is not Multi-Arch: same"
done
[[ $(field "$dev_deb" Depends) == *"libsfmt1 (= $version)"* ]] ||
    fail "libsfmt-dev does not depend on libsfmt1 (= $version)"
# The game carries the generator inside: it needs no libsfmt1.
[[ $(field "$game_deb" Depends) != *libsfmt* ]] || fail "tsukuru depends on the shared library"
# So does the Python module, and it needs the numpy of its build's ABI.
[[ $(field "$python_deb" Depends) != *libsfmt* ]] || fail "python3-sfmt depends on the shared library"
[[ $(field "$python_deb" Depends) == *python3-numpy-abi* ]] ||
    fail "python3-sfmt does not depend on numpy's ABI"
grep -q libsfmt <<<"$(readelf -d "$source_dir"/debian/tsukuru/usr/games/tsukuru)" &&
    fail "the game is linked with the shared library"

step "lintian --pedantic: no tag"
# Any tag shown fails, informational ones too. They are read from the report:
# --fail-on info would also count the tags that lintian's own screens mask
# as known false positives, which it does not show.
report=$(lintian --pedantic --display-info --fail-on error,warning,pedantic "$changes") || {
    echo "$report"
    fail "lintian reports a tag"
}
if grep -E '^[EWIP]: ' <<<"$report"; then
    fail "lintian reports a tag"
fi

step "install the four packages"
# The packages are the machine's while they are installed: no other step
# that installs the project's packages runs meanwhile.
ci_hold_machine_lock
packages_installed=true
ci_apt_get install -y -q "$game_deb" "$runtime_deb" "$dev_deb" "$python_deb"
for page in tsukuru "3 sfmt" sfmt_fill32; do
    # shellcheck disable=SC2086 # "3 sfmt" is a section and a name
    found=$(man -w $page) || fail "man finds no page for '$page'"
    echo "man -w $page: $found"
done
[[ $(man -w tsukuru) == /usr/share/man/man6/tsukuru.6.gz ]] || fail "tsukuru(6) is not Debian's"
[[ $(man -w 3 sfmt) == /usr/share/man/man3/sfmt.3.gz ]] || fail "sfmt(3) is not Debian's"

step "autopkgtest (null runner) against the installed packages"
# autopkgtest installs each test's dependencies with dpkg and apt itself: it
# takes the installations' turn for the whole run, so that no other step's
# apt-get meets dpkg's lock held.
flock "$ci_apt_lock" autopkgtest --no-built-binaries "$source_dir" -- null ||
    fail "the autopkgtests failed"

step "abidiff against the ABI baseline"
"$root/tools/check-abi.sh" "$source_dir/obj-$multiarch/sfmt/libsfmt.so.1"

step "remove the packages"
ci_apt_get purge -y -q tsukuru libsfmt1 libsfmt-dev python3-sfmt
packages_installed=false
[[ ! -e /usr/games/tsukuru && ! -e /usr/include/sfmt && ! -e /usr/lib/python3/dist-packages/sfmt ]] || fail "files left after removal"

echo "debian: all checks passed"
