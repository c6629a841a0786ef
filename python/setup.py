"""Builds the extension sfmt._sfmt from the library's own C++ sources.

The package lives in python/ of the tsukuru tree and compiles ../sfmt/src
directly, so it is built from a checkout of the whole tree:

    /usr/bin/python3 -m venv --system-site-packages VENV
    VENV/bin/pip install --no-build-isolation --no-deps ./python

pip builds in place (the tree's python/ folder, not a copy), which is what
lets this file find the library beside it.
"""

import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys
import sysconfig
import tempfile

import numpy
from Cython.Build import cythonize
from setuptools import Extension, setup

HERE = pathlib.Path(__file__).resolve().parent
os.chdir(HERE)
LIBRARY = HERE.parent / "sfmt"
HEADER = LIBRARY / "include" / "SFMT.h"

if not HEADER.is_file():
    sys.exit(
        f"sfmt: the library's sources are not at {LIBRARY}; build the package from a "
        "checkout of the whole tree (pip install --no-build-isolation ./python), "
        "not from a copy of the python/ folder alone"
    )


def library_version():
    """The version the library's header holds, MAJOR.MINOR.PATCH."""
    text = HEADER.read_text(encoding="utf-8")
    parts = [
        re.search(rf"^#define SFMT_VERSION_{part} (\d+)$", text, re.MULTILINE).group(1)
        for part in ("MAJOR", "MINOR", "PATCH")
    ]
    return ".".join(parts)


def library_sources():
    """The sources the library compiles, copied into build/library: every
    .cpp of sfmt/src, with the stop file of this platform only.

    The library's CMakeLists.txt lists the same files (its add_library line
    plus the stop_posix.cpp or stop_windows.cpp it picks); reading the folder
    rather than that list keeps the package building while the list changes
    shape, and a new source there is compiled here without an edit. The
    copies exist because setuptools takes sources only by relative paths
    inside the package's folder; their private headers are found through
    the include path, in sfmt/src itself.
    """
    this_platform_stop = "stop_windows.cpp" if os.name == "nt" else "stop_posix.cpp"
    copies = pathlib.Path("build", "library")
    copies.mkdir(parents=True, exist_ok=True)
    sources = []
    for path in sorted((LIBRARY / "src").glob("*.cpp")):
        if path.name.startswith("stop_") and path.name != this_platform_stop:
            continue
        copy = copies / path.name
        if not copy.exists() or copy.read_bytes() != path.read_bytes():
            shutil.copy2(path, copy)
        sources.append(copy.as_posix())
    return sources


def c_compiler():
    """The C compiler setuptools takes, as a command: CC if set, else
    Python's own."""
    return shlex.split(os.environ.get("CC") or sysconfig.get_config_var("CC") or "cc")


def compiler_macros():
    """The predefined macros of the C compiler that builds the extension."""
    compiler = c_compiler()
    try:
        result = subprocess.run(compiler + ["-dM", "-E", "-x", "c", os.devnull],
                                capture_output=True, text=True, check=True)
    except (OSError, subprocess.CalledProcessError):
        return {}
    macros = {}
    for line in result.stdout.splitlines():
        fields = line.split(maxsplit=2)
        if len(fields) >= 2 and fields[0] == "#define":
            macros[fields[1]] = fields[2] if len(fields) == 3 else ""
    return macros


def lane_paths():
    """SFMT_LANE_PATHS as sfmt/CMakeLists.txt decides it for the path
    'auto': the paths beyond the scalar one that this compiler and target
    build, 1 for the 128-bit vector path (GCC 12 or later, or Clang), 2 for
    its 256-bit variant as well (x86-64, with Clang or not on Windows)."""
    macros = compiler_macros()
    clang = "__clang__" in macros
    gcc_12 = not clang and int(macros.get("__GNUC__", "0")) >= 12
    if not (clang or gcc_12):
        return 0
    if "__x86_64__" in macros and (clang or os.name != "nt"):
        return 2
    return 1


def compiler_accepts(flag):
    """Whether the C compiler links a program with flag."""
    compiler = c_compiler()
    with tempfile.TemporaryDirectory() as folder:
        source = pathlib.Path(folder, "probe.c")
        source.write_text("int main(void) { return 0; }\n", encoding="ascii")
        try:
            result = subprocess.run(compiler + [flag, str(source), "-o", str(pathlib.Path(folder, "probe"))],
                                    capture_output=True)
        except OSError:
            return False
        return result.returncode == 0


link_args = []
if os.name == "nt":
    # Strict IEEE arithmetic: no contraction into fused multiply-adds.
    compile_args = ["/std:c++17", "/O2", "/fp:precise"]
else:
    # The flags the library's exactness rests on: no fused multiply-add
    # contraction and no fast-math (whatever CFLAGS Python was built with),
    # SSE2 arithmetic rather than x87 excess precision on 32-bit x86.
    compile_args = ["-std=c++17", "-O3", "-ffp-contract=off", "-fno-fast-math", "-fvisibility=hidden"]
    if re.match(r"^(i[3-6]86|x86|x86_64|amd64)$", os.uname().machine.lower()) and sys.maxsize < 2**32:
        compile_args += ["-msse2", "-mfpmath=sse"]
    # setuptools links with CFLAGS and LDFLAGS too: with -ffast-math, -Ofast or
    # -funsafe-math-optimizations among them, GCC would add start-up code
    # that makes the whole Python process flush subnormal numbers to zero
    # at import. The module never takes it: the negations undo the first and
    # the last, a later -O level undoes -Ofast, and GCC 13 and later also
    # take -mno-daz-ftz. These come last on the link line.
    link_args = ["-O3", "-fno-fast-math", "-fno-unsafe-math-optimizations"]
    if compiler_accepts("-mno-daz-ftz"):
        link_args.append("-mno-daz-ftz")

extension = Extension(
    "sfmt._sfmt",
    sources=["sfmt/_sfmt.pyx"] + library_sources(),
    include_dirs=["sfmt", str(LIBRARY / "include"), str(LIBRARY / "src"), numpy.get_include()],
    # The library's functions stay inside the module (no SFMT_API export):
    # this copy of the library serves this module alone.
    define_macros=[("NPY_NO_DEPRECATED_API", "NPY_1_7_API_VERSION"), ("SFMT_API", ""),
                   ("SFMT_LANE_PATHS", str(lane_paths()))],
    extra_compile_args=compile_args,
    extra_link_args=link_args,
    # The headers the objects are compiled from: setuptools rebuilds a module
    # older than any of them, where it would compare the sources' times alone
    # and reinstall a stale build after a change to a private header.
    depends=sorted(str(path) for folder in ("include", "src") for path in (LIBRARY / folder).glob("*.h"))
    + ["sfmt/_draws.h"],
    # sfmt_generator_seed_entropy takes BCryptGenRandom on Windows.
    libraries=["bcrypt"] if os.name == "nt" else [],
    language="c++",
)

setup(
    version=library_version(),
    ext_modules=cythonize(
        [extension],
        build_dir="build/cython",
        compiler_directives={"language_level": "3", "boundscheck": False, "wraparound": False},
    ),
)
