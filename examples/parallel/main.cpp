// A Monte Carlo estimate of pi split into work units, one generator stream
// per unit, run on any number of threads:
//
//   sfmt_example_parallel [THREADS]   (default: the number of processors)
//
// Unit u draws from stream u of one seed, an engine seeded as all the others
// and moved on by u streams (advance_streams), so no two units share a value
// and a unit's draws do not depend on which thread runs it or when. The
// threads take units from a shared counter, each unit's count goes to its own
// slot, and the counts are added in unit order at the end: the printed
// estimate is the same for 1, 2 or 64 threads, and on every machine.
#include <sfmt.hpp>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t SEED = 20261220U;
constexpr int UNITS = 64;
constexpr std::uint64_t POINTS_PER_UNIT = std::uint64_t{1} << 20;

// Points of the unit square that fall inside the quarter circle.
std::uint64_t hits_of_unit(int unit) {
    sfmt::engine64 e(SEED);
    e.advance_streams(static_cast<unsigned long long>(unit));
    // sfmt's distribution, not the standard one: its values are the same on
    // every platform, where the standard libraries' algorithms differ.
    sfmt::uniform_real_distribution<double> coordinate(0.0, 1.0);
    std::uint64_t hits = 0;
    for (std::uint64_t n = 0; n < POINTS_PER_UNIT; n++) {
        const double x = coordinate(e);
        const double y = coordinate(e);
        hits += x * x + y * y < 1.0 ? 1 : 0;
    }
    return hits;
}

bool parse_threads(const char *text, int &threads) {
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*text < '0' || *text > '9' || *end != '\0' || value < 1 || value > 1024) {
        return false;
    }
    threads = static_cast<int>(value);
    return true;
}

} // namespace

int main(int argc, char **argv) {
    int threads = static_cast<int>(std::thread::hardware_concurrency());
    if (threads < 1) {
        threads = 1;
    }
    const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
    if (help || argc > 2 || (argc == 2 && !parse_threads(argv[1], threads))) {
        std::fprintf(help ? stdout : stderr,
                     "usage: sfmt_example_parallel [THREADS]\n"
                     "  THREADS: worker threads, 1 to 1024 (default: the processors)\n");
        return help ? 0 : 2;
    }

    std::vector<std::uint64_t> hits(UNITS);
    std::atomic<int> next_unit{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; t++) {
        workers.emplace_back([&] {
            for (int unit = next_unit++; unit < UNITS; unit = next_unit++) {
                hits[static_cast<std::size_t>(unit)] = hits_of_unit(unit);
            }
        });
    }
    for (std::thread &worker : workers) {
        worker.join();
    }

    std::uint64_t total = 0;
    for (const std::uint64_t h : hits) {
        total += h;
    }
    const std::uint64_t points = UNITS * POINTS_PER_UNIT;
    std::printf("pi is about %.9f: %llu of %llu points in the quarter circle, %d work units of "
                "one stream each\n",
                4.0 * static_cast<double>(total) / static_cast<double>(points),
                static_cast<unsigned long long>(total), static_cast<unsigned long long>(points),
                UNITS);
    std::fprintf(stderr, "(on %d thread%s)\n", threads, threads == 1 ? "" : "s");
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "sfmt_example_parallel: cannot write the output\n");
        return 1;
    }
    return 0;
}
