// The draws: 32-bit and 64-bit outputs taken from the blocks that the renewal
// makes, the renewal's terms lane by lane, the header's inline draws, the
// real numbers and the constants, checked against the state itself and
// against the word-by-word reference model.
#include "SFMT.h"
#include "inline_draws.h"
#include "reference_sfmt.h"
#include "sfmt_internal.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace sfmt_test;
using case_printing::operator<<;

constexpr uint32_t SEED = 5489U;

std::vector<uint32_t> state_words() {
    return std::vector<uint32_t>(sfmt_state.words, sfmt_state.words + N32);
}

reference::lane lane_of(const std::vector<uint32_t> &words, int i) {
    return {{words[4 * i], words[4 * i + 1], words[4 * i + 2], words[4 * i + 3]}};
}

uint64_t pair(uint32_t low, uint32_t high) {
    return low | static_cast<uint64_t>(high) << 32;
}

// Outputs come in blocks: each is the renewed state in element order, and the
// state is renewed exactly at the 1st, 625th, 1249th ... draw.
TEST(Draws, BlockBoundaries) {
    sfmt_seed(4357U);
    const std::vector<uint32_t> seeded_words = state_words();
    const uint32_t first = sfmt_next32();
    const std::vector<uint32_t> block = state_words();
    EXPECT_NE(block, seeded_words) << "the first draw renews the state";
    EXPECT_EQ(first, block[0]);
    EXPECT_EQ(sfmt_idx(&sfmt_state), 1);
    for (int n = 1; n < N32; n++) {
        ASSERT_EQ(sfmt_next32(), block[n]) << "draw " << n;
    }
    EXPECT_EQ(state_words(), block) << "the 624th draw does not renew";
    EXPECT_EQ(sfmt_idx(&sfmt_state), N32);
    const uint32_t after = sfmt_next32();
    const std::vector<uint32_t> next_block = state_words();
    EXPECT_NE(next_block, block) << "the 625th draw renews";
    EXPECT_EQ(after, next_block[0]);
    EXPECT_EQ(sfmt_idx(&sfmt_state), 1);
}

// One renewal, lane by lane, from the old and the new state: c and d are the
// two lanes written last (old lanes 154 and 155 at first); b is lane i + 122,
// which for lanes up to 33 still holds its old value (lane 33 takes old lane
// 155) and from lane 34 on is already renewed (lane 34 takes new lane 0).
TEST(Draws, RenewalTakesEachTermFromTheRightLane) {
    enum source { OLD, NEW };
    const struct {
        int lane;
        source b_from;
        int b, c, d;
        source c_from, d_from;
    } cases[] = {
        {0, OLD, 122, 154, 155, OLD, OLD},   {1, OLD, 123, 155, 0, OLD, NEW},
        {2, OLD, 124, 0, 1, NEW, NEW},       {33, OLD, 155, 31, 32, NEW, NEW},
        {34, NEW, 0, 32, 33, NEW, NEW},      {35, NEW, 1, 33, 34, NEW, NEW},
        {155, NEW, 121, 153, 154, NEW, NEW},
    };
    sfmt_seed(20261220U);
    sfmt_next32();
    for (int round = 0; round < 3; round++) {
        for (int n = 1; n < N32; n++) {
            sfmt_next32();
        }
        const std::vector<uint32_t> old_state = state_words();
        sfmt_next32();
        const std::vector<uint32_t> new_state = state_words();
        for (const auto &c : cases) {
            const std::vector<uint32_t> &b_state = c.b_from == OLD ? old_state : new_state;
            const std::vector<uint32_t> &c_state = c.c_from == OLD ? old_state : new_state;
            const std::vector<uint32_t> &d_state = c.d_from == OLD ? old_state : new_state;
            const reference::lane expected =
                reference::recursion(lane_of(old_state, c.lane), lane_of(b_state, c.b),
                                     lane_of(c_state, c.c), lane_of(d_state, c.d));
            const reference::lane got = lane_of(new_state, c.lane);
            for (int k = 0; k < 4; k++) {
                EXPECT_EQ(got.word[k], expected.word[k])
                    << "round " << round << ", lane " << c.lane << ", word " << k;
            }
        }
    }
}

// A 64-bit draw takes elements idx and idx + 1 of the current block; it
// renews only when the block is used up.
TEST(Draws, Next64TakesTwoElementsAndRenewsOnlyWhenTheBlockIsUsedUp) {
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
    const std::vector<uint32_t> block = state_words();
    EXPECT_EQ(sfmt_next64(), pair(block[622], block[623]));
    EXPECT_EQ(sfmt_idx(&sfmt_state), N32);
    EXPECT_EQ(state_words(), block) << "no renewal at idx 622";
    const uint64_t renewed = sfmt_next64();
    EXPECT_NE(sfmt_state.words[0], block[0]);
    EXPECT_EQ(renewed, pair(sfmt_state.words[0], sfmt_state.words[1]));
    EXPECT_EQ(sfmt_idx(&sfmt_state), 2);
}

// The header's inline draws (compiled from C) and the library's calls take
// from the same sequence, across block ends and in any mix.
TEST(Draws, InlineDrawsTakeTheSameSequenceAsTheCalls) {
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

// The real numbers, from chosen outputs: a loaded state puts the words at
// idx. The extremes stay inside [0, 1), and a double taken at an odd idx
// does not stop.
struct real_case {
    const char *name;
    uint32_t first, second;
    double expected_double;
    float expected_float;
};

class RealNumbers : public testing::TestWithParam<real_case> {};

TEST_P(RealNumbers, TakeTheDocumentedOutputs) {
    const real_case &c = GetParam();
    for (const uint32_t idx : {0U, 1U, 311U, 622U}) {
        std::vector<uint32_t> words(SFMT_SAVED_WORDS, 0x12345678U);
        words[idx] = c.first;
        words[idx + 1] = c.second;
        words[N32] = idx;
        words[N32 + 1] = 1;
        sfmt_generator g;
        ASSERT_EQ(sfmt_generator_load(&g, words.data()), 0);
        sfmt_generator h = g;
        const double d = sfmt_generator_next_double(&g);
        EXPECT_EQ(d, c.expected_double) << "at idx " << idx;
        EXPECT_LT(d, 1.0) << "at idx " << idx;
        EXPECT_EQ(sfmt_idx(&g), static_cast<int32_t>(idx) + 2);
        const float f = sfmt_generator_next_float(&h);
        EXPECT_EQ(f, c.expected_float) << "at idx " << idx;
        EXPECT_LT(f, 1.0f) << "at idx " << idx;
        EXPECT_EQ(sfmt_idx(&h), static_cast<int32_t>(idx) + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, RealNumbers,
    testing::Values(real_case{"zeros", 0U, 0U, 0.0, 0.0f},
                    real_case{"all_ones", 0xffffffffU, 0xffffffffU,
                              9007199254740991.0 / 9007199254740992.0, 16777215.0f / 16777216.0f},
                    real_case{"top_bit", 0x80000000U, 0U, 0.5, 0.5f},
                    real_case{"only_the_bits_each_drops", 0x0000001fU, 0x0000003fU, 0.0, 0.0f},
                    real_case{"the_lowest_bits_each_keeps", 0x00000020U, 0x00000040U,
                              (1.0 * 67108864.0 + 1.0) / 9007199254740992.0, 0.0f},
                    real_case{"the_lowest_bit_of_a_float", 0x00000100U, 0U,
                              8.0 * 67108864.0 / 9007199254740992.0, 1.0f / 16777216.0f}),
    case_name());

// At idx 623 the double takes the block's last word and the first of the
// next.
TEST(RealNumbers, ADoubleCrossesTheEndOfTheBlock) {
    sfmt_generator g = seeded(7, N32 - 1);
    sfmt_generator copy = g;
    const uint32_t a = sfmt_generator_next32(&copy) >> 5;
    const uint32_t b = sfmt_generator_next32(&copy) >> 6;
    EXPECT_EQ(sfmt_generator_next_double(&g), (a * 67108864.0 + b) / 9007199254740992.0);
    EXPECT_EQ(sfmt_idx(&g), 1);
}

TEST(Constants, IdentificationStringAndSmallestSizes) {
    const char *id = sfmt_id_string();
    EXPECT_STREQ(id, "SFMT-19937:122-18-1-11-1:dfffffef-ddfecb7f-bffaffff-bffffff6");
    EXPECT_EQ(sfmt_id_string(), id);
    EXPECT_EQ(sfmt_min_size32(), 624);
    EXPECT_EQ(sfmt_min_size64(), 312);
}

} // namespace
