// Seeding from one integer and from an array, and the period certification:
// the state each seeding writes, checked against the word-by-word reference
// model, and the sequence it restarts.
#include "SFMT.h"
#include "reference_sfmt.h"
#include "sfmt_internal.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

using namespace sfmt_test;
using case_printing::operator<<;

std::vector<uint32_t> state_words() {
    return std::vector<uint32_t>(sfmt_state.words, sfmt_state.words + N32);
}

// Many seeds, a few blocks each: the library and the model agree word for
// word.
TEST(Seeding, ManySeedsDrawAsTheReferenceModel) {
    std::vector<uint32_t> seeds = {0U,          1U,          2U,          3U,          4357U,
                                   19650218U,   20261220U,   0x7fffffffU, 0x80000000U, 0xfffffffeU,
                                   0xffffffffU, 0x12345678U, 0xdeadbeefU};
    for (uint32_t s = 0; s < 100; s++) {
        seeds.push_back(s * 2654435761U + 12345U);
    }
    for (const uint32_t seed : seeds) {
        reference::generator model;
        model.seed(seed);
        sfmt_seed(seed);
        for (int n = 0; n < 3 * N32 + 5; n++) {
            ASSERT_EQ(sfmt_next32(), model.next32()) << "seed " << seed << ", draw " << n;
        }
    }
}

// Seeding writes element n from element n - 1 and leaves the block used up.
TEST(Seeding, WritesTheStateAndLeavesTheBlockUsedUp) {
    for (const uint32_t seed : {0U, 1U, 0xffffffffU, 20261220U}) {
        reference::generator model;
        model.seed(seed);
        sfmt_seed(seed);
        for (int n = 0; n < N32; n++) {
            ASSERT_EQ(sfmt_state.words[n], model.element(n))
                << "seed " << seed << ", element " << n;
        }
        EXPECT_EQ(sfmt_idx(&sfmt_state), N32) << "seed " << seed;
        EXPECT_EQ(sfmt_state.seeded, 1) << "seed " << seed;
    }
    // Before certification seed 0 gives element 0 = 0 and element 1 = 1; the
    // certification may only set bit 0 of element 0.
    sfmt_seed(0);
    EXPECT_LE(sfmt_state.words[0], 1U);
    EXPECT_EQ(sfmt_state.words[1], 1U);
    sfmt_seed(0xffffffffU);
    EXPECT_EQ(sfmt_state.words[0] | 1U, 0xffffffffU);
}

// Seeding again restarts the sequence, whatever was drawn in between and
// however the draws left the read position.
struct between_case {
    const char *name;
    int single_draws;
    bool fill;
    int wide_draws;
};

class Reseeding : public testing::TestWithParam<between_case> {};

TEST_P(Reseeding, RestartsTheSequence) {
    const between_case &drawn = GetParam();
    const uint32_t seed = 0x9e3779b9U;
    sfmt_seed(seed);
    std::vector<uint32_t> start(2 * N32 + 3);
    for (uint32_t &word : start) {
        word = sfmt_next32();
    }
    sfmt_seed(seed);
    for (int n = 0; n < drawn.single_draws; n++) {
        sfmt_next32();
    }
    if (drawn.fill) {
        std::vector<uint32_t> fill(N32);
        sfmt_fill32(fill.data(), N32);
    }
    for (int n = 0; n < drawn.wide_draws; n++) {
        sfmt_next64();
    }
    sfmt_seed(seed);
    for (size_t n = 0; n < start.size(); n++) {
        ASSERT_EQ(sfmt_next32(), start[n]) << "draw " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    AfterDraws, Reseeding,
    testing::Values(between_case{"nothing", 0, false, 0}, between_case{"one_draw", 1, false, 0},
                    between_case{"623_draws", 623, false, 0},
                    between_case{"624_draws", 624, false, 0},
                    between_case{"625_draws", 625, false, 0},
                    between_case{"one_wide_draw", 0, false, 1}, between_case{"a_fill", 0, true, 0},
                    between_case{"1300_draws", 1300, false, 0},
                    between_case{"a_block_a_fill_and_5_wide_draws", 624, true, 5},
                    between_case{"2_draws_and_400_wide_draws", 2, false, 400}),
    case_name());

// The certification looks at lane 0 AND PARITY only; when the number of set
// bits there is even it flips bit 0 of element 0, otherwise nothing changes.
struct certification_case {
    const char *name;
    uint32_t lane0[4];
    bool flips;
};

class Certification : public testing::TestWithParam<certification_case> {};

TEST_P(Certification, FlipsBitZeroExactlyWhenTheParityIsEven) {
    const certification_case &c = GetParam();
    sfmt_seed(1);
    for (int k = 0; k < 4; k++) {
        sfmt_state.words[k] = c.lane0[k];
    }
    const std::vector<uint32_t> before = state_words();
    sfmt_certify_period(&sfmt_state);
    std::vector<uint32_t> expected = before;
    if (c.flips) {
        expected[0] ^= 1U;
    }
    EXPECT_EQ(state_words(), expected);
    // Afterwards the parity is odd, so a second run changes nothing.
    sfmt_certify_period(&sfmt_state);
    EXPECT_EQ(state_words(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lane0, Certification,
    testing::Values(
        certification_case{"no_bit_set", {0U, 0U, 0U, 0U}, true},
        certification_case{"bit_0_of_word_0_alone", {1U, 0U, 0U, 0U}, false},
        certification_case{"no_parity_bit", {0xfffffffeU, 0xffffffffU, 0xffffffffU, 0U}, true},
        certification_case{"the_14_bits_of_parity_word_3", {0U, 0U, 0U, 0x13c9e684U}, true},
        certification_case{"15_parity_bits", {1U, 0U, 0U, 0x13c9e684U}, false},
        certification_case{"one_bit_of_word_3", {0U, 0U, 0U, 0x00000004U}, false},
        certification_case{"one_bit_as_bit_1_is_not_in_parity", {0U, 0U, 0U, 0x00000006U}, false},
        certification_case{"two_bits_of_word_3", {0U, 0U, 0U, 0x00000084U}, true},
        certification_case{
            "every_bit", {0xffffffffU, 0xffffffffU, 0xffffffffU, 0xffffffffU}, false},
        certification_case{
            "bit_31_is_not_in_parity", {0U, 0xffffffffU, 0xffffffffU, 0x80000000U}, true},
        certification_case{"the_top_parity_bit", {0U, 0U, 0U, 0x10000000U}, false}),
    case_name());

// Every seeding leaves the parity odd, having flipped bit 0 of element 0 only
// when the seeded words had an even one.
TEST(Certification, EverySeedingLeavesTheParityOdd) {
    for (uint32_t seed = 0; seed < 2000; seed++) {
        sfmt_seed(seed);
        const uint32_t inner = (sfmt_state.words[0] & 1U) ^ (sfmt_state.words[3] & 0x13c9e684U);
        int ones = 0;
        for (int bit = 0; bit < 32; bit++) {
            ones += (inner >> bit) & 1U;
        }
        ASSERT_EQ(ones % 2, 1) << "seed " << seed;
        reference::lane raw = {{seed, 0U, 0U, 0U}};
        uint32_t e = seed;
        for (int n = 1; n < 4; n++) {
            e = 1812433253U * (e ^ (e >> 30)) + static_cast<uint32_t>(n);
            raw.word[n] = e;
        }
        reference::certify_period(raw);
        ASSERT_EQ(sfmt_state.words[0], raw.word[0]) << "seed " << seed;
    }
}

// Seeding from an array, for lengths around the loops' turning points: the
// state and the draws equal the model's, and seeding again restarts.
struct length_case {
    const char *name;
    int32_t length;
};

class SeedArray : public testing::TestWithParam<length_case> {};

TEST_P(SeedArray, MatchesTheReferenceModel) {
    const int32_t length = GetParam().length;
    std::vector<uint32_t> words(625);
    for (size_t n = 0; n < words.size(); n++) {
        words[n] = static_cast<uint32_t>(n * 0x9e3779b9U + 0x7f4a7c15U);
    }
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

INSTANTIATE_TEST_SUITE_P(Lengths, SeedArray,
                         testing::Values(length_case{"empty", 0}, length_case{"one_word", 1},
                                         length_case{"two_words", 2}, length_case{"306_words", 306},
                                         length_case{"623_words", 623},
                                         length_case{"624_words", 624},
                                         length_case{"625_words", 625}, length_case{"minus_1", -1},
                                         length_case{"minus_624", -624},
                                         length_case{"least_int32", INT32_MIN}),
                         case_name());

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

} // namespace
