#!/usr/bin/env bash
# The Python package as a user installs it: a virtual environment of Debian's
# own python3 (another python3 may come first on PATH) that sees Debian's
# numpy, the package built into it with pip from python/ with Debian's Cython,
# then its tests run from a directory outside the tree, so that they import the
# installed package and not the sources. A short run of the benchmark checks
# that it runs; its numbers are not checked.
#   build-python  the virtual environment (pip builds in python/build)
set -euo pipefail
source "$(dirname "$0")/lib.sh"

root=$ci_root
build=$root/build-python

install_missing g++ gcc python3-dev cython3 python3-numpy python3-setuptools python3-pytest \
    python3-venv python3-wheel

work=$(mktemp -d /tmp/tsukuru-python.XXXXXX)
trap 'rm -rf "$work"' EXIT

rm -rf "$build"
/usr/bin/python3 -m venv --system-site-packages "$build/venv"
python=$build/venv/bin/python
(cd "$root" && "$python" -m pip install --no-build-isolation --no-deps ./python)

# The package builds from the tree only: a copy of python/ alone is refused
# with a message that says so, not a compiler error.
cp -r "$root/python" "$work/copy"
rm -rf "$work/copy/build" "$work/copy/sfmt.egg-info"
if "$python" -m pip install --no-build-isolation --no-deps "$work/copy" >"$work/copy.log" 2>&1; then
    echo "python: a copy of python/ alone was built" >&2
    exit 1
fi
grep -q "build the package from a checkout of the whole tree" "$work/copy.log" || {
    cat "$work/copy.log"
    echo "python: no clear message for a copy of python/ alone" >&2
    exit 1
}

# Built where CFLAGS and LDFLAGS ask for fast math, the module still leaves
# the process's arithmetic alone: importing it flushes no subnormal to zero.
# (A copy of the tree, so that nothing of the build above is reused.)
mkdir "$work/fast-math"
cp -r "$root/python" "$root/sfmt" "$work/fast-math/"
rm -rf "$work/fast-math/python/build" "$work/fast-math/python/sfmt.egg-info"
/usr/bin/python3 -m venv --system-site-packages "$work/fast-math/venv"
(cd "$work/fast-math" && CFLAGS="-O2 -Ofast -ffast-math" LDFLAGS="-Ofast -ffast-math" \
    "$work/fast-math/venv/bin/python" -m pip install -q --no-build-isolation --no-deps ./python)
(cd "$work" && "$work/fast-math/venv/bin/python" -c '
import numpy
tiny = numpy.array([1e-310])
import sfmt
# Told by the bits: with subnormals read as zero, a comparison would see none.
assert (tiny * 1.0).view(numpy.uint64)[0] == tiny.view(numpy.uint64)[0], "subnormals flushed to zero"
') || { echo "python: a fast-math build changed the process's arithmetic" >&2; exit 1; }

cd "$work"
# pytest's status 5 means it collected no test: a failure here too.
status=0
"$python" -m pytest -p no:cacheprovider -ra "$root/python/tests" || status=$?
if [ "$status" -ne 0 ]; then
    echo "python: pytest ended with status $status" >&2
    exit 1
fi

"$python" "$root/bench/python_bench.py" --repeat 1
echo "python: all checks passed"
