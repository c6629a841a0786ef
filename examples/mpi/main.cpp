// A Monte Carlo estimate of pi over MPI, split into work units, one
// generator stream per unit:
//
//   mpirun -n RANKS sfmt_example_mpi
//
// Unit u draws from stream u of one seed: a generator seeded as all the
// others and moved on by u streams (sfmt_generator_advance_streams), so no two
// units share a value, and a unit's draws do not depend on which rank runs
// it. Each rank takes the units u with u % ranks == rank, counts its points
// in the quarter circle as an integer, and MPI_Reduce adds the counts: integer
// sums in any order are exact, so the printed estimate is the same for any
// number of ranks, on any machines. examples/mpi/pi.py is the same
// computation in Python and prints the same line.
#include <SFMT.h>
#include <mpi.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>

namespace {

constexpr std::uint32_t SEED = 20261220U;
constexpr int UNITS = 64;
constexpr std::uint64_t POINTS_PER_UNIT = std::uint64_t{1} << 20;

// Points of the unit square that fall inside the quarter circle, x and y
// each sfmt_generator_next_double. The build turns off fused multiply-adds,
// so that x * x + y * y is rounded the same way everywhere.
std::uint64_t hits_of_unit(int unit) {
    sfmt_generator g{};
    sfmt_generator_seed(&g, SEED);
    sfmt_generator_advance_streams(&g, static_cast<std::uint64_t>(unit));
    std::uint64_t hits = 0;
    for (std::uint64_t n = 0; n < POINTS_PER_UNIT; n++) {
        const double x = sfmt_generator_next_double(&g);
        const double y = sfmt_generator_next_double(&g);
        hits += x * x + y * y < 1.0 ? 1 : 0;
    }
    return hits;
}

} // namespace

int main(int argc, char **argv) {
    MPI_Init(&argc, &argv);
    int rank = 0;
    int ranks = 1;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    MPI_Comm_size(MPI_COMM_WORLD, &ranks);

    std::uint64_t hits = 0;
    for (int unit = rank; unit < UNITS; unit += ranks) {
        hits += hits_of_unit(unit);
    }
    std::uint64_t total = 0;
    MPI_Reduce(&hits, &total, 1, MPI_UINT64_T, MPI_SUM, 0, MPI_COMM_WORLD);

    if (rank == 0) {
        const std::uint64_t points = UNITS * POINTS_PER_UNIT;
        std::printf("pi is about %.9f: %" PRIu64 " of %" PRIu64
                    " points in the quarter circle, %d work units of one stream each\n",
                    4.0 * static_cast<double>(total) / static_cast<double>(points), total, points,
                    UNITS);
        std::fprintf(stderr, "(on %d rank%s)\n", ranks, ranks == 1 ? "" : "s");
    }
    // Only rank 0 writes; a result it could not write is a failure.
    const bool written = rank != 0 || (std::fflush(stdout) == 0 && !std::ferror(stdout));
    if (!written) {
        std::fprintf(stderr, "sfmt_example_mpi: cannot write the result\n");
    }
    MPI_Finalize();
    return written ? 0 : 1;
}
