// Streams: the stored stream jumps are the powers of x they stand for, and
// advancing k streams adds up and commutes with drawing from every kind of
// read position, with either product and beyond the stored jumps.
#include "SFMT.h"
#include "sfmt_jump.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace sfmt_detail;
using namespace sfmt_test;
using case_printing::operator<<;

// The stored stream jumps are x^(2^(STREAM_LOG2 - 2 + j)) mod m, by the
// library's own arithmetic: 126 squarings of x, then one more each.
TEST(Streams, StoredJumpsArePowersOfX) {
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

class StreamsFrom : public testing::TestWithParam<start_case> {};

// Advancing k streams at once equals one stream k times, and commutes with
// drawing; 0 streams changes nothing.
TEST_P(StreamsFrom, AddUpAndCommuteWithDrawing) {
    const sfmt_generator from = GetParam().make();
    sfmt_generator zero = from;
    ASSERT_EQ(sfmt_generator_advance_streams(&zero, 0), 0);
    EXPECT_EQ(saved(zero), saved(from));
    for (const uint64_t k : {2U, 3U, 5U}) {
        sfmt_generator at_once = from;
        sfmt_generator one_by_one = from;
        ASSERT_EQ(sfmt_generator_advance_streams(&at_once, k), 0);
        for (uint64_t s = 0; s < k; s++) {
            ASSERT_EQ(sfmt_generator_advance_streams(&one_by_one, 1), 0);
        }
        EXPECT_EQ(saved(at_once), saved(one_by_one)) << k << " streams";
    }
    // 39 streams are a whole number of blocks (2^128 is 256 mod 624).
    sfmt_generator at_once = from;
    sfmt_generator in_two = from;
    ASSERT_EQ(sfmt_generator_advance_streams(&at_once, 39), 0);
    ASSERT_EQ(sfmt_generator_advance_streams(&in_two, 20), 0);
    ASSERT_EQ(sfmt_generator_advance_streams(&in_two, 19), 0);
    EXPECT_EQ(saved(at_once), saved(in_two)) << "39 streams";
    sfmt_generator stream_first = from;
    sfmt_generator draw_first = from;
    ASSERT_EQ(sfmt_generator_advance_streams(&stream_first, 1), 0);
    for (int k = 0; k < 700; k++) {
        sfmt_generator_next32(&stream_first);
        sfmt_generator_next32(&draw_first);
    }
    ASSERT_EQ(sfmt_generator_advance_streams(&draw_first, 1), 0);
    EXPECT_EQ(saved(stream_first), saved(draw_first));
}

INSTANTIATE_TEST_SUITE_P(Starts, StreamsFrom, testing::ValuesIn(every_kind_of_start()),
                         case_name());

// A stream is 2^128 outputs, 256 more than a whole number of blocks: the read
// position moves as that many draws would move it, which the sums and
// commutations above cannot see.
TEST(Streams, MoveTheReadPositionAsTheirDrawsWould) {
    for (const uint64_t k : {1U, 2U, 3U}) {
        sfmt_generator g = seeded(1, 0);
        ASSERT_EQ(sfmt_generator_advance_streams(&g, k), 0);
        EXPECT_EQ(saved(g)[624], 256 * k % 624) << k << " streams";
    }
}

// The comb gives the same streams as the fastest product.
TEST(Streams, CombProductsGiveTheSameStreams) {
    sfmt_generator fastest = seeded(4, 0);
    sfmt_generator comb = fastest;
    ASSERT_EQ(sfmt_generator_advance_streams(&fastest, 11), 0);
    ASSERT_EQ(advance_streams(&comb, 11, product_path::comb), 0);
    EXPECT_EQ(saved(fastest), saved(comb));
}

// Beyond the stored jumps, streams are squared on: 2^32 = 2^31 + 2^31.
TEST(Streams, BeyondTheStoredJumpsTheyAddUp) {
    sfmt_generator a = seeded(3, 0);
    sfmt_generator b = a;
    ASSERT_EQ(sfmt_generator_advance_streams(&a, (uint64_t{1} << 32) + 1), 0);
    ASSERT_EQ(sfmt_generator_advance_streams(&b, uint64_t{1} << 31), 0);
    ASSERT_EQ(sfmt_generator_advance_streams(&b, (uint64_t{1} << 31) + 1), 0);
    EXPECT_EQ(saved(a), saved(b));
}

} // namespace
