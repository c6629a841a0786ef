// Generators as values: a value gives the process-wide sequences word for
// word, values share nothing, and a saved generator resumes exactly.
#include "SFMT.h"
#include "reference_sfmt.h"
#include "sfmt_internal.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace sfmt_test;
using case_printing::operator<<;

// Every operation, in a long pseudo-random script that keeps each one's
// preconditions, on the process-wide generator and on a value side by side,
// and every 32-bit word they see checked against the reference model.
TEST(GeneratorValue, EveryOperationMatchesTheProcessWideGeneratorAndTheModel) {
    test_words script{20261220U};
    sfmt_generator g = scribbled();
    reference::generator model;
    std::vector<uint32_t> seed_words(700);
    std::vector<uint32_t> fill_words(3000), value_words(3000);
    std::vector<uint64_t> fill_values(1500), value_values(1500);
    auto seed = [&] {
        if (script.below(2) == 0) {
            const uint32_t s = script.next32();
            sfmt_seed(s);
            sfmt_generator_seed(&g, s);
            model.seed(s);
        } else {
            const int32_t length = static_cast<int32_t>(script.below(700));
            for (int32_t n = 0; n < length; n++) {
                seed_words[static_cast<size_t>(n)] = script.next32();
            }
            sfmt_seed_array(seed_words.data(), length);
            sfmt_generator_seed_array(&g, seed_words.data(), length);
            model.seed_array(seed_words.data(), length);
        }
    };
    seed();
    // A script, not a table: each step's trace names where it went wrong.
    for (int step = 0; step < 4000; step++) {
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_EQ(sfmt_idx(&g), sfmt_idx(&sfmt_state));
        const bool block_used_up = sfmt_idx(&g) == N32;
        const bool even = sfmt_idx(&g) % 2 == 0;
        switch (script.below(9)) {
        case 0:
            if (script.below(8) == 0) {
                seed();
            }
            break;
        case 1: {
            const uint32_t expected = model.next32();
            ASSERT_EQ(sfmt_next32(), expected);
            ASSERT_EQ(sfmt_generator_next32(&g), expected);
            break;
        }
        case 2:
            if (even) {
                const uint64_t expected = model.next64();
                ASSERT_EQ(sfmt_next64(), expected);
                ASSERT_EQ(sfmt_generator_next64(&g), expected);
            }
            break;
        case 3:
            if (block_used_up) {
                const int32_t size = N32 + 4 * static_cast<int32_t>(script.below(600));
                sfmt_fill32(fill_words.data(), size);
                sfmt_generator_fill32(&g, value_words.data(), size);
                for (int32_t n = 0; n < size; n++) {
                    const uint32_t expected = model.next32();
                    ASSERT_EQ(fill_words[n], expected) << "fill32 of " << size << ", word " << n;
                    ASSERT_EQ(value_words[n], expected) << "fill32 of " << size << ", word " << n;
                }
            }
            break;
        case 4:
            if (block_used_up) {
                const int32_t size = N64 + 2 * static_cast<int32_t>(script.below(600));
                sfmt_fill64(fill_values.data(), size);
                sfmt_generator_fill64(&g, value_values.data(), size);
                for (int32_t n = 0; n < size; n++) {
                    const uint64_t expected = model.next64();
                    ASSERT_EQ(fill_values[n], expected) << "fill64 of " << size << ", value " << n;
                    ASSERT_EQ(value_values[n], expected) << "fill64 of " << size << ", value " << n;
                }
            }
            break;
        case 5: {
            const uint32_t a = model.next32() >> 5;
            const uint32_t b = model.next32() >> 6;
            const double expected = (a * 67108864.0 + b) / 9007199254740992.0;
            ASSERT_EQ(sfmt_next_double(), expected);
            ASSERT_EQ(sfmt_generator_next_double(&g), expected);
            break;
        }
        case 6: {
            const float expected = static_cast<float>(model.next32() >> 8) / 16777216.0f;
            ASSERT_EQ(sfmt_next_float(), expected);
            ASSERT_EQ(sfmt_generator_next_float(&g), expected);
            break;
        }
        case 7: {
            // Several blocks at once, now and then, to cross every boundary.
            const uint32_t count = script.below(4) == 0 ? script.below(3000) : script.below(8);
            for (uint32_t n = 0; n < count; n++) {
                const uint32_t expected = model.next32();
                ASSERT_EQ(sfmt_next32(), expected);
                ASSERT_EQ(sfmt_generator_next32(&g), expected);
            }
            break;
        }
        default: {
            // A copy is a generator of its own with the same future.
            sfmt_generator copy = g;
            ASSERT_EQ(sfmt_generator_next32(&copy), model.next32());
            ASSERT_EQ(sfmt_next32(), sfmt_generator_next32(&g));
            break;
        }
        }
    }
}

// Values seeded alike agree; values seeded differently, used in turns, give
// what each gives alone.
TEST(GeneratorValue, ValuesShareNothing) {
    constexpr int DRAWS = 3 * N32 + 7;
    std::vector<uint32_t> alone_a, alone_b;
    sfmt_generator a, b;
    sfmt_generator_seed(&a, 1);
    const uint32_t words[] = {1, 2, 3};
    sfmt_generator_seed_array(&b, words, 3);
    for (int n = 0; n < DRAWS; n++) {
        alone_a.push_back(sfmt_generator_next32(&a));
        alone_b.push_back(sfmt_generator_next32(&b));
    }

    struct {
        sfmt_generator pair[2];
        int tag;
    } holder[3];
    for (auto &h : holder) {
        sfmt_generator_seed(&h.pair[0], 1);
        sfmt_generator_seed_array(&h.pair[1], words, 3);
    }
    sfmt_seed(1); // the process-wide generator is another one again
    const uint32_t process_first = sfmt_next32();
    for (int n = 0; n < DRAWS; n++) {
        for (auto &h : holder) {
            ASSERT_EQ(sfmt_generator_next32(&h.pair[0]), alone_a[n]) << "draw " << n;
            ASSERT_EQ(sfmt_generator_next32(&h.pair[1]), alone_b[n]) << "draw " << n;
        }
    }
    EXPECT_EQ(process_first, alone_a[0]);
    EXPECT_EQ(sfmt_next32(), alone_a[1]);
}

// Saving then loading resumes the same sequence, at the start of a block,
// at odd and middle read positions and at its end; the saved words are the
// state in output order, idx and the flag.
struct save_case {
    const char *name;
    int draws;
    bool fill;
};

class SaveLoad : public testing::TestWithParam<save_case> {};

TEST_P(SaveLoad, ResumesTheExactSequence) {
    const save_case &p = GetParam();
    sfmt_generator g = seeded(20261220U, p.draws);
    if (p.fill) {
        std::vector<uint32_t> array(800);
        sfmt_generator_fill32(&g, array.data(), 800);
    }
    const std::vector<uint32_t> words = saved(g);
    EXPECT_EQ(words[N32], static_cast<uint32_t>(sfmt_idx(&g)));
    EXPECT_EQ(words[N32 + 1], 1U);
    EXPECT_EQ(std::vector<uint32_t>(words.begin(), words.begin() + N32),
              std::vector<uint32_t>(g.words, g.words + N32));

    sfmt_generator loaded = scribbled();
    ASSERT_EQ(sfmt_generator_load(&loaded, words.data()), 0);
    EXPECT_EQ(saved(loaded), words);
    for (int n = 0; n < 2 * N32 + 3; n++) {
        ASSERT_EQ(sfmt_generator_next32(&loaded), sfmt_generator_next32(&g)) << "draw " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, SaveLoad,
    testing::Values(save_case{"right_after_seeding", 0, false}, save_case{"idx_1", 1, false},
                    save_case{"idx_311", 311, false}, save_case{"idx_623", 623, false},
                    save_case{"idx_624", N32, false}, save_case{"after_a_fill", 0, true},
                    save_case{"several_blocks_on", 5 * N32 + 17, false}),
    case_name());

// idx 0, which only a load gives: the block is unread, and the first draw
// takes its word 0 without renewing.
TEST(SaveLoad, IdxZeroDrawsTheWordsAsTheyAre) {
    std::vector<uint32_t> words(SFMT_SAVED_WORDS);
    for (int n = 0; n < N32; n++) {
        words[n] = static_cast<uint32_t>(n) * 2654435761U;
    }
    words[N32 + 1] = 1;
    sfmt_generator g;
    ASSERT_EQ(sfmt_generator_load(&g, words.data()), 0);
    for (int n = 0; n < N32; n++) {
        ASSERT_EQ(sfmt_generator_next32(&g), words[n]) << "draw " << n;
    }
    // The next renews from these words, as the reference model does.
    reference::generator model;
    for (int n = 0; n < N32; n++) {
        model.element(n) = words[n];
    }
    model.idx = N32;
    EXPECT_EQ(sfmt_generator_next32(&g), model.next32());
}

TEST(SaveLoad, UnseededSavesAndLoadsAsUnseeded) {
    sfmt_generator zeroed = {};
    EXPECT_EQ(saved(zeroed), std::vector<uint32_t>(SFMT_SAVED_WORDS, 0U));
    // Any words with the flag 0 give the unseeded generator.
    std::vector<uint32_t> words(SFMT_SAVED_WORDS, 0xffffffffU);
    words[N32] = 5;
    words[N32 + 1] = 0;
    sfmt_generator g;
    sfmt_generator_seed(&g, 1);
    ASSERT_EQ(sfmt_generator_load(&g, words.data()), 0);
    EXPECT_EQ(g.seeded, 0);
    EXPECT_EQ(saved(g), std::vector<uint32_t>(SFMT_SAVED_WORDS, 0U));
    EXPECT_NE(sfmt_generator_advance(&g, 1), 0);
}

// A refused load changes nothing: the generator, seeded or not, saves as
// before and goes on with the same draws.
struct malformed_case {
    const char *name;
    int word;
    uint32_t value;
    bool zero_state;
};

class RefusedLoad : public testing::TestWithParam<malformed_case> {};

TEST_P(RefusedLoad, LeavesTheGeneratorAsItWas) {
    const malformed_case &c = GetParam();
    std::vector<uint32_t> bad = saved(seeded(99, 0));
    if (c.zero_state) {
        std::fill(bad.begin(), bad.begin() + N32, 0U);
    }
    bad[static_cast<size_t>(c.word)] = c.value;
    for (const bool is_seeded : {false, true}) {
        sfmt_generator g = {};
        if (is_seeded) {
            g = seeded(7, 1);
        }
        const std::vector<uint32_t> before = saved(g);
        sfmt_generator copy = g;
        EXPECT_NE(sfmt_generator_load(&g, bad.data()), 0) << (is_seeded ? "seeded" : "unseeded");
        EXPECT_EQ(saved(g), before) << (is_seeded ? "seeded" : "unseeded");
        if (is_seeded) {
            EXPECT_EQ(sfmt_generator_next32(&g), sfmt_generator_next32(&copy));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    SavedWords, RefusedLoad,
    testing::Values(malformed_case{"idx_625", N32, 625U, false},
                    malformed_case{"idx_2_to_the_31", N32, 0x80000000U, false},
                    malformed_case{"idx_2_to_the_32_minus_1", N32, 0xffffffffU, false},
                    malformed_case{"flag_2", N32 + 1, 2U, false},
                    malformed_case{"flag_2_to_the_32_minus_1", N32 + 1, 0xffffffffU, false},
                    malformed_case{"seeded_and_all_zero", N32, 0U, true},
                    malformed_case{"seeded_all_zero_idx_624", N32, 624U, true}),
    case_name());

} // namespace
