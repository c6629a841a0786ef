// 64-bit draws, bulk fills, seeding from an array and the constant
// operations, checked against single draws, the state and the reference model.
#include "SFMT.h"
#include "inline_draws.h"
#include "reference_sfmt.h"
#include "sfmt_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int N32 = 624;
constexpr int N64 = 312;
constexpr uint32_t SEED = 5489U;

uint64_t pair(uint32_t low, uint32_t high) {
    return low | static_cast<uint64_t>(high) << 32;
}

// The sizes cross every phase of a fill and every case of its copy step:
// 156 lanes (copy only), fewer than 312 (copy and copy-as-written), exactly
// 312 (no copy step), just above, and long fills through phase 3.
struct fill_case {
    bool wide;
    int32_t size;
};

const fill_case FILL_CASES[] = {
    {false, 624}, {false, 628}, {false, 800}, {false, 1248}, {false, 1252}, {false, 5000},
    {true, 312},  {true, 314},  {true, 400},  {true, 624},   {true, 2500},
};

std::string describe(const fill_case &c) {
    return std::string(c.wide ? "sfmt_fill64" : "sfmt_fill32") + " size " + std::to_string(c.size);
}

// The fill holds exactly what as many single draws return from the same
// state, the draw after it continues the sequence, and the state is left
// holding the last 156 lanes written.
TEST(Fill, EqualsSingleDrawsAndLeavesTheLastLanesAsTheState) {
    for (const fill_case &c : FILL_CASES) {
        SCOPED_TRACE(describe(c));
        // As 32-bit words, whichever fill wrote them.
        std::vector<uint32_t> filled;
        sfmt_seed(SEED);
        if (c.wide) {
            std::vector<uint64_t> array(c.size);
            sfmt_fill64(array.data(), c.size);
            for (const uint64_t value : array) {
                filled.push_back(static_cast<uint32_t>(value));
                filled.push_back(static_cast<uint32_t>(value >> 32));
            }
        } else {
            filled.resize(c.size);
            sfmt_fill32(filled.data(), c.size);
        }
        EXPECT_EQ(sfmt_idx(&sfmt_state), N32);
        for (int n = 0; n < N32; n++) {
            ASSERT_EQ(sfmt_state.words[n], filled[filled.size() - N32 + n])
                << "state element " << n;
        }
        const uint64_t after = c.wide ? sfmt_next64() : sfmt_next32();

        reference::generator model;
        model.seed(SEED);
        sfmt_seed(SEED);
        for (size_t n = 0; n < filled.size(); n += c.wide ? 2 : 1) {
            const uint32_t expected = model.next32();
            if (c.wide) {
                const uint32_t high = model.next32();
                ASSERT_EQ(pair(filled[n], filled[n + 1]), pair(expected, high))
                    << "value " << n / 2;
                ASSERT_EQ(sfmt_next64(), pair(expected, high)) << "single draw " << n / 2;
            } else {
                ASSERT_EQ(filled[n], expected) << "word " << n;
                ASSERT_EQ(sfmt_next32(), expected) << "single draw " << n;
            }
        }
        EXPECT_EQ(after, c.wide ? model.next64() : model.next32()) << "the draw after the fill";
    }
}

// From the same state, sfmt_fill64 with n writes the words of sfmt_fill32 with
// 2n, paired low half first.
TEST(Fill, Fill64PairsTheWordsOfFill32) {
    for (const int32_t size : {312, 314, 400, 624, 2500}) {
        std::vector<uint64_t> wide(size);
        std::vector<uint32_t> narrow(2 * size);
        sfmt_seed(SEED);
        sfmt_fill64(wide.data(), size);
        const uint32_t after_wide = sfmt_next32();
        sfmt_seed(SEED);
        sfmt_fill32(narrow.data(), 2 * size);
        EXPECT_EQ(sfmt_next32(), after_wide) << "size " << size;
        for (int32_t n = 0; n < size; n++) {
            ASSERT_EQ(wide[n], pair(narrow[2 * n], narrow[2 * n + 1]))
                << "size " << size << ", value " << n;
        }
    }
}

// Fills are accepted whenever the block is used up: after another fill,
// after a multiple of 624 single draws, after 312 wide draws; each goes on
// with the sequence.
TEST(Fill, AcceptedWheneverTheBlockIsUsedUp) {
    reference::generator model;
    model.seed(SEED);
    sfmt_seed(SEED);
    std::vector<uint32_t> words(1252);
    std::vector<uint64_t> values(400);
    auto expect_words = [&](int32_t size, const char *after) {
        for (int32_t n = 0; n < size; n++) {
            ASSERT_EQ(words[n], model.next32()) << "after " << after << ", word " << n;
        }
    };
    auto expect_values = [&](int32_t size, const char *after) {
        for (int32_t n = 0; n < size; n++) {
            ASSERT_EQ(values[n], model.next64()) << "after " << after << ", value " << n;
        }
    };

    sfmt_fill32(words.data(), 800);
    expect_words(800, "seeding");
    sfmt_fill32(words.data(), 1252);
    expect_words(1252, "a fill");
    sfmt_fill64(values.data(), 400);
    expect_values(400, "two fills");
    for (int n = 0; n < N32; n++) {
        ASSERT_EQ(sfmt_next32(), model.next32());
    }
    sfmt_fill32(words.data(), 624);
    expect_words(624, "624 single draws");
    for (int n = 0; n < 2 * N32; n++) {
        ASSERT_EQ(sfmt_next32(), model.next32());
    }
    sfmt_fill64(values.data(), 314);
    expect_values(314, "1248 single draws");
    for (int n = 0; n < N64; n++) {
        ASSERT_EQ(sfmt_next64(), model.next64());
    }
    sfmt_fill32(words.data(), 628);
    expect_words(628, "312 wide draws");
    EXPECT_EQ(sfmt_next32(), model.next32());
}

// A 64-bit draw takes elements idx and idx + 1 of the current block; it
// renews only when the block is used up.
TEST(Next64, TakesTwoElementsAndRenewsOnlyWhenTheBlockIsUsedUp) {
    sfmt_seed(SEED);
    const uint64_t first = sfmt_next64();
    EXPECT_EQ(first, pair(sfmt_state.words[0], sfmt_state.words[1]));
    EXPECT_EQ(sfmt_idx(&sfmt_state), 2);

    sfmt_seed(SEED);
    EXPECT_EQ(sfmt_next32(), static_cast<uint32_t>(first));
    EXPECT_EQ(sfmt_next32(), static_cast<uint32_t>(first >> 32));
    EXPECT_EQ(sfmt_next64(), pair(sfmt_state.words[2], sfmt_state.words[3]));

    sfmt_seed(SEED);
    for (int n = 0; n < 622; n++) {
        sfmt_next32();
    }
    std::vector<uint32_t> block(N32);
    for (int n = 0; n < N32; n++) {
        block[n] = sfmt_state.words[n];
    }
    EXPECT_EQ(sfmt_next64(), pair(block[622], block[623]));
    EXPECT_EQ(sfmt_idx(&sfmt_state), N32);
    for (int n = 0; n < N32; n++) {
        ASSERT_EQ(sfmt_state.words[n], block[n]) << "no renewal at idx 622, element " << n;
    }
    const uint64_t renewed = sfmt_next64();
    EXPECT_NE(sfmt_state.words[0], block[0]);
    EXPECT_EQ(renewed, pair(sfmt_state.words[0], sfmt_state.words[1]));
    EXPECT_EQ(sfmt_idx(&sfmt_state), 2);
}

// Seeding from an array, for lengths around the loops' turning points: the
// state and the draws equal the model's, and seeding again restarts.
TEST(SeedArray, MatchesTheReferenceModelForEveryKindOfLength) {
    std::vector<uint32_t> words(625);
    for (size_t n = 0; n < words.size(); n++) {
        words[n] = static_cast<uint32_t>(n * 0x9e3779b9U + 0x7f4a7c15U);
    }
    for (const int32_t length : {0, 1, 2, 306, 623, 624, 625, -1, -624, INT32_MIN}) {
        SCOPED_TRACE("seed_length " + std::to_string(length));
        // A length of 0 or less reads no word at all.
        const uint32_t *seed_words = length > 0 ? words.data() : nullptr;
        reference::generator model;
        model.seed_array(seed_words, length);
        sfmt_seed(1); // seeding from an array works from any state
        sfmt_next32();
        sfmt_seed_array(seed_words, length);
        EXPECT_EQ(sfmt_idx(&sfmt_state), N32);
        EXPECT_EQ(sfmt_state.seeded, 1);
        for (int n = 0; n < N32; n++) {
            ASSERT_EQ(sfmt_state.words[n], model.element(n)) << "state element " << n;
        }
        std::vector<uint32_t> draws(2 * N32 + 7);
        for (size_t n = 0; n < draws.size(); n++) {
            draws[n] = sfmt_next32();
            ASSERT_EQ(draws[n], model.next32()) << "draw " << n;
        }
        sfmt_seed_array(seed_words, length);
        for (size_t n = 0; n < draws.size(); n++) {
            ASSERT_EQ(sfmt_next32(), draws[n]) << "seeded again, draw " << n;
        }
    }
}

// Each seed word counts, once and in its place.
TEST(SeedArray, EveryWordAndItsOrderMatter) {
    const uint32_t base[] = {1, 2, 3, 4, 5, 6, 7};
    sfmt_seed_array(base, 7);
    const uint32_t reference_draw = sfmt_next32();
    for (int changed = 0; changed < 7; changed++) {
        uint32_t words[7];
        std::copy(base, base + 7, words);
        words[changed] ^= 1U << changed;
        sfmt_seed_array(words, 7);
        EXPECT_NE(sfmt_next32(), reference_draw) << "word " << changed;
    }
    const uint32_t swapped[] = {2, 1, 3, 4, 5, 6, 7};
    sfmt_seed_array(swapped, 7);
    EXPECT_NE(sfmt_next32(), reference_draw);
    sfmt_seed_array(base, 6);
    EXPECT_NE(sfmt_next32(), reference_draw) << "the length counts";
}

// The header's inline draws (compiled from C) and the library's calls take
// from the same sequence, across block ends and in any mix.
TEST(InlineDraws, SameSequenceAsTheCalls) {
    reference::generator model;
    model.seed(SEED);
    sfmt_seed(SEED);
    for (int n = 0; n < 3 * N32; n++) {
        switch (n % 6) {
        case 0:
        case 5:
            ASSERT_EQ(inline_next32(), model.next32()) << "draw " << n;
            break;
        case 1:
        case 4:
            ASSERT_EQ(sfmt_next32(), model.next32()) << "draw " << n;
            break;
        case 2:
            ASSERT_EQ(inline_next64(), model.next64()) << "draw " << n;
            break;
        default:
            ASSERT_EQ(sfmt_next64(), model.next64()) << "draw " << n;
        }
    }
}

TEST(Constants, IdentificationStringAndSmallestSizes) {
    const char *id = sfmt_id_string();
    EXPECT_STREQ(id, "SFMT-19937:122-18-1-11-1:dfffffef-ddfecb7f-bffaffff-bffffff6");
    EXPECT_EQ(sfmt_id_string(), id);
    EXPECT_EQ(sfmt_min_size32(), 624);
    EXPECT_EQ(sfmt_min_size64(), 312);
}

} // namespace
