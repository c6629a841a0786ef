#!/usr/bin/python3
"""Speed of the sfmt bit generator against numpy's own MT19937 and PCG64,
under the same numpy, in one run:

    taskset -c 3 VENV/bin/python bench/python_bench.py [--repeat N]

Each cell is the best of N timings (default 7) of one call producing 10**7
values, the three generators taking turns so that a slow spell of the
machine falls on all of them alike; the ratio columns compare sfmt with the
others (above 1: sfmt is faster). Pin the run to one core: the timings mean
little otherwise.
"""

import argparse
import os
import platform
import time

import numpy as np
import sfmt

COUNT = 10**7

BIT_GENERATORS = {
    "sfmt": lambda: sfmt.SFMT(20261220),
    "MT19937": lambda: np.random.MT19937(20261220),
    "PCG64": lambda: np.random.PCG64(20261220),
}

# The same values from sfmt's own bulk methods (the library's fills), which
# the other bit generators do not have.
OWN_ROWS = [
    ("SFMT.double(10**7)", lambda bg: bg.double(COUNT)),
    ("SFMT.below32(6, 10**7)", lambda bg: bg.below32(6, COUNT)),
]

ROWS = [
    ("random_raw(10**7)", lambda bg: bg.random_raw(COUNT)),
    ("Generator.random(10**7)", lambda bg: np.random.Generator(bg).random(COUNT)),
    ("Generator.integers(0, 6, 10**7)", lambda bg: np.random.Generator(bg).integers(0, 6, COUNT)),
]


def best_times(call, repeat):
    """The best time of call for each bit generator, taking turns."""
    bit_generators = {name: make() for name, make in BIT_GENERATORS.items()}
    best = {}
    for name, bit_generator in bit_generators.items():
        call(bit_generator)  # warm up: pages of the output, the first renewal
        best[name] = float("inf")
    for _ in range(repeat):
        for name, bit_generator in bit_generators.items():
            start = time.perf_counter()
            call(bit_generator)
            best[name] = min(best[name], time.perf_counter() - start)
    return best


def processor_name():
    try:
        with open("/proc/cpuinfo", encoding="ascii", errors="replace") as cpuinfo:
            for line in cpuinfo:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown"


def main():
    parser = argparse.ArgumentParser(
        description=__doc__.split("\n\n", 1)[0].replace("\n", " ").rstrip(":") + ".")
    parser.add_argument("--repeat", type=int, default=7, help="timings per cell, the best kept")
    args = parser.parse_args()
    if args.repeat < 1:
        parser.error("--repeat must be at least 1")

    cores = sorted(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else []
    print(f"processor: {processor_name()}")
    print(f"python {platform.python_version()}, numpy {np.__version__}, sfmt {sfmt.__version__}")
    if len(cores) != 1:
        print(f"warning: not pinned to one core (allowed: {len(cores)}); use taskset -c N")
    else:
        print(f"pinned to core {cores[0]}")
    print()
    names = list(BIT_GENERATORS)
    header = f"| {'10**7 values':<31} |" + "".join(f" {name + ' ms':>11} |" for name in names)
    header += " sfmt/MT19937 | sfmt/PCG64 |"
    print(header)
    print("|" + "|".join("-" * (len(cell)) for cell in header.split("|")[1:-1]) + "|")
    for label, call in ROWS:
        seconds = best_times(call, args.repeat)
        cells = "".join(f" {seconds[name] * 1e3:>11.1f} |" for name in names)
        mt_ratio = seconds["MT19937"] / seconds["sfmt"]
        pcg_ratio = seconds["PCG64"] / seconds["sfmt"]
        print(f"| {label:<31} |{cells} {mt_ratio:>11.2f}x | {pcg_ratio:>9.2f}x |")
    print()
    print(f"| {'sfmt alone, 10**7 values':<31} | {'ms':>11} |")
    print(f"|{'-' * 33}|{'-' * 13}|")
    for label, call in OWN_ROWS:
        bit_generator = BIT_GENERATORS["sfmt"]()
        call(bit_generator)
        best = float("inf")
        for _ in range(args.repeat):
            start = time.perf_counter()
            call(bit_generator)
            best = min(best, time.perf_counter() - start)
        print(f"| {label:<31} | {best * 1e3:>11.1f} |")


if __name__ == "__main__":
    main()
