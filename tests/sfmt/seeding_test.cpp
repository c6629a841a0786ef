// Keyed seeding: the documented expansion of (seed, key), recorded values
// that must never change, unrelated generators for keys and seeds one bit
// apart, and the engines' keyed() equal to the C function. Entropy seeding:
// a seeded generator, a different one each call, and a failing source that
// leaves the generator as it was.
#include "SFMT.h"
#include "sfmt.hpp"
#include "sfmt_random.h"
#include "sfmt_seeding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int N32 = 624;

std::vector<uint32_t> saved(const sfmt_generator &g) {
    std::vector<uint32_t> words(SFMT_SAVED_WORDS);
    sfmt_generator_save(&g, words.data());
    return words;
}

sfmt_generator keyed(uint64_t seed, uint64_t key) {
    sfmt_generator g;
    std::memset(&g, 0xa5, sizeof g);
    sfmt_generator_seed_key(&g, seed, key);
    return g;
}

// The expansion as sfmt_random.h documents it, written from that text.
std::vector<uint32_t> documented_words(uint64_t seed, uint64_t key) {
    const uint64_t gamma = 0x9e3779b97f4a7c15ULL;
    const auto mix64 = [](uint64_t z) {
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    };
    const uint64_t a = mix64(seed);
    const uint64_t b = mix64(key + gamma);
    std::vector<uint32_t> w(N32);
    for (uint64_t i = 0; i < 312; i++) {
        const uint64_t v = mix64(mix64(a + (i + 1) * gamma) ^ b);
        w[2 * i] = static_cast<uint32_t>(v);
        w[2 * i + 1] = static_cast<uint32_t>(v >> 32);
    }
    return w;
}

struct recorded_pair {
    const char *name;
    uint64_t seed, key;
    uint32_t first[4]; // the first four 32-bit outputs
};

class SeedKey : public testing::TestWithParam<recorded_pair> {};

// The values are part of the interface: a program that keys its workers
// gets the same numbers from every later version of the same major one.
TEST_P(SeedKey, GivesTheRecordedOutputsByTheDocumentedExpansion) {
    const recorded_pair &p = GetParam();
    sfmt_generator g = keyed(p.seed, p.key);
    sfmt_generator expected;
    const std::vector<uint32_t> words = documented_words(p.seed, p.key);
    sfmt_generator_seed_array(&expected, words.data(), N32);
    EXPECT_EQ(saved(g), saved(expected));
    for (const uint32_t value : p.first) {
        EXPECT_EQ(sfmt_generator_next32(&g), value);
    }
}

const recorded_pair recorded_pairs[] = {
    {"zero_zero", 0U, 0U, {0x4874f6aeU, 0x9752ab4cU, 0x72135be1U, 0xa57b196cU}},
    {"zero_one", 0U, 1U, {0xb1c7a513U, 0x372727bdU, 0x00758846U, 0x9d11724dU}},
    {"one_zero", 1U, 0U, {0xff0234dcU, 0xe0078597U, 0x74571533U, 0x0dac5b4eU}},
    {"large",
     0x0123456789abcdefULL,
     0xfedcba9876543210ULL,
     {0xbdc83fffU, 0x562898d9U, 0x60c1727eU, 0xe3a63715U}},
    {"all_ones", ~0ULL, ~0ULL, {0x9e963d06U, 0xe8ea6fa3U, 0x0ff6d8b5U, 0x0246bbd0U}},
};

INSTANTIATE_TEST_SUITE_P(Pairs, SeedKey, testing::ValuesIn(recorded_pairs),
                         [](const testing::TestParamInfo<recorded_pair> &info) {
                             return std::string(info.param.name);
                         });

// The number of bits in which the first 64 outputs of two generators differ:
// about 1024 of 2048 for unrelated ones (standard deviation about 23).
int differing_bits(sfmt_generator a, sfmt_generator b) {
    int bits = 0;
    for (int n = 0; n < 64; n++) {
        for (uint32_t x = sfmt_generator_next32(&a) ^ sfmt_generator_next32(&b); x != 0;
             x &= x - 1) {
            bits++;
        }
    }
    return bits;
}

// Every single-bit change of the seed or of the key, and neighbouring
// values, gives a generator unrelated to the first.
TEST(SeedKeySensitivity, NeighbouringPairsGiveUnrelatedGenerators) {
    const uint64_t gamma = 0x9e3779b97f4a7c15ULL;
    const struct {
        uint64_t seed, key;
    } bases[] = {{0U, 0U}, {20261220U, 7U}, {~0ULL, 0x8000000000000000ULL}};
    for (const auto &base : bases) {
        const sfmt_generator origin = keyed(base.seed, base.key);
        std::vector<std::pair<std::string, sfmt_generator>> neighbours;
        for (int bit = 0; bit < 64; bit++) {
            neighbours.emplace_back("seed bit " + std::to_string(bit),
                                    keyed(base.seed ^ (uint64_t{1} << bit), base.key));
            neighbours.emplace_back("key bit " + std::to_string(bit),
                                    keyed(base.seed, base.key ^ (uint64_t{1} << bit)));
        }
        neighbours.emplace_back("key + 1", keyed(base.seed, base.key + 1));
        neighbours.emplace_back("seed + GAMMA", keyed(base.seed + gamma, base.key));
        neighbours.emplace_back("key + GAMMA", keyed(base.seed, base.key + gamma));
        neighbours.emplace_back("seed and key swapped", keyed(base.key, base.seed));
        for (const auto &n : neighbours) {
            if (base.seed == base.key && n.first == "seed and key swapped") {
                continue;
            }
            const int bits = differing_bits(origin, n.second);
            EXPECT_GT(bits, 1024 - 160) << n.first << " from " << base.seed << ", " << base.key;
            EXPECT_LT(bits, 1024 + 160) << n.first << " from " << base.seed << ", " << base.key;
        }
    }
}

// Keyed generators, every draw of them, and any position, save and load as
// any seeded generator does.
TEST(SeedKey, GivesASeededGeneratorFromAnyState) {
    sfmt_generator unseeded = {};
    sfmt_generator_seed_key(&unseeded, 5, 6);
    sfmt_generator drawn;
    sfmt_generator_seed(&drawn, 1);
    for (int n = 0; n < 1001; n++) {
        sfmt_generator_next32(&drawn);
    }
    sfmt_generator_seed_key(&drawn, 5, 6);
    EXPECT_EQ(saved(unseeded), saved(drawn));
    EXPECT_EQ(saved(unseeded)[N32], 624U);
    EXPECT_EQ(saved(unseeded)[N32 + 1], 1U);
}

TEST(SeedKey, TheEnginesKeyedAreTheCFunction) {
    for (const uint64_t key : {0ULL, 1ULL, 0xffffffffffffffffULL}) {
        SCOPED_TRACE("key " + std::to_string(key));
        sfmt_generator g = keyed(42, key);
        sfmt::engine e = sfmt::engine::keyed(42, key);
        EXPECT_EQ(saved(e.c_generator()), saved(g));
        sfmt_generator g64 = g;
        sfmt::engine64 e64 = sfmt::engine64::keyed(42, key);
        for (int n = 0; n < 2 * N32 + 3; n++) {
            ASSERT_EQ(e(), sfmt_generator_next32(&g));
            ASSERT_EQ(e64(), sfmt_generator_next64(&g64));
        }
    }
    EXPECT_NE(sfmt::engine::keyed(42, 0), sfmt::engine::keyed(42, 1));
}

// ---- Entropy ------------------------------------------------------------------

TEST(SeedEntropy, SeedsADifferentGeneratorEachCall) {
    sfmt_generator a = {};
    sfmt_generator b = {};
    ASSERT_EQ(sfmt_generator_seed_entropy(&a), 0);
    ASSERT_EQ(sfmt_generator_seed_entropy(&b), 0);
    const std::vector<uint32_t> words = saved(a);
    EXPECT_EQ(words[N32], 624U);
    EXPECT_EQ(words[N32 + 1], 1U);
    EXPECT_NE(words, saved(b));
    // Seeded: it draws, and its state loads again.
    sfmt_generator loaded;
    EXPECT_EQ(sfmt_generator_load(&loaded, words.data()), 0);
    EXPECT_GT(differing_bits(a, b), 1024 - 160);
}

// A source that fails leaves the generator exactly as it was, seeded or not.
TEST(SeedEntropy, AFailingSourceLeavesTheGeneratorAsItWas) {
    const auto failing = [](void *buffer, size_t bytes) {
        std::memset(buffer, 0x5a, bytes / 2); // a part written, then the failure
        return 1;
    };
    sfmt_generator seeded;
    sfmt_generator_seed(&seeded, 77);
    sfmt_generator_next32(&seeded);
    const std::vector<uint32_t> before = saved(seeded);
    EXPECT_NE(sfmt_seed_from_source(&seeded, failing), 0);
    EXPECT_EQ(saved(seeded), before);

    sfmt_generator unseeded = {};
    EXPECT_NE(sfmt_seed_from_source(&unseeded, failing), 0);
    EXPECT_EQ(saved(unseeded), std::vector<uint32_t>(SFMT_SAVED_WORDS, 0U));

    // A source that works: its 2496 bytes through the array seeding.
    const auto counting = [](void *buffer, size_t bytes) {
        EXPECT_EQ(bytes, 2496U);
        uint32_t *words = static_cast<uint32_t *>(buffer);
        for (size_t n = 0; n < bytes / 4; n++) {
            words[n] = static_cast<uint32_t>(n) * 2654435761U;
        }
        return 0;
    };
    std::vector<uint32_t> words(N32);
    counting(words.data(), 2496);
    sfmt_generator expected;
    sfmt_generator_seed_array(&expected, words.data(), N32);
    EXPECT_EQ(sfmt_seed_from_source(&unseeded, counting), 0);
    EXPECT_EQ(saved(unseeded), saved(expected));
}

} // namespace
