#!/usr/bin/env bash
# The MPI example: installs the tree into a fresh prefix, builds examples/mpi
# against it, runs it on 1, 2, 4 and 8 ranks (more ranks than processors
# allowed) and checks that every run prints the same line; then the same for
# the Python version with mpi4py and the package built into a virtual
# environment, which must print that line too. Also builds the example from
# the tree itself, without an installed package.
#   build-mpi  the builds, the prefix and the virtual environment
set -euo pipefail
source "$(dirname "$0")/lib.sh"

root=$ci_root
build=$root/build-mpi

install_missing cmake g++ gcc libopenmpi-dev openmpi-bin python3-dev cython3 python3-numpy \
    python3-setuptools python3-venv python3-wheel python3-mpi4py

mpi_flags=(--oversubscribe)
if [ "$(id -u)" -eq 0 ]; then
    mpi_flags+=(--allow-run-as-root)
fi

rm -rf "$build"
prefix=$build/prefix
cmake -S "$root" -B "$build/tree" -DCMAKE_BUILD_TYPE=Release -DTSUKURU_BUILD_TESTS=OFF \
    -DTSUKURU_BUILD_BENCH=OFF
cmake --build "$build/tree" -j "$ci_jobs"
cmake --install "$build/tree" --prefix "$prefix"

cmake -S "$root/examples/mpi" -B "$build/example" -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_PREFIX_PATH=$prefix" -DCMAKE_CXX_FLAGS=-Werror
found=$(sed -n 's/^sfmt_DIR:PATH=//p' "$build/example/CMakeCache.txt")
[[ $found == "$prefix/lib/cmake/sfmt" ]] || fail "the example found sfmt in '$found', not in $prefix"
cmake --build "$build/example" -j "$ci_jobs"

cmake -S "$root/examples/mpi" -B "$build/example-tree" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_DISABLE_FIND_PACKAGE_sfmt=ON -DCMAKE_CXX_FLAGS=-Werror
cmake --build "$build/example-tree" -j "$ci_jobs" --target sfmt_example_mpi

# same_for_any_rank_count <name> <command>...: runs the command on 1, 2, 4 and
# 8 ranks; every output must be the first one ($build/<name>-1.out).
same_for_any_rank_count() {
    local name=$1 ranks
    shift
    for ranks in 1 2 4 8; do
        mpirun "${mpi_flags[@]}" -n "$ranks" "$@" >"$build/$name-$ranks.out"
        cat "$build/$name-$ranks.out"
        cmp "$build/$name-1.out" "$build/$name-$ranks.out" ||
            fail "$name prints another result on $ranks ranks"
    done
}

same_for_any_rank_count cpp "$build/example/sfmt_example_mpi"
grep -q '^pi is about 3\.14' "$build/cpp-1.out" || fail "the example did not estimate pi"
"$build/example-tree/sfmt_example_mpi" >"$build/cpp-tree.out"
cmp "$build/cpp-1.out" "$build/cpp-tree.out" || fail "the tree's build prints another result"
# A result that cannot be written fails the run, not only the line.
ci_fails_on_a_full_disk "$build/example-tree/sfmt_example_mpi"

# The Python package from a copy of the two folders it builds from: the
# python step may be building in python/build at the same time.
/usr/bin/python3 -m venv --system-site-packages "$build/venv"
mkdir -p "$build/src"
cp -r "$root/python" "$root/sfmt" "$build/src/"
rm -rf "$build/src/python/build" "$build/src/python/sfmt.egg-info"
(cd "$build/src" && "$build/venv/bin/python" -m pip install --no-build-isolation --no-deps ./python)
same_for_any_rank_count python "$build/venv/bin/python" "$root/examples/mpi/pi.py"
cmp "$build/cpp-1.out" "$build/python-1.out" || fail "the Python version prints another result"
printed=$(head -n 1 "$build/cpp-1.out")
grep -qF "| 1 | \`$printed\` |" "$root/README.md" ||
    fail "README.md's table of ranks does not show what the examples print: $printed"
echo "mpi: all checks passed"
