#!/usr/bin/env bash
# Refreshes the record of the shared library's binary interface after the
# library's interface has grown, for a commit of its own:
#   sfmt/abi/libsfmt.map        the exported names and their version nodes;
#   sfmt/abi/libsfmt.so.1.abi   the ABI that abidiff holds every build to;
#   debian/libsfmt1.symbols     the symbols file of the Debian package.
# A public name (declared with SFMT_API and defined by the library) that the
# map lacks goes into the node of the header's version, SFMT_<major>.<minor>,
# and into the symbols file with the header's full version. A name that the
# map has and the library no longer defines is an incompatible change: the
# script refuses it. Needs cmake, a C++ compiler, binutils and abigail-tools.
#
# Usage: tools/update-abi-baseline.sh [build directory]   (default build-abi-baseline)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build-abi-baseline}
map=$root/sfmt/abi/libsfmt.map
baseline=$root/sfmt/abi/libsfmt.so.1.abi
symbols=$root/debian/libsfmt1.symbols

for tool in cmake readelf nm abidw python3; do
    command -v "$tool" >/dev/null || {
        echo "update-abi-baseline: $tool is missing" >&2
        exit 1
    }
done

build_library() {
    # The library alone, optimized as the packages build it and with the
    # debug information that abidw reads the types from.
    # The sources' paths are recorded relative to the checkout, so that the
    # baseline is the same from any checkout.
    cmake -S "$root/sfmt" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSFMT_BUILD_SHARED=ON \
        -DSFMT_WERROR=ON "-DCMAKE_CXX_FLAGS=-ffile-prefix-map=$root/=" >/dev/null
    cmake --build "$build" -j "${TSUKURU_JOBS:-4}" --target sfmt sfmt_shared >/dev/null
}

build_library

# The public names: the globals of default visibility that the archive's
# objects define (hidden visibility is the default; SFMT_API makes them).
readelf -sW "$build/libsfmt.a" |
    awk '$5 == "GLOBAL" && $6 == "DEFAULT" && $7 != "UND" && $8 ~ /^sfmt_/ { print $8 }' |
    sort -u >"$build/public-names"

version_field() {
    sed -n "s/^#define SFMT_VERSION_$1 \\([0-9]*\\)\$/\\1/p" "$root/sfmt/include/SFMT.h"
}
major=$(version_field MAJOR)
minor=$(version_field MINOR)
patch=$(version_field PATCH)

/usr/bin/python3 - "$map" "$build/public-names" "$major" "$minor" <<'PYTHON'
import re
import sys

map_path, names_path, major, minor = sys.argv[1:]
text = open(map_path).read()
head = text[: text.index("SFMT_")] if "SFMT_" in text else ""
# Nodes in order: name, names, the node it inherits.
nodes = []
for match in re.finditer(r"(SFMT_\d+\.\d+)\s*\{(.*?)\}\s*(SFMT_\d+\.\d+)?\s*;", text, re.S):
    body = match.group(2)
    global_part = body.split("local:")[0].replace("global:", "")
    names = [n.strip() for n in global_part.split(";") if n.strip()]
    nodes.append([match.group(1), names, match.group(3)])
public = [n.strip() for n in open(names_path) if n.strip()]
mapped = {n for node in nodes for n in node[1]}
gone = sorted(mapped - set(public))
if gone:
    sys.exit("update-abi-baseline: the library no longer defines " + ", ".join(gone) +
             ": removing a name breaks libsfmt.so." + major)
new = sorted(set(public) - mapped)
current = "SFMT_%s.%s" % (major, minor)
if new:
    node = next((n for n in nodes if n[0] == current), None)
    if node is None:
        node = [current, [], nodes[-1][0] if nodes else None]
        nodes.append(node)
    node[1] = sorted(node[1] + new)
out = [head.rstrip("\n") + "\n"] if head.strip() else []
for i, (name, names, parent) in enumerate(nodes):
    lines = [name + " {", "    global:"] + ["        %s;" % n for n in names]
    if i == 0:
        lines += ["    local:", "        *;"]
    lines.append("}" + (" " + parent if parent else "") + ";")
    out.append("\n".join(lines) + "\n")
open(map_path, "w").write("".join(out))
for n in new:
    print("new in %s: %s" % (current, n))
PYTHON

# Again with the map as it is now, so that the new names are exported.
build_library
library=$build/libsfmt.so.$major

abidw --no-corpus-path --no-comp-dir-path --no-show-locs --headers-dir "$root/sfmt/include" \
    --out-file "$baseline" "$library"

# The symbols file: every exported name with its node and the version that
# brought it (kept for the names already listed, the header's for new ones),
# with a tilde, so that dpkg-gensymbols also misses a symbol of the version
# being built (see debian/rules).
# The version nodes are symbols of their own (SFMT_1.0@SFMT_1.0).
nm -D --defined-only --with-symbol-versions "$library" | awk '
    $2 == "A" && $3 ~ /^SFMT_[0-9.]+$/ { print $3 "@" $3; next }
    { sub("@@", "@", $3); if ($3 ~ /@SFMT_[0-9.]+$/) print $3 }' | LC_ALL=C sort >"$build/exported"
/usr/bin/python3 - "$symbols" "$build/exported" "$major.$minor.$patch" "$major" <<'PYTHON'
import os
import sys

symbols_path, exported_path, version, major = sys.argv[1:]
known = {}
if os.path.exists(symbols_path):
    for line in open(symbols_path):
        if line.startswith(" "):
            name, since = line.split()
            known[name] = since
lines = ["libsfmt.so.%s libsfmt%s #MINVER#" % (major, major),
         "* Build-Depends-Package: libsfmt-dev"]
for name in (l.strip() for l in open(exported_path)):
    if name:
        lines.append(" %s %s" % (name, known.get(name, version + "~")))
open(symbols_path, "w").write("\n".join(lines) + "\n")
PYTHON

echo "update-abi-baseline: wrote $map, $baseline and $symbols; review them and commit them together"
