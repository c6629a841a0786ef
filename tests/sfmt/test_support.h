// What the generator's tests share: the block sizes as the library defines
// them, the saved words of a generator, one seeded source of test words, and
// the generators in every kind of place that the table tests start from.
#ifndef SFMT_TEST_SUPPORT_H
#define SFMT_TEST_SUPPORT_H

#include "SFMT.h"
#include "case_name.h"
#include "sfmt_recursion.h"

#include <cstdint>
#include <vector>

namespace sfmt_test {

using case_printing::operator<<;
using sfmt_detail::LANES;
using sfmt_detail::N32;
using sfmt_detail::N64;

// The generator's saved words: its whole state, comparable with ==.
std::vector<uint32_t> saved(const sfmt_generator &g);

// A seeded source of test words (splitmix64): the same words for the same
// seed on every machine, and unrelated to the generator under test.
struct test_words {
    uint64_t state;
    uint64_t next64();
    uint32_t next32() {
        return static_cast<uint32_t>(next64() >> 32);
    }
    // 0 to bound - 1.
    uint32_t below(uint32_t bound) {
        return static_cast<uint32_t>(next64() % bound);
    }
};

// A seeded generator whose 624 words are raw test words, such as no seeding
// makes but a load accepts (the recursion is linear, so every operation must
// hold on every state), read up to idx (N32: the block used up).
sfmt_generator raw_state(test_words &words, uint32_t idx);

// A generator whose memory holds garbage, as a local variable may.
sfmt_generator scribbled();

// Seeded with seed, then `draws` 32-bit draws on.
sfmt_generator seeded(uint32_t seed, int draws);

// A kind of place a generator can stand at, for the tables of the jumps and
// the streams.
struct start_case {
    const char *name;
    sfmt_generator (*make)();
};

// Right after seeding, after a draw, in the middle and at the end of the
// block, after a fill, after a 64-bit draw from an array seeding, and loaded
// raw words with part or all of the block unread.
std::vector<start_case> every_kind_of_start();

} // namespace sfmt_test

#endif
