// One engine per thread. Work is cut into units, each unit seeds an engine
// of its own from the unit's number, and threads take units in turn: no
// engine is shared, nothing is locked, and the printed result is the same
// whatever the number of threads.
//   sfmt_example_threads [THREADS]
#include <sfmt.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int UNITS = 64;
constexpr int ROLLS_PER_UNIT = 100000;

// How many rolls of two dice in this unit came up a double six.
long long double_sixes(int unit) {
    std::seed_seq seed{20261220, unit};
    sfmt::engine engine(seed);
    sfmt::uniform_int_distribution<int> die(1, 6);
    long long count = 0;
    for (int roll = 0; roll < ROLLS_PER_UNIT; roll++) {
        const int first = die(engine);
        const int second = die(engine);
        count += first == 6 && second == 6;
    }
    return count;
}

// THREADS as plain decimal digits, 1 to 256.
bool parse_threads(const char *text, int &threads) {
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*text < '0' || *text > '9' || *end != '\0' || value < 1 || value > 256) {
        return false;
    }
    threads = static_cast<int>(value);
    return true;
}

} // namespace

int main(int argc, char **argv) {
    int threads = 4;
    const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
    if (help || argc > 2 || (argc == 2 && !parse_threads(argv[1], threads))) {
        std::fprintf(help ? stdout : stderr, "usage: sfmt_example_threads [THREADS]\n"
                                             "  THREADS: worker threads, 1 to 256 (default: 4)\n");
        return help ? 0 : 2;
    }
    std::vector<long long> per_unit(UNITS);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; t++) {
        workers.emplace_back([t, threads, &per_unit] {
            for (int unit = t; unit < UNITS; unit += threads) {
                per_unit[static_cast<std::size_t>(unit)] = double_sixes(unit);
            }
        });
    }
    for (std::thread &worker : workers) {
        worker.join();
    }
    long long total = 0;
    for (const long long count : per_unit) {
        total += count;
    }
    std::printf("double sixes: %lld of %lld rolls\n", total,
                static_cast<long long>(UNITS) * ROLLS_PER_UNIT);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "sfmt_example_threads: cannot write the output\n");
        return 1;
    }
    return 0;
}
