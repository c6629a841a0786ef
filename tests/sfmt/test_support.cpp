// The shared helpers of the generator's tests (test_support.h).
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sfmt_test {

// The vector has room for the N32 block words, then idx, then the seeded flag, so comparing two
// results compares the read position too.
std::vector<uint32_t> saved(const sfmt_generator &g) {
    std::vector<uint32_t> words(SFMT_SAVED_WORDS);
    sfmt_generator_save(&g, words.data());
    return words;
}

// The state moves on by a constant, wrapping modulo 2^64, and only the returned copy is mixed.
// next32() and below() use up one step each, so one call more or less changes all the later words
// of a script.
uint64_t test_words::next64() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Moves the caller's source on by 624 steps. A refused load is recorded as a failure without
// ending the test, and the garbage from scribbled() is returned.
sfmt_generator raw_state(test_words &words, uint32_t idx) {
    std::vector<uint32_t> saved_words(SFMT_SAVED_WORDS);
    for (int32_t n = 0; n < N32; n++) {
        saved_words[static_cast<size_t>(n)] = words.next32();
    }
    saved_words[N32] = idx;
    saved_words[N32 + 1] = 1;
    sfmt_generator g = scribbled();
    if (sfmt_generator_load(&g, saved_words.data()) != 0) {
        ADD_FAILURE() << "raw words at idx " << idx << " would not load";
    }
    return g;
}

sfmt_generator scribbled() {
    sfmt_generator g;
    std::memset(&g, 0xa5, sizeof g);
    return g;
}

sfmt_generator seeded(uint32_t seed, int draws) {
    sfmt_generator g;
    sfmt_generator_seed(&g, seed);
    for (int n = 0; n < draws; n++) {
        sfmt_generator_next32(&g);
    }
    return g;
}

// The lambdas capture nothing, so they convert to the plain function pointer in start_case, and
// each call builds its generator afresh.
std::vector<start_case> every_kind_of_start() {
    return {
        {"right_after_seeding", [] { return seeded(31337, 0); }},
        {"after_one_draw", [] { return seeded(31337, 1); }},
        {"at_word_311", [] { return seeded(31337, 311); }},
        {"with_the_block_drawn_to_its_end", [] { return seeded(31337, N32); }},
        {"right_after_a_fill",
         [] {
             // A fill needs the block used up, hence the N32 draws, and a multiple of 4 words from
             // 624 up: 1000 is 624 + 4 * 94.
             sfmt_generator g = seeded(31337, N32);
             std::vector<uint32_t> array(1000);
             sfmt_generator_fill32(&g, array.data(), 1000);
             return g;
         }},
        {"seeded_from_an_array_one_64_bit_draw_on",
         [] {
             const uint32_t seed_words[3] = {1, 2, 3};
             sfmt_generator g;
             sfmt_generator_seed_array(&g, seed_words, 3);
             sfmt_generator_next64(&g);
             return g;
         }},
        {"loaded_raw_words_at_word_5",
         [] {
             test_words words{99};
             return raw_state(words, 5);
         }},
        {"loaded_raw_words_with_the_whole_block_unread",
         [] {
             test_words words{100};
             return raw_state(words, 0);
         }},
    };
}

} // namespace sfmt_test
