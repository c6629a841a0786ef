// One engine per thread: each thread's draws are those of its engine alone,
// whatever the other threads do at the same time, so a result made of work
// units is the same for every number of threads. The same for the C
// distributions on generators of their own. Run under ThreadSanitizer in CI.
#include "sfmt.hpp"
#include "sfmt_random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int UNITS = 24;
constexpr int DRAWS_PER_UNIT = 20000;

// The sum of one work unit's draws, from an engine of its own.
uint64_t unit_sum(int unit) {
    sfmt::engine e(static_cast<uint32_t>(unit) * 1000003U + 1U);
    uint64_t sum = 0;
    std::vector<uint32_t> block(700);
    for (int n = 0; n < DRAWS_PER_UNIT; n++) {
        sum += e();
        if (n % 5000 == 0) {
            e.generate(block.data(), block.data() + block.size());
            sum += block.back();
        }
    }
    // The distributions' bulk paths, which pick their code for the
    // processor, and a real value by its bits.
    sfmt_generator g;
    sfmt_generator_seed_key(&g, 20261220U, static_cast<uint64_t>(unit));
    std::vector<uint32_t> dice(1000);
    sfmt_generator_fill_below32(&g, dice.data(), dice.size(), 6);
    std::vector<double> normals(1000);
    sfmt_generator_fill_normal(&g, normals.data(), normals.size());
    uint64_t bits = 0;
    std::memcpy(&bits, &normals.back(), sizeof bits);
    return sum + dice.back() + bits;
}

std::vector<uint64_t> run(int threads) {
    std::vector<uint64_t> sums(UNITS);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; t++) {
        workers.emplace_back([t, threads, &sums] {
            for (int unit = t; unit < UNITS; unit += threads) {
                sums[static_cast<size_t>(unit)] = unit_sum(unit);
            }
        });
    }
    for (std::thread &worker : workers) {
        worker.join();
    }
    return sums;
}

TEST(Threads, OneEnginePerThreadGivesTheSameResultForAnyThreadCount) {
    const std::vector<uint64_t> alone = run(1);
    for (const int threads : {2, 3, 8, UNITS}) {
        EXPECT_EQ(run(threads), alone) << threads << " threads";
    }
}

} // namespace
