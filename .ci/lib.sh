# Sourced by every CI script, after its `set -euo pipefail`: goes to the top
# of the checkout and gives the helpers that the scripts share.
#   CI_JOBS  parallel jobs for builds and tests (default: the processors this
#            process may run on); .ci/run gives each step its share. Also
#            passed on as CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL,
#            for the presets and workflows that name no job count.
ci_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ci_root"
source "$ci_root/.ci/packages.sh"

ci_jobs=${CI_JOBS:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL=$ci_jobs CTEST_PARALLEL_LEVEL=$ci_jobs

# ci_configure PRESET [BUILD_DIR] [CMAKE ARGUMENT...]: configures the preset
# in its own binary directory, or in BUILD_DIR.
ci_configure() {
    local preset=$1
    shift
    local binary_dir=()
    if [ $# -gt 0 ] && [[ $1 != -* ]]; then
        binary_dir=(-B "$1")
        shift
    fi
    cmake --preset "$preset" "${binary_dir[@]}" "$@"
}

# ci_build BUILD_DIR [TARGET...]: builds the targets (default all).
ci_build() {
    local build=$1
    shift
    cmake --build "$build" -j "$ci_jobs" ${1:+--target "$@"}
}

# ci_test BUILD_DIR [CTEST ARGUMENT...]: runs the tests (those the arguments
# select, else all), showing the output of any that fail; selecting none is
# an error.
ci_test() {
    local build=$1
    shift
    ctest --test-dir "$build" -j "$ci_jobs" --output-on-failure --no-tests=error "$@"
}

# fail MESSAGE: ends the step with status 1, the message on standard error
# under the name of its script.
fail() {
    echo "$(basename "$0" .sh): $*" >&2
    exit 1
}

# ci_fails_on_a_full_disk PROGRAM [ARGUMENT...]: output that cannot be
# written must end the program with status 1, not pass for a finished run.
ci_fails_on_a_full_disk() {
    local status=0
    "$@" >/dev/full 2>/dev/null || status=$?
    [ "$status" -eq 1 ] || fail "$(basename "$1") ended with status $status writing to /dev/full"
}

# ci_hold_machine_lock: from here to the end of the script, no other step
# that calls it runs: for a step that changes the machine for others, such
# as installing the project's own packages into /usr.
ci_hold_machine_lock() {
    exec 8>"${CI_MACHINE_LOCK:-/tmp/tsukuru-ci-machine.lock}"
    flock 8
}

# ci_version [BUILD_DIR]: the project's version, as project() has it in a
# configured BUILD_DIR, or else from the library's header, where the root
# CMakeLists.txt reads it.
ci_version() {
    local version=
    if [ $# -gt 0 ] && [ -f "$1/CMakeCache.txt" ]; then
        version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$1/CMakeCache.txt")
    fi
    if [ -z "$version" ]; then
        version=$(awk '$1 == "#define" && $2 ~ /^SFMT_VERSION_(MAJOR|MINOR|PATCH)$/ {
                           part[$2] = $3 }
                       END { if (length(part) == 3)
                                 print part["SFMT_VERSION_MAJOR"] "." part["SFMT_VERSION_MINOR"] \
                                       "." part["SFMT_VERSION_PATCH"] }' \
            "$ci_root/sfmt/include/SFMT.h")
    fi
    [ -n "$version" ] || {
        echo "ci_version: no version in ${1:-sfmt/include/SFMT.h}" >&2
        return 1
    }
    echo "$version"
}
