"""What the tests share: the tree they come from, its recorded outputs and
the C library's own outputs, from a small program built from its sources."""

import os
import pathlib
import shlex
import subprocess

import pytest

TREE = pathlib.Path(__file__).resolve().parents[2]
RECORDED_OUTPUTS = TREE / "tests" / "sfmt" / "data" / "generator-outputs.txt"


def read_recorded_outputs():
    """The recorded blocks: (kind, seed, width, values), where kind is
    'seed' (seed an int) or 'array' (seed a list of words) and width 32 or
    64 is the draw that gave the values."""
    blocks = []
    for line in RECORDED_OUTPUTS.read_text(encoding="ascii").splitlines():
        if not line or line.startswith("#"):
            continue
        fields = line.split()
        if fields[0] == "seed":
            blocks.append(("seed", int(fields[1]), int(fields[2][4:]), []))
        elif fields[0] == "array":
            length = int(fields[1])
            words = [int(w) for w in fields[2 : 2 + length]]
            blocks.append(("array", words, int(fields[2 + length][4:]), []))
        else:
            blocks[-1][3].append(int(line))
    return blocks


RECORDED = read_recorded_outputs()


class LibraryOutputs:
    """Runs the C library through library_outputs.c."""

    def __init__(self, program):
        self.program = program

    def run(self, seed, drawn=0, advance=0, streams=0, count=8, draw=("next32",)):
        """The COUNT values of draw (a list of ints or floats), then the next
        four 32-bit outputs."""
        seeding = f"{seed[0]}:{seed[1]}" if isinstance(seed, tuple) else str(seed)
        result = subprocess.run(
            [str(self.program), seeding, str(drawn), str(advance), str(streams), str(count)]
            + [str(a) for a in draw],
            check=True,
            capture_output=True,
            text=True,
        )
        lines = result.stdout.split()
        values = [float.fromhex(v) if "0x" in v else int(v) for v in lines[:-4]]
        return values, [int(v) for v in lines[-4:]]

    def __call__(self, seed, drawn=0, advance=0, streams=0, count=8):
        """The next COUNT 32-bit outputs. seed is an int (seed) or a pair
        (seed, key)."""
        return self.run(seed, drawn, advance, streams, count)[0]


@pytest.fixture(scope="session")
def library_outputs(tmp_path_factory):
    """The C library's outputs, from the tree's sources compiled here with
    the compiler in CC and CXX (cc and c++ without them). It is built with
    the portable scalar path alone, so the module's vector paths are held
    to it as well."""
    build = tmp_path_factory.mktemp("library")
    cc = shlex.split(os.environ.get("CC", "cc"))
    cxx = shlex.split(os.environ.get("CXX", "c++"))
    src = TREE / "sfmt" / "src"
    include = TREE / "sfmt" / "include"
    objects = []
    for source in sorted(src.glob("*.cpp")):
        if source.name.startswith("stop_") and source.name != "stop_posix.cpp":
            continue
        target = build / (source.stem + ".o")
        subprocess.run(
            cxx + ["-std=c++17", "-O2", "-ffp-contract=off", "-DSFMT_SCALAR_ONLY", "-DSFMT_LANE_PATHS=0",
                   f"-I{include}", f"-I{src}",
                   "-c", str(source), "-o", str(target)],
            check=True,
        )
        objects.append(str(target))
    program = build / "library_outputs"
    main = pathlib.Path(__file__).with_name("library_outputs.c")
    subprocess.run(cc + ["-std=c99", "-O2", f"-I{include}", "-c", str(main), "-o", str(build / "main.o")],
                   check=True)
    subprocess.run(cxx + [str(build / "main.o")] + objects + ["-o", str(program)], check=True)
    return LibraryOutputs(program)


def numpy_draws(bit_generator, rounds=4):
    """A mix of the draws numpy's Generator makes, through the functions it
    calls: 64-bit values and doubles at the position the generator is at,
    then again after one 32-bit draw, which changes the position's parity."""
    interface = bit_generator.ctypes
    state = interface.state
    drawn = []
    for _ in range(rounds):
        drawn += [interface.next_uint64(state) for _ in range(100)]
        drawn += [interface.next_double(state) for _ in range(100)]
        drawn.append(interface.next_uint32(state))
    return drawn
