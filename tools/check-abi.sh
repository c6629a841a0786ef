#!/usr/bin/env bash
# Compares a built libsfmt.so.1 (with its debug information) with the ABI
# baseline sfmt/abi/libsfmt.so.1.abi: shows every difference, additions
# included, and fails on any change that breaks a program built against the
# baseline (a removed or changed function or object, a changed layout of
# sfmt_generator). After an intended addition, tools/update-abi-baseline.sh
# records the new baseline.
#
# Usage: tools/check-abi.sh <path of libsfmt.so.1>
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
baseline=$root/sfmt/abi/libsfmt.so.1.abi
library=${1:?usage: tools/check-abi.sh <path of libsfmt.so.1>}

# Without debug information abidiff sees the names alone, not the types.
# (The listing is read whole first: grep -q stops at the first match, and
# readelf's broken pipe would then fail the pipeline under pipefail.)
sections=$(readelf -S "$library")
grep -q '\.debug_info' <<<"$sections" ||
    { echo "check-abi: $library has no debug information (build it with -g)" >&2; exit 1; }

echo "abidiff $baseline $library"
# abidiff's status is a set of bits: 1 an error, 2 a usage error, 4 a change
# of the ABI, 8 a change that breaks callers.
status=0
abidiff "$baseline" "$library" || status=$?
if ((status & 3)); then
    echo "check-abi: abidiff failed (status $status)" >&2
    exit 1
fi
# Without the additions, any change left is one that breaks callers.
status=0
abidiff --no-added-syms "$baseline" "$library" >/dev/null || status=$?
if ((status & 3)); then
    echo "check-abi: abidiff failed (status $status)" >&2
    exit 1
fi
if [[ $status -ne 0 ]]; then
    echo "check-abi: libsfmt.so.1 is not compatible with the baseline (abidiff status $status)" >&2
    exit 1
fi
echo "check-abi: compatible with the baseline"
