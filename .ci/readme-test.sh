#!/usr/bin/env bash
# The README's test command, as a reader would paste it: installs what it
# names, builds in build-test/ and runs the whole suite. As root (a fresh CI
# machine has no sudo) its sudo runs the command as it is, and its apt-get
# takes its turn with the other steps' installations. A build's -j without a
# number would start every compiler at once: it gets this step's share.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source .ci/readme.sh
export DEBIAN_FRONTEND=noninteractive

if [ "$(id -u)" -eq 0 ]; then
    sudo() { "$@"; }
    apt-get() { ci_apt_get "$@"; }
fi
cmake() {
    if [ "${1:-}" = --build ]; then
        local arguments=()
        while [ $# -gt 0 ]; do
            arguments+=("$1")
            if [[ $1 == -j || $1 == --parallel ]] && ! [[ ${2:-} =~ ^[0-9]+$ ]]; then
                arguments+=("$ci_jobs")
            fi
            shift
        done
        set -- "${arguments[@]}"
    fi
    command cmake "$@"
}

test_command=$(readme_command test)
[ -n "$test_command" ] || {
    echo "readme-test: README.md has no test command" >&2
    exit 1
}
echo "== README test command: $test_command"
mkdir -p build-ci
eval "$test_command" 2>&1 | tee build-ci/readme-test-output.log
ran_the_suite build-ci/readme-test-output.log
