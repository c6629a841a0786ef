// The bulk fills: what single draws would return, the state they leave, the
// pairing of the 64-bit fill, and when they are accepted.
#include "SFMT.h"
#include "reference_sfmt.h"
#include "sfmt_internal.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace sfmt_test;
using case_printing::operator<<;

constexpr uint32_t SEED = 5489U;

uint64_t pair(uint32_t low, uint32_t high) {
    return low | static_cast<uint64_t>(high) << 32;
}

// The sizes cross every phase of a fill and every case of its copy step:
// 156 lanes (copy only), fewer than 312 (copy and copy-as-written), exactly
// 312 (no copy step), just above, and long fills through phase 3.
struct fill_case {
    std::string name;
    bool wide;
    int32_t size;
};

std::vector<fill_case> fill_cases(bool wide) {
    std::vector<fill_case> cases;
    const std::vector<int32_t> sizes = wide ? std::vector<int32_t>{312, 314, 400, 624, 2500}
                                            : std::vector<int32_t>{624, 628, 800, 1248, 1252, 5000};
    for (const int32_t size : sizes) {
        cases.push_back(
            {(wide ? "fill64_size_" : "fill32_size_") + std::to_string(size), wide, size});
    }
    return cases;
}

class Fill : public testing::TestWithParam<fill_case> {};

// The fill holds exactly what as many single draws return from the same
// state, the draw after it continues the sequence, and the state is left
// holding the last 156 lanes written.
TEST_P(Fill, EqualsSingleDrawsAndLeavesTheLastLanesAsTheState) {
    const fill_case &c = GetParam();
    // As 32-bit words, whichever fill wrote them.
    std::vector<uint32_t> filled;
    sfmt_seed(SEED);
    if (c.wide) {
        std::vector<uint64_t> array(static_cast<size_t>(c.size));
        sfmt_fill64(array.data(), c.size);
        for (const uint64_t value : array) {
            filled.push_back(static_cast<uint32_t>(value));
            filled.push_back(static_cast<uint32_t>(value >> 32));
        }
    } else {
        filled.resize(static_cast<size_t>(c.size));
        sfmt_fill32(filled.data(), c.size);
    }
    EXPECT_EQ(sfmt_idx(&sfmt_state), N32);
    for (int n = 0; n < N32; n++) {
        ASSERT_EQ(sfmt_state.words[n], filled[filled.size() - N32 + n]) << "state element " << n;
    }
    const uint64_t after = c.wide ? sfmt_next64() : sfmt_next32();

    reference::generator model;
    model.seed(SEED);
    sfmt_seed(SEED);
    for (size_t n = 0; n < filled.size(); n += c.wide ? 2 : 1) {
        const uint32_t expected = model.next32();
        if (c.wide) {
            const uint32_t high = model.next32();
            ASSERT_EQ(pair(filled[n], filled[n + 1]), pair(expected, high)) << "value " << n / 2;
            ASSERT_EQ(sfmt_next64(), pair(expected, high)) << "single draw " << n / 2;
        } else {
            ASSERT_EQ(filled[n], expected) << "word " << n;
            ASSERT_EQ(sfmt_next32(), expected) << "single draw " << n;
        }
    }
    EXPECT_EQ(after, c.wide ? model.next64() : model.next32()) << "the draw after the fill";
}

INSTANTIATE_TEST_SUITE_P(Fill32Sizes, Fill, testing::ValuesIn(fill_cases(false)), case_name());
INSTANTIATE_TEST_SUITE_P(Fill64Sizes, Fill, testing::ValuesIn(fill_cases(true)), case_name());

class Fill64 : public testing::TestWithParam<fill_case> {};

// From the same state, sfmt_fill64 with n writes the words of sfmt_fill32 with
// 2n, paired low half first.
TEST_P(Fill64, PairsTheWordsOfFill32) {
    const int32_t size = GetParam().size;
    std::vector<uint64_t> wide(static_cast<size_t>(size));
    std::vector<uint32_t> narrow(2 * static_cast<size_t>(size));
    sfmt_seed(SEED);
    sfmt_fill64(wide.data(), size);
    const uint32_t after_wide = sfmt_next32();
    sfmt_seed(SEED);
    sfmt_fill32(narrow.data(), 2 * size);
    EXPECT_EQ(sfmt_next32(), after_wide);
    for (int32_t n = 0; n < size; n++) {
        ASSERT_EQ(wide[n], pair(narrow[2 * n], narrow[2 * n + 1])) << "value " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Fill64, testing::ValuesIn(fill_cases(true)), case_name());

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

} // namespace
