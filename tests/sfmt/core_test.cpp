// Seeding from one integer, the period certification, the renewal of the
// state and the 32-bit draws, checked against the state itself and against
// the word-by-word reference model.
#include "SFMT.h"
#include "reference_sfmt.h"
#include "sfmt_internal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int N32 = 624;

std::vector<uint32_t> state_words() {
    std::vector<uint32_t> words(N32);
    for (int n = 0; n < N32; n++) {
        words[n] = sfmt_state.words[n];
    }
    return words;
}

reference::lane lane_of(const std::vector<uint32_t> &words, int i) {
    return {{words[4 * i], words[4 * i + 1], words[4 * i + 2], words[4 * i + 3]}};
}

// Many seeds, a few blocks each: the module and the model agree word for word.
TEST(Core, DrawsMatchTheReferenceModelForManySeeds) {
    const uint32_t seeds[] = {0U,          1U,          2U,          3U,          4357U,
                              19650218U,   20261220U,   0x7fffffffU, 0x80000000U, 0xfffffffeU,
                              0xffffffffU, 0x12345678U, 0xdeadbeefU};
    std::vector<uint32_t> more(seeds, seeds + sizeof seeds / sizeof seeds[0]);
    for (uint32_t s = 0; s < 100; s++) {
        more.push_back(s * 2654435761U + 12345U);
    }
    for (const uint32_t seed : more) {
        reference::generator model;
        model.seed(seed);
        sfmt_seed(seed);
        for (int n = 0; n < 3 * N32 + 5; n++) {
            ASSERT_EQ(sfmt_next32(), model.next32()) << "seed " << seed << ", draw " << n;
        }
    }
}

// Seeding writes element n from element n - 1 and leaves the block used up.
TEST(Core, SeedingWritesTheStateAndLeavesTheBlockUsedUp) {
    for (const uint32_t seed : {0U, 1U, 0xffffffffU, 20261220U}) {
        reference::generator model;
        model.seed(seed);
        sfmt_seed(seed);
        for (int n = 0; n < N32; n++) {
            ASSERT_EQ(sfmt_state.words[n], model.element(n))
                << "seed " << seed << ", element " << n;
        }
        EXPECT_EQ(sfmt_idx(&sfmt_state), N32);
        EXPECT_EQ(sfmt_state.seeded, 1);
    }
    // Before certification seed 0 gives element 0 = 0 and element 1 = 1; the
    // certification may only set bit 0 of element 0.
    sfmt_seed(0);
    EXPECT_LE(sfmt_state.words[0], 1U);
    EXPECT_EQ(sfmt_state.words[1], 1U);
    sfmt_seed(0xffffffffU);
    EXPECT_EQ(sfmt_state.words[0] | 1U, 0xffffffffU);
}

// Outputs come in blocks: each is the renewed state in element order, and the
// state is renewed exactly at the 1st, 625th, 1249th ... draw.
TEST(Core, BlockBoundaries) {
    sfmt_seed(4357U);
    const std::vector<uint32_t> seeded = state_words();
    const uint32_t first = sfmt_next32();
    const std::vector<uint32_t> block = state_words();
    EXPECT_NE(block, seeded) << "the first draw renews the state";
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

// Seeding again restarts the sequence, whatever was drawn in between and
// however the draws left the position.
TEST(Core, ReseedingRestartsTheSequence) {
    const uint32_t seed = 0x9e3779b9U;
    sfmt_seed(seed);
    std::vector<uint32_t> start(2 * N32 + 3);
    for (uint32_t &word : start) {
        word = sfmt_next32();
    }
    std::vector<uint32_t> fill(N32);
    const struct {
        int single_draws;
        int wide_draws;
        bool fill;
    } between[] = {{0, 0, false},   {1, 0, false},  {623, 0, false}, {624, 0, false},
                   {625, 0, false}, {0, 1, false},  {0, 0, true},    {1300, 0, false},
                   {624, 5, true},  {2, 400, false}};
    for (const auto &drawn : between) {
        sfmt_seed(seed);
        for (int n = 0; n < drawn.single_draws; n++) {
            sfmt_next32();
        }
        if (drawn.fill) {
            sfmt_fill32(fill.data(), N32);
        }
        for (int n = 0; n < drawn.wide_draws; n++) {
            sfmt_next64();
        }
        sfmt_seed(seed);
        for (size_t n = 0; n < start.size(); n++) {
            ASSERT_EQ(sfmt_next32(), start[n]) << "after " << drawn.single_draws << " single draws"
                                               << (drawn.fill ? ", a fill" : "") << " and "
                                               << drawn.wide_draws << " wide draws, draw " << n;
        }
    }
}

// The certification looks at lane 0 AND PARITY only; when the number of set
// bits there is even it flips bit 0 of element 0, otherwise nothing changes.
TEST(Core, CertificationFlipsBitZeroExactlyWhenTheParityIsEven) {
    const struct {
        uint32_t lane0[4];
        bool flips;
    } cases[] = {
        {{0U, 0U, 0U, 0U}, true},                            // no bit set
        {{1U, 0U, 0U, 0U}, false},                           // bit 0 of word 0 alone
        {{0xfffffffeU, 0xffffffffU, 0xffffffffU, 0U}, true}, // no PARITY bit
        {{0U, 0U, 0U, 0x13c9e684U}, true},                   // 14 bits of PARITY word 3
        {{1U, 0U, 0U, 0x13c9e684U}, false},                  // 15
        {{0U, 0U, 0U, 0x00000004U}, false},                  // one bit of word 3
        {{0U, 0U, 0U, 0x00000006U}, false},                  // one: bit 1 is not in PARITY
        {{0U, 0U, 0U, 0x00000084U}, true},                   // two
        {{0xffffffffU, 0xffffffffU, 0xffffffffU, 0xffffffffU}, false}, // 1 + 14
        {{0U, 0xffffffffU, 0xffffffffU, 0x80000000U}, true},           // bit 31 not in PARITY
        {{0U, 0U, 0U, 0x10000000U}, false},                            // its top bit
    };
    for (const auto &c : cases) {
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
        EXPECT_EQ(state_words(), expected) << std::hex << c.lane0[0] << " " << c.lane0[1] << " "
                                           << c.lane0[2] << " " << c.lane0[3];
        // Afterwards the parity is odd, so a second run changes nothing.
        sfmt_certify_period(&sfmt_state);
        EXPECT_EQ(state_words(), expected);
    }
}

// Every seeding leaves the parity odd, having flipped bit 0 of element 0 only
// when the seeded words had an even one.
TEST(Core, EverySeedingLeavesTheParityOdd) {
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

// One renewal, lane by lane, from the old and the new state: c and d are the
// two lanes written last (old lanes 154 and 155 at first); b is lane i + 122,
// which for lanes up to 33 still holds its old value (lane 33 takes old lane
// 155) and from lane 34 on is already renewed (lane 34 takes new lane 0).
TEST(Core, RenewalTakesEachTermFromTheRightLane) {
    sfmt_seed(20261220U);
    sfmt_next32();
    for (int round = 0; round < 3; round++) {
        for (int n = 1; n < N32; n++) {
            sfmt_next32();
        }
        const std::vector<uint32_t> old_state = state_words();
        sfmt_next32();
        const std::vector<uint32_t> new_state = state_words();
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

} // namespace
