#!/usr/bin/python3
"""A Monte Carlo estimate of pi over MPI, the Python twin of main.cpp:

    mpirun -n RANKS VENV/bin/python examples/mpi/pi.py

Unit u draws from stream u of one seed, SFMT(SEED).jumped(u); rank r takes
the units u with u % ranks == r, and MPI's Reduce adds the integer counts.
numpy's Generator.random is sfmt_generator_next_double, and numpy rounds
x * x + y * y as C does without fused multiply-adds, so the printed line is
the C++ program's, for any number of ranks.
"""

import sys

import numpy as np
import sfmt
from mpi4py import MPI

SEED = 20261220
UNITS = 64
POINTS_PER_UNIT = 1 << 20


def hits_of_unit(unit):
    rng = np.random.Generator(sfmt.SFMT(SEED).jumped(unit))
    xy = rng.random((POINTS_PER_UNIT, 2))  # x, y, x, y, ...: the C++ order
    x, y = xy[:, 0], xy[:, 1]
    return int(np.count_nonzero(x * x + y * y < 1.0))


def main():
    comm = MPI.COMM_WORLD
    rank, ranks = comm.Get_rank(), comm.Get_size()
    hits = np.array([sum(hits_of_unit(u) for u in range(rank, UNITS, ranks))], dtype=np.uint64)
    total = np.zeros(1, dtype=np.uint64)
    comm.Reduce(hits, total, op=MPI.SUM, root=0)
    if rank == 0:
        points = UNITS * POINTS_PER_UNIT
        total = int(total[0])
        print(
            f"pi is about {4.0 * total / points:.9f}: {total} of {points} points in the "
            f"quarter circle, {UNITS} work units of one stream each"
        )
        print(f"(on {ranks} rank{'' if ranks == 1 else 's'})", file=sys.stderr)


if __name__ == "__main__":
    main()
