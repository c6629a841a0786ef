// Jumps: an advance equals that many draws from every kind of read position,
// by renewals and by the jump alike; advancing commutes with drawing and
// adds up for distances that only those identities can check; the minimal
// polynomial annihilates every state; and all of it runs on a small thread
// stack.
#include "SFMT.h"
#include "sfmt_internal.h"
#include "sfmt_jump.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <pthread.h>
#endif

namespace {

using namespace sfmt_detail;
using namespace sfmt_test;
using case_printing::operator<<;

// The ways of moving on: renewals, and one jump with each way of
// multiplying polynomials that this machine has.
struct way {
    const char *name;
    uint64_t jump_from_blocks;
    product_path path;
};

std::vector<way> ways() {
    std::vector<way> all = {{"renewals", UINT64_MAX, product_path::comb},
                            {"jump, comb products", 0, product_path::comb}};
    if (fastest_product_path() == product_path::carry_less) {
        all.push_back({"jump, carry-less products", 0, product_path::carry_less});
    }
    return all;
}

// g moved on block by block, whatever the distance.
sfmt_generator by_renewals(sfmt_generator g, uint64_t n) {
    EXPECT_EQ(advance_words(&g, n, UINT64_MAX, product_path::comb), 0);
    return g;
}

class AdvanceFrom : public testing::TestWithParam<start_case> {};

// An advance by n equals n single draws, whichever way it moves on: short
// distances against the draws themselves, across every kind of block end;
// long ones, where the library jumps, against the block-by-block advance,
// which the short distances hold to the draws.
TEST_P(AdvanceFrom, EqualsThatManySingleDraws) {
    const sfmt_generator from = GetParam().make();
    // One generator drawn on from count to count.
    sfmt_generator drawn = from;
    uint64_t draws = 0;
    for (const uint64_t n : {0, 1, 2, 3, 4, 623, 624, 625, 1247, 1248, 1249, 100000}) {
        for (; draws < n; draws++) {
            sfmt_generator_next32(&drawn);
        }
        for (const way &w : ways()) {
            sfmt_generator g = from;
            ASSERT_EQ(advance_words(&g, n, w.jump_from_blocks, w.path), 0);
            ASSERT_EQ(saved(g), saved(drawn)) << w.name << ", by " << n;
        }
        sfmt_generator g = from;
        ASSERT_EQ(sfmt_generator_advance(&g, n), 0);
        ASSERT_EQ(sfmt_idx(&g), sfmt_idx(&drawn)) << "sfmt_generator_advance by " << n;
        ASSERT_EQ(saved(g), saved(drawn)) << "sfmt_generator_advance by " << n;
    }
    // The long counts in increasing order, the block-by-block advance taken
    // from one to the next. (Below its threshold sfmt_generator_advance is
    // that same advance, checked above.)
    std::vector<uint64_t> long_counts = {2718281};
    test_words random_counts{2026};
    for (int k = 0; k < 3; k++) {
        long_counts.push_back(random_counts.next64() % 4000000);
    }
    std::sort(long_counts.begin(), long_counts.end());
    sfmt_generator renewed = from;
    uint64_t renewed_by = 0;
    for (const uint64_t n : long_counts) {
        renewed = by_renewals(renewed, n - renewed_by);
        renewed_by = n;
        for (const way &w : ways()) {
            if (w.jump_from_blocks == 0) {
                sfmt_generator g = from;
                ASSERT_EQ(advance_words(&g, n, w.jump_from_blocks, w.path), 0);
                ASSERT_EQ(saved(g), saved(renewed)) << w.name << ", by " << n;
            }
        }
    }
}

// Every kind of start, and for the advance also an even idx, the block's
// last word, and a few words into a block after several renewals.
std::vector<start_case> advance_starts() {
    std::vector<start_case> starts = every_kind_of_start();
    starts.push_back({"at_word_2", [] { return seeded(31337, 2); }});
    starts.push_back({"at_word_623", [] { return seeded(31337, 623); }});
    starts.push_back({"several_blocks_on", [] { return seeded(31337, 5 * N32 + 5); }});
    return starts;
}

INSTANTIATE_TEST_SUITE_P(Starts, AdvanceFrom, testing::ValuesIn(advance_starts()), case_name());

// Afterwards the fills and the 64-bit draws see the read position the draws
// would have left: a fill is accepted exactly when the block is used up.
// Over thousands of blocks the draws are stood for by the block-by-block
// advance.
struct distance_case {
    const char *name;
    uint64_t n;
};

class AdvanceBy : public testing::TestWithParam<distance_case> {};

TEST_P(AdvanceBy, FillsAndWideDrawsContinueTheSequence) {
    const uint64_t n = GetParam().n;
    const sfmt_generator from = seeded(5, 0);
    sfmt_generator drawn = from;
    if (n > 100000) {
        drawn = by_renewals(from, n);
    } else {
        for (uint64_t k = 0; k < n; k++) {
            sfmt_generator_next32(&drawn);
        }
    }
    // g, moved on by n: at the read position the draws left.
    auto expect_as_drawn = [&](sfmt_generator g, const char *how) {
        sfmt_generator expected = drawn;
        ASSERT_EQ(sfmt_idx(&g), sfmt_idx(&expected)) << how;
        if (n % N32 == 0) {
            std::vector<uint32_t> a(N32);
            std::vector<uint32_t> b(N32);
            sfmt_generator_fill32(&g, a.data(), N32);
            sfmt_generator_fill32(&expected, b.data(), N32);
            EXPECT_EQ(a, b) << how;
        }
        EXPECT_EQ(sfmt_generator_next64(&g), sfmt_generator_next64(&expected)) << how;
    };
    for (const way &w : ways()) {
        sfmt_generator g = from;
        ASSERT_EQ(advance_words(&g, n, w.jump_from_blocks, w.path), 0);
        expect_as_drawn(g, w.name);
    }
    sfmt_generator g = from;
    ASSERT_EQ(sfmt_generator_advance(&g, n), 0);
    expect_as_drawn(g, "sfmt_generator_advance");
}

INSTANTIATE_TEST_SUITE_P(
    Distances, AdvanceBy,
    testing::Values(distance_case{"whole_blocks", uint64_t{624} * 5},
                    distance_case{"two_words_into_a_block", uint64_t{624} * 5 + 2},
                    distance_case{"5000_whole_blocks", uint64_t{624} * 5000},
                    distance_case{"two_words_into_block_5001", uint64_t{624} * 5000 + 2}),
    case_name());

// Distances that no loop of draws can check: advancing commutes with drawing,
// and advancing by a then by b is advancing by a + b.
struct commute_case {
    const char *name;
    uint64_t n;
    int draws;
};

class AdvanceCommutes : public testing::TestWithParam<commute_case> {};

TEST_P(AdvanceCommutes, WithDrawing) {
    const commute_case &c = GetParam();
    sfmt_generator a = seeded(11, 0);
    sfmt_generator b = a;
    ASSERT_EQ(sfmt_generator_advance(&a, c.n), 0);
    for (int k = 0; k < c.draws; k++) {
        sfmt_generator_next32(&a);
        sfmt_generator_next32(&b);
    }
    ASSERT_EQ(sfmt_generator_advance(&b, c.n), 0);
    EXPECT_EQ(saved(a), saved(b));
}

INSTANTIATE_TEST_SUITE_P(Distances, AdvanceCommutes,
                         testing::Values(commute_case{"2_to_the_40_plus_12345_and_one_draw",
                                                      (uint64_t{1} << 40) + 12345, 1},
                                         commute_case{"2_to_the_63_plus_777_and_623_draws",
                                                      (uint64_t{1} << 63) + 777, 623},
                                         commute_case{"2_to_the_64_minus_1001_and_1000_draws",
                                                      UINT64_MAX - 1000, 1000}),
                         case_name());

struct sum_case {
    const char *name;
    uint64_t a, b;
};

class AdvanceAddsUp : public testing::TestWithParam<sum_case> {};

TEST_P(AdvanceAddsUp, InTwoStepsAsInOne) {
    const sum_case &s = GetParam();
    sfmt_generator once = seeded(12, 1);
    sfmt_generator twice = once;
    ASSERT_EQ(sfmt_generator_advance(&once, s.a + s.b), 0);
    ASSERT_EQ(sfmt_generator_advance(&twice, s.a), 0);
    ASSERT_EQ(sfmt_generator_advance(&twice, s.b), 0);
    EXPECT_EQ(saved(once), saved(twice));
}

INSTANTIATE_TEST_SUITE_P(Sums, AdvanceAddsUp,
                         testing::Values(sum_case{"2_to_the_40_twice_plus_3", uint64_t{1} << 40,
                                                  (uint64_t{1} << 40) + 3},
                                         sum_case{"2_to_the_64_minus_1", (uint64_t{1} << 63) - 1,
                                                  uint64_t{1} << 63},
                                         sum_case{"3000000_plus_2_to_the_62_plus_99", 3000000,
                                                  (uint64_t{1} << 62) + 99}),
                         case_name());

// m(T) is zero: applied to seeded states and to raw random words it gives
// the zero state, and every one of the 128 bit positions of their lane
// sequences obeys its recurrence along a long stretch.
TEST(Jump, MinimalPolynomialAnnihilatesEveryState) {
    ASSERT_EQ((MINIMAL_POLYNOMIAL[JUMP_WORDS] >> (MINIMAL_DEGREE % 64)) & 1U, 1U);
    std::vector<sfmt_generator> states;
    test_words words{7};
    for (const uint32_t seed : {0U, 4357U}) {
        states.push_back(seeded(seed, 0));
        states.push_back(raw_state(words, N32));
    }
    std::vector<int> terms;
    for (int i = 0; i <= MINIMAL_DEGREE; i++) {
        if (((MINIMAL_POLYNOMIAL[i / 64] >> (i % 64)) & 1U) != 0) {
            terms.push_back(i);
        }
    }
    for (size_t s = 0; s < states.size(); s++) {
        sfmt_generator g = states[s];
        jump_state(&g, MINIMAL_POLYNOMIAL, MINIMAL_DEGREE + 1);
        EXPECT_EQ(std::vector<uint32_t>(g.words, g.words + N32), std::vector<uint32_t>(N32, 0U))
            << "state " << s;
    }
    // The lanes that follow a seeded state and a random one, each state's own
    // lanes first, as pairs of 64-bit halves.
    const int windows = 1024;
    const int lanes = MINIMAL_DEGREE + windows;
    for (size_t s = 1; s < 3; s++) {
        std::vector<uint32_t> lane_words(static_cast<size_t>(lanes) * 4);
        std::memcpy(lane_words.data(), states[s].words, sizeof states[s].words);
        sfmt_generator source = states[s];
        sfmt_generator_fill32(&source, lane_words.data() + N32, lanes * 4 - N32);
        std::vector<uint64_t> halves(static_cast<size_t>(lanes) * 2);
        for (size_t h = 0; h < halves.size(); h++) {
            halves[h] = lane_words[2 * h] | static_cast<uint64_t>(lane_words[2 * h + 1]) << 32;
        }
        for (int j = 0; j + MINIMAL_DEGREE < lanes; j++) {
            uint64_t low = 0;
            uint64_t high = 0;
            for (const int i : terms) {
                low ^= halves[static_cast<size_t>(i + j) * 2];
                high ^= halves[static_cast<size_t>(i + j) * 2 + 1];
            }
            ASSERT_EQ(low | high, 0U) << "state " << s << ", window " << j;
        }
    }
}

// The comb and the processor's carry-less multiplication give the same
// products and squares modulo m, on random residues and on extreme ones.
TEST(Jump, ProductPathsAgree) {
    std::vector<jump_polynomial> residues(6);
    test_words words{1234};
    for (jump_polynomial &r : residues) {
        for (uint64_t &w : r.word) {
            w = words.next64();
        }
    }
    std::memset(residues[0].word, 0xff, sizeof residues[0].word); // every coefficient
    std::memset(residues[1].word, 0, sizeof residues[1].word);
    residues[1].word[JUMP_WORDS - 1] = uint64_t{1} << 63; // x^(D - 1)
    std::vector<product_path> paths = {product_path::comb};
    if (fastest_product_path() == product_path::carry_less) {
        paths.push_back(product_path::carry_less);
    }
    for (size_t i = 0; i < residues.size(); i++) {
        const jump_polynomial &a = residues[i];
        const jump_polynomial &b = residues[(i + 1) % residues.size()];
        jump_polynomial product_comb;
        jump_polynomial square_comb;
        jump_multiply(product_comb, a, b, product_path::comb);
        jump_square(square_comb, a, product_path::comb);
        jump_polynomial a_times_a;
        jump_multiply(a_times_a, a, a, product_path::comb);
        EXPECT_EQ(std::memcmp(square_comb.word, a_times_a.word, sizeof a.word), 0) << i;
        for (const product_path path : paths) {
            jump_polynomial product;
            jump_polynomial square;
            jump_multiply(product, a, b, path);
            jump_square(square, a, path);
            EXPECT_EQ(std::memcmp(product.word, product_comb.word, sizeof a.word), 0) << i;
            EXPECT_EQ(std::memcmp(square.word, square_comb.word, sizeof a.word), 0) << i;
        }
    }
}

TEST(Jump, UnseededIsRefusedAndLeftAlone) {
    sfmt_generator g = {};
    EXPECT_NE(sfmt_generator_advance(&g, 5), 0);
    EXPECT_NE(sfmt_generator_advance(&g, uint64_t{1} << 50), 0);
    EXPECT_NE(sfmt_generator_advance_streams(&g, 1), 0);
    EXPECT_EQ(saved(g), std::vector<uint32_t>(SFMT_SAVED_WORDS, 0U));
}

#if !defined(_WIN32)
// The longest advance and a stream beyond the stored jumps, on a thread whose
// whole stack is 64 KiB (or the least the system allows): the jumps must fit
// in it.
TEST(Jump, RunsOnA64KiBThreadStack) {
    constexpr uint64_t STREAM = (uint64_t{1} << 32) + 3;
    struct work {
        sfmt_generator g;
        static void *run(void *argument) {
            sfmt_generator *g = &static_cast<work *>(argument)->g;
            sfmt_generator_advance(g, UINT64_MAX);
            sfmt_generator_advance_streams(g, STREAM);
            return nullptr;
        }
    };
    work w;
    sfmt_generator_seed(&w.g, 1);
    sfmt_generator expected = w.g;
    sfmt_generator_advance(&expected, UINT64_MAX);
    sfmt_generator_advance_streams(&expected, STREAM);

    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    // 64 KiB, or the least stack a thread may have where that is more (128
    // KiB on AArch64, whose pages can be 64 KiB).
    const size_t stack = std::max<size_t>(64 * 1024, PTHREAD_STACK_MIN);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, stack), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, &work::run, &w), 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(saved(w.g), saved(expected));
}
#endif

} // namespace
