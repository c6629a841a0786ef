#!/usr/bin/env bash
# Every tracked C and C++ file as the repository's .clang-format has it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

install_missing clang-format git

mapfile -d '' files < <(git ls-files -z '*.c' '*.cpp' '*.h' '*.hpp')
[ "${#files[@]}" -gt 0 ] || {
    echo "format: git lists no C or C++ file" >&2
    exit 1
}
printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P "$ci_jobs" clang-format --dry-run --Werror
echo "format: ${#files[@]} files formatted as .clang-format has them"
