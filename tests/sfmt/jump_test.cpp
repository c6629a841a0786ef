// Jumps: an advance equals that many draws from every kind of position, by
// renewals and by the jump alike; advancing commutes with drawing and adds up
// for distances that only those identities can check; the minimal polynomial
// annihilates every state; streams add up; and all of it runs on a small
// thread stack.
#include "SFMT.h"
#include "sfmt_internal.h"
#include "sfmt_jump.h"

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

constexpr int N32 = 624;

std::vector<uint32_t> saved(const sfmt_generator &g) {
    std::vector<uint32_t> words(SFMT_SAVED_WORDS);
    sfmt_generator_save(&g, words.data());
    return words;
}

uint64_t splitmix64(uint64_t &x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// A seeded generator of raw random words, such as no seeding makes but a load
// accepts, read up to `position`.
sfmt_generator random_words(uint64_t &x, uint32_t position) {
    std::vector<uint32_t> words(SFMT_SAVED_WORDS);
    for (int n = 0; n < N32; n++) {
        words[static_cast<size_t>(n)] = static_cast<uint32_t>(splitmix64(x));
    }
    words[N32] = position;
    words[N32 + 1] = 1;
    sfmt_generator g;
    EXPECT_EQ(sfmt_generator_load(&g, words.data()), 0);
    return g;
}

// The kinds of place a generator can stand at.
struct start {
    const char *name;
    sfmt_generator g;
};

std::vector<start> starts() {
    std::vector<start> all;
    sfmt_generator g;
    sfmt_generator_seed(&g, 31337);
    all.push_back({"right after seeding", g});
    sfmt_generator_next32(&g);
    all.push_back({"after one draw", g});
    for (int k = 1; k < 311; k++) {
        sfmt_generator_next32(&g);
    }
    all.push_back({"at word 311", g});
    for (int k = 311; k < N32; k++) {
        sfmt_generator_next32(&g);
    }
    all.push_back({"with the block drawn to its end", g});
    std::vector<uint32_t> array(1000);
    sfmt_generator_fill32(&g, array.data(), 1000);
    all.push_back({"right after a fill", g});
    const uint32_t seed_words[3] = {1, 2, 3};
    sfmt_generator_seed_array(&g, seed_words, 3);
    sfmt_generator_next64(&g);
    all.push_back({"seeded from an array, one 64-bit draw on", g});
    uint64_t x = 99;
    all.push_back({"loaded raw words at word 5", random_words(x, 5)});
    all.push_back({"loaded raw words with the whole block unread", random_words(x, 0)});
    return all;
}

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

// An advance by each n equals n single draws, from every kind of position,
// whichever way it moves on.
TEST(Jump, AdvanceEqualsThatManySingleDraws) {
    std::vector<uint64_t> counts = {0, 1, 2, 3, 4, 623, 624, 625, 1247, 1248, 100000};
    uint64_t x = 2026;
    for (int k = 0; k < 3; k++) {
        counts.push_back(splitmix64(x) % 4000000);
    }
    std::sort(counts.begin(), counts.end());
    for (const start &from : starts()) {
        // One generator drawn on from count to count.
        sfmt_generator drawn = from.g;
        uint64_t draws = 0;
        for (const uint64_t n : counts) {
            SCOPED_TRACE(std::string(from.name) + ", by " + std::to_string(n));
            for (; draws < n; draws++) {
                sfmt_generator_next32(&drawn);
            }
            for (const way &w : ways()) {
                if (w.jump_from_blocks != 0 && n > 100000) {
                    continue; // long renewals: sfmt_generator_advance below makes them
                }
                sfmt_generator g = from.g;
                ASSERT_EQ(advance_words(&g, n, w.jump_from_blocks, w.path), 0);
                ASSERT_EQ(saved(g), saved(drawn)) << w.name;
            }
            sfmt_generator g = from.g;
            ASSERT_EQ(sfmt_generator_advance(&g, n), 0);
            ASSERT_EQ(saved(g), saved(drawn)) << "sfmt_generator_advance";
        }
    }
}

// Afterwards the fills and the 64-bit draws see the position the draws would
// have left: a fill is accepted exactly when the block is used up.
TEST(Jump, FillsAndWideDrawsContinueTheSequence) {
    for (const uint64_t n : {uint64_t{624} * 5000, uint64_t{624} * 5000 + 2}) {
        sfmt_generator g;
        sfmt_generator_seed(&g, 5);
        sfmt_generator drawn = g;
        ASSERT_EQ(sfmt_generator_advance(&g, n), 0);
        for (uint64_t k = 0; k < n; k++) {
            sfmt_generator_next32(&drawn);
        }
        if (n % N32 == 0) {
            std::vector<uint32_t> a(N32);
            std::vector<uint32_t> b(N32);
            sfmt_generator_fill32(&g, a.data(), N32);
            sfmt_generator_fill32(&drawn, b.data(), N32);
            EXPECT_EQ(a, b);
        }
        EXPECT_EQ(sfmt_generator_next64(&g), sfmt_generator_next64(&drawn));
    }
}

// Distances that no loop of draws can check: advancing commutes with drawing,
// and advancing by a then by b is advancing by a + b.
TEST(Jump, CommutesWithDrawingAndAddsUp) {
    struct commute {
        uint64_t n;
        int draws;
    };
    const commute commutes[] = {{(uint64_t{1} << 40) + 12345, 1},
                                {(uint64_t{1} << 63) + 777, 623},
                                {UINT64_MAX - 1000, 1000}};
    for (const commute &c : commutes) {
        SCOPED_TRACE(std::to_string(c.n) + " and " + std::to_string(c.draws) + " draws");
        sfmt_generator a;
        sfmt_generator_seed(&a, 11);
        sfmt_generator b = a;
        ASSERT_EQ(sfmt_generator_advance(&a, c.n), 0);
        for (int k = 0; k < c.draws; k++) {
            sfmt_generator_next32(&a);
            sfmt_generator_next32(&b);
        }
        ASSERT_EQ(sfmt_generator_advance(&b, c.n), 0);
        EXPECT_EQ(saved(a), saved(b));
    }
    struct sum {
        uint64_t a, b;
    };
    const sum sums[] = {{uint64_t{1} << 40, (uint64_t{1} << 40) + 3},
                        {(uint64_t{1} << 63) - 1, uint64_t{1} << 63},
                        {3000000, (uint64_t{1} << 62) + 99}};
    for (const sum &s : sums) {
        SCOPED_TRACE(std::to_string(s.a) + " + " + std::to_string(s.b));
        sfmt_generator once;
        sfmt_generator_seed(&once, 12);
        sfmt_generator_next32(&once);
        sfmt_generator twice = once;
        ASSERT_EQ(sfmt_generator_advance(&once, s.a + s.b), 0);
        ASSERT_EQ(sfmt_generator_advance(&twice, s.a), 0);
        ASSERT_EQ(sfmt_generator_advance(&twice, s.b), 0);
        EXPECT_EQ(saved(once), saved(twice));
    }
}

// m(T) is zero: applied to seeded states and to raw random words it gives
// the zero state, and every one of the 128 bit positions of their lane
// sequences obeys its recurrence along a long stretch.
TEST(Jump, MinimalPolynomialAnnihilatesEveryState) {
    ASSERT_EQ((MINIMAL_POLYNOMIAL[JUMP_WORDS] >> (MINIMAL_DEGREE % 64)) & 1U, 1U);
    std::vector<sfmt_generator> states;
    uint64_t x = 7;
    for (const uint32_t seed : {0U, 4357U}) {
        sfmt_generator g;
        sfmt_generator_seed(&g, seed);
        states.push_back(g);
        states.push_back(random_words(x, N32));
    }
    std::vector<int> terms;
    for (int i = 0; i <= MINIMAL_DEGREE; i++) {
        if (((MINIMAL_POLYNOMIAL[i / 64] >> (i % 64)) & 1U) != 0) {
            terms.push_back(i);
        }
    }
    for (size_t s = 0; s < states.size(); s++) {
        SCOPED_TRACE("state " + std::to_string(s));
        sfmt_generator g = states[s];
        jump_state(&g, MINIMAL_POLYNOMIAL, MINIMAL_DEGREE + 1);
        EXPECT_EQ(std::vector<uint32_t>(g.words, g.words + N32), std::vector<uint32_t>(N32, 0U));
    }
    // The lanes that follow a seeded state and a random one, each state's own
    // lanes first, as pairs of 64-bit halves.
    const int windows = 1024;
    const int lanes = MINIMAL_DEGREE + windows;
    for (size_t s = 1; s < 3; s++) {
        SCOPED_TRACE("state " + std::to_string(s));
        std::vector<uint32_t> words(static_cast<size_t>(lanes) * 4);
        std::memcpy(words.data(), states[s].words, sizeof states[s].words);
        sfmt_generator source = states[s];
        sfmt_generator_fill32(&source, words.data() + N32, lanes * 4 - N32);
        std::vector<uint64_t> halves(static_cast<size_t>(lanes) * 2);
        for (size_t h = 0; h < halves.size(); h++) {
            halves[h] = words[2 * h] | static_cast<uint64_t>(words[2 * h + 1]) << 32;
        }
        for (int j = 0; j + MINIMAL_DEGREE < lanes; j++) {
            uint64_t low = 0;
            uint64_t high = 0;
            for (const int i : terms) {
                low ^= halves[static_cast<size_t>(i + j) * 2];
                high ^= halves[static_cast<size_t>(i + j) * 2 + 1];
            }
            ASSERT_EQ(low | high, 0U) << "window " << j;
        }
    }
}

// The stored stream jumps are x^(2^(STREAM_LOG2 - 2 + j)) mod m, by the
// library's own arithmetic: 126 squarings of x, then one more each.
TEST(Jump, StreamJumpsArePowersOfX) {
    jump_polynomial p;
    std::memset(p.word, 0, sizeof p.word);
    p.word[0] = 2;
    for (int e = 0; e < STREAM_LOG2 - 2; e++) {
        jump_square(p, p);
    }
    for (int j = 0; j < STREAM_JUMP_COUNT; j++) {
        ASSERT_EQ(std::memcmp(p.word, STREAM_JUMPS[j], sizeof p.word), 0) << "stream jump " << j;
        jump_square(p, p);
    }
    // A product agrees with the squares.
    jump_polynomial q;
    std::memcpy(q.word, STREAM_JUMPS[3], sizeof q.word);
    jump_multiply(q, q, q);
    EXPECT_EQ(std::memcmp(q.word, STREAM_JUMPS[4], sizeof q.word), 0);
}

// The comb and the processor's carry-less multiplication give the same
// products and squares modulo m, on random residues and on extreme ones.
TEST(Jump, ProductPathsAgree) {
    std::vector<jump_polynomial> residues(6);
    uint64_t x = 1234;
    for (jump_polynomial &r : residues) {
        for (uint64_t &w : r.word) {
            w = splitmix64(x);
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

// Advancing k streams at once equals one stream k times, from every kind of
// position, and commutes with drawing; 0 streams changes nothing.
TEST(Jump, StreamsAddUp) {
    for (const start &from : starts()) {
        SCOPED_TRACE(from.name);
        sfmt_generator zero = from.g;
        ASSERT_EQ(sfmt_generator_advance_streams(&zero, 0), 0);
        EXPECT_EQ(saved(zero), saved(from.g));
        for (const uint64_t k : {2U, 3U, 5U}) {
            sfmt_generator at_once = from.g;
            sfmt_generator one_by_one = from.g;
            ASSERT_EQ(sfmt_generator_advance_streams(&at_once, k), 0);
            for (uint64_t s = 0; s < k; s++) {
                ASSERT_EQ(sfmt_generator_advance_streams(&one_by_one, 1), 0);
            }
            EXPECT_EQ(saved(at_once), saved(one_by_one)) << k << " streams";
        }
        // 39 streams are a whole number of blocks (2^128 is 256 mod 624).
        sfmt_generator at_once = from.g;
        sfmt_generator in_two = from.g;
        ASSERT_EQ(sfmt_generator_advance_streams(&at_once, 39), 0);
        ASSERT_EQ(sfmt_generator_advance_streams(&in_two, 20), 0);
        ASSERT_EQ(sfmt_generator_advance_streams(&in_two, 19), 0);
        EXPECT_EQ(saved(at_once), saved(in_two)) << "39 streams";
        sfmt_generator stream_first = from.g;
        sfmt_generator draw_first = from.g;
        ASSERT_EQ(sfmt_generator_advance_streams(&stream_first, 1), 0);
        for (int k = 0; k < 700; k++) {
            sfmt_generator_next32(&stream_first);
            sfmt_generator_next32(&draw_first);
        }
        ASSERT_EQ(sfmt_generator_advance_streams(&draw_first, 1), 0);
        EXPECT_EQ(saved(stream_first), saved(draw_first));
    }
    // The comb gives the same streams.
    sfmt_generator fastest;
    sfmt_generator_seed(&fastest, 4);
    sfmt_generator comb = fastest;
    ASSERT_EQ(sfmt_generator_advance_streams(&fastest, 11), 0);
    ASSERT_EQ(advance_streams(&comb, 11, product_path::comb), 0);
    EXPECT_EQ(saved(fastest), saved(comb));

    // Beyond the stored jumps, streams are squared on: 2^32 = 2^31 + 2^31.
    sfmt_generator a;
    sfmt_generator_seed(&a, 3);
    sfmt_generator b = a;
    ASSERT_EQ(sfmt_generator_advance_streams(&a, (uint64_t{1} << 32) + 1), 0);
    ASSERT_EQ(sfmt_generator_advance_streams(&b, uint64_t{1} << 31), 0);
    ASSERT_EQ(sfmt_generator_advance_streams(&b, (uint64_t{1} << 31) + 1), 0);
    EXPECT_EQ(saved(a), saved(b));
}

TEST(Jump, UnseededIsRefusedAndLeftAlone) {
    sfmt_generator g = {};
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
