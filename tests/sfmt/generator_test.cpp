// Generators as values: a value gives the process-wide sequences word for
// word, values share nothing, the real-number draws take the documented
// outputs, a saved generator resumes exactly, and an advance equals draws.
#include "SFMT.h"
#include "recorded_outputs.h"
#include "reference_sfmt.h"
#include "sfmt_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A generator whose memory holds garbage, as a local variable may.
sfmt_generator scribbled() {
    sfmt_generator g;
    std::memset(&g, 0xa5, sizeof g);
    return g;
}

TEST(GeneratorValue, ReproducesTheRecordedOutputs) {
    for (const recorded_block &block : read_recorded_blocks()) {
        sfmt_generator g = scribbled();
        if (block.from_array) {
            sfmt_generator_seed_array(&g, block.seed_words.data(), block.seed_length);
        } else {
            sfmt_generator_seed(&g, block.seed);
        }
        for (size_t n = 0; n < block.values.size(); n++) {
            const uint64_t got = block.wide ? sfmt_generator_next64(&g) : sfmt_generator_next32(&g);
            ASSERT_EQ(got, block.values[n]) << block.header << ", value " << n;
        }
    }
}

// A small deterministic source of script steps.
struct script_source {
    uint64_t state;
    uint32_t next(uint32_t bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state >> 33) % bound;
    }
};

// Every operation, in a long pseudo-random script that keeps each one's
// preconditions, on the process-wide generator and on a value side by side,
// and every 32-bit word they see checked against the reference model.
TEST(GeneratorValue, EveryOperationMatchesTheProcessWideGeneratorAndTheModel) {
    script_source script{20261220U};
    sfmt_generator g = scribbled();
    reference::generator model;
    std::vector<uint32_t> seed_words(700);
    std::vector<uint32_t> fill_words(3000), value_words(3000);
    std::vector<uint64_t> fill_values(1500), value_values(1500);
    auto seed = [&] {
        if (script.next(2) == 0) {
            const uint32_t s = script.next(0xffffffffU);
            sfmt_seed(s);
            sfmt_generator_seed(&g, s);
            model.seed(s);
        } else {
            const int32_t length = static_cast<int32_t>(script.next(700));
            for (int32_t n = 0; n < length; n++) {
                seed_words[n] = script.next(0xffffffffU);
            }
            sfmt_seed_array(seed_words.data(), length);
            sfmt_generator_seed_array(&g, seed_words.data(), length);
            model.seed_array(seed_words.data(), length);
        }
    };
    seed();
    for (int step = 0; step < 4000; step++) {
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_EQ(sfmt_idx(&g), sfmt_idx(&sfmt_state));
        const bool block_used_up = sfmt_idx(&g) == N32;
        const bool even = sfmt_idx(&g) % 2 == 0;
        switch (script.next(9)) {
        case 0:
            if (script.next(8) == 0) {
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
                const int32_t size = N32 + 4 * static_cast<int32_t>(script.next(600));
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
                const int32_t size = N32 / 2 + 2 * static_cast<int32_t>(script.next(600));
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
            const uint32_t count = script.next(4) == 0 ? script.next(3000) : script.next(8);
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

// The real numbers, from chosen outputs: a loaded state puts the words at
// the read position. The extremes stay inside [0, 1), and a double taken at
// an odd position, or across the end of a block, does not stop.
TEST(RealNumbers, TakeTheDocumentedOutputs) {
    const struct {
        uint32_t first, second;
        double expected_double;
        float expected_float;
    } cases[] = {
        {0U, 0U, 0.0, 0.0f},
        {0xffffffffU, 0xffffffffU, 9007199254740991.0 / 9007199254740992.0,
         16777215.0f / 16777216.0f},
        {0x80000000U, 0U, 0.5, 0.5f},
        {0x0000001fU, 0x0000003fU, 0.0, 0.0f}, // the bits each drops
        {0x00000020U, 0x00000040U, (1.0 * 67108864.0 + 1.0) / 9007199254740992.0, 0.0f},
        {0x00000100U, 0U, 8.0 * 67108864.0 / 9007199254740992.0, 1.0f / 16777216.0f},
    };
    for (const auto &c : cases) {
        for (const uint32_t position : {0U, 1U, 311U, 622U}) {
            SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second) +
                         " at position " + std::to_string(position));
            std::vector<uint32_t> words(SFMT_SAVED_WORDS, 0x12345678U);
            words[position] = c.first;
            words[position + 1] = c.second;
            words[N32] = position;
            words[N32 + 1] = 1;
            sfmt_generator g;
            ASSERT_EQ(sfmt_generator_load(&g, words.data()), 0);
            sfmt_generator h = g;
            const double d = sfmt_generator_next_double(&g);
            EXPECT_EQ(d, c.expected_double);
            EXPECT_LT(d, 1.0);
            EXPECT_EQ(sfmt_idx(&g), static_cast<int32_t>(position) + 2);
            const float f = sfmt_generator_next_float(&h);
            EXPECT_EQ(f, c.expected_float);
            EXPECT_LT(f, 1.0f);
            EXPECT_EQ(sfmt_idx(&h), static_cast<int32_t>(position) + 1);
        }
    }
    // Position 623: the double takes the block's last word and the first of
    // the next.
    sfmt_generator g;
    sfmt_generator_seed(&g, 7);
    for (int n = 0; n < N32 - 1; n++) {
        sfmt_generator_next32(&g);
    }
    sfmt_generator copy = g;
    const uint32_t a = sfmt_generator_next32(&copy) >> 5;
    const uint32_t b = sfmt_generator_next32(&copy) >> 6;
    EXPECT_EQ(sfmt_generator_next_double(&g), (a * 67108864.0 + b) / 9007199254740992.0);
    EXPECT_EQ(sfmt_idx(&g), 1);
}

// Saving then loading resumes the same sequence, at the start of a block,
// at odd and middle positions and at its end; the saved words are the state
// in output order, the position and the flag.
TEST(SaveLoad, ResumesTheExactSequence) {
    const struct {
        const char *name;
        int draws;
        bool fill;
    } positions[] = {
        {"right after seeding", 0, false},
        {"position 1", 1, false},
        {"position 311", 311, false},
        {"position 623", 623, false},
        {"position 624", N32, false},
        {"after a fill", 0, true},
        {"several blocks on", 5 * N32 + 17, false},
    };
    for (const auto &p : positions) {
        SCOPED_TRACE(p.name);
        sfmt_generator g;
        sfmt_generator_seed(&g, 20261220U);
        for (int n = 0; n < p.draws; n++) {
            sfmt_generator_next32(&g);
        }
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
}

// Position 0, which only a load gives: the block is unread, and the first
// draw takes its word 0 without renewing.
TEST(SaveLoad, PositionZeroDrawsTheWordsAsTheyAre) {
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

// A refused load changes nothing: the generator saves as before and goes on
// with the same draws.
TEST(SaveLoad, RefusesMalformedStatesAndLeavesTheGeneratorAsItWas) {
    sfmt_generator source;
    sfmt_generator_seed(&source, 99);
    const std::vector<uint32_t> good = saved(source);
    const struct {
        const char *name;
        int word;
        uint32_t value;
        bool zero_state;
    } cases[] = {
        {"position 625", N32, 625U, false},
        {"position 2^31", N32, 0x80000000U, false},
        {"position 2^32 - 1", N32, 0xffffffffU, false},
        {"flag 2", N32 + 1, 2U, false},
        {"flag 2^32 - 1", N32 + 1, 0xffffffffU, false},
        {"seeded and all zero", N32, 0U, true},
        {"seeded, all zero, position 624", N32, 624U, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> bad = good;
        if (c.zero_state) {
            std::fill(bad.begin(), bad.begin() + N32, 0U);
        }
        bad[c.word] = c.value;
        for (const bool seeded : {false, true}) {
            sfmt_generator g = {};
            if (seeded) {
                sfmt_generator_seed(&g, 7);
                sfmt_generator_next32(&g);
            }
            const std::vector<uint32_t> before = saved(g);
            EXPECT_NE(sfmt_generator_load(&g, bad.data()), 0);
            EXPECT_EQ(saved(g), before);
        }
    }
}

// An advance by n equals n single draws, from every kind of position; an
// unseeded generator refuses it and stays as it was.
TEST(Advance, EqualsThatManySingleDraws) {
    const uint64_t counts[] = {0, 1, 2, 3, 4, 623, 624, 625, 1247, 1248, 1249, 100000, 2718281};
    const int starts[] = {0, 1, 2, 311, 623, N32, N32 + 5};
    for (const int start : starts) {
        for (const uint64_t n : counts) {
            SCOPED_TRACE("from " + std::to_string(start) + " by " + std::to_string(n));
            sfmt_generator g;
            sfmt_generator_seed(&g, 31337);
            for (int k = 0; k < start; k++) {
                sfmt_generator_next32(&g);
            }
            sfmt_generator drawn = g;
            ASSERT_EQ(sfmt_generator_advance(&g, n), 0);
            for (uint64_t k = 0; k < n; k++) {
                sfmt_generator_next32(&drawn);
            }
            ASSERT_EQ(sfmt_idx(&g), sfmt_idx(&drawn));
            ASSERT_EQ(saved(g), saved(drawn));
        }
    }
    sfmt_generator unseeded = {};
    EXPECT_NE(sfmt_generator_advance(&unseeded, 5), 0);
    EXPECT_EQ(saved(unseeded), std::vector<uint32_t>(SFMT_SAVED_WORDS, 0U));
}

} // namespace
