// A second, deliberately plain generator for the tests to compare against:
// every step on 32-bit words exactly as the algorithm is documented (lane
// shifts carried word by word, no 64-bit halves, no fills, no shortcuts), so
// that it shares no code and no cleverness with the module under test.
#ifndef REFERENCE_SFMT_H
#define REFERENCE_SFMT_H

#include "sfmt_recursion.h"

#include <cstdint>

namespace reference {

// The sizes are the library's own: the parameters of the algorithm.
constexpr int LANES = sfmt_detail::LANES;
constexpr int N32 = sfmt_detail::N32;

struct lane {
    uint32_t word[4];
};

// r = a ^ (a << 8 as a lane) ^ ((b >> 11 per word) & MASK) ^ (c >> 8 as a lane)
//     ^ (d << 18 per word).
lane recursion(const lane &a, const lane &b, const lane &c, const lane &d);

// Flips bit 0 of word 0 when lane 0 AND PARITY has an even number of set bits.
void certify_period(lane &lane0);

struct generator {
    lane state[LANES];
    int idx = N32;

    uint32_t &element(int n) {
        return state[n / 4].word[n % 4];
    }

    void seed(uint32_t seed);
    void seed_array(const uint32_t *seed_words, int32_t seed_length);
    void regenerate();
    uint32_t next32();
    // Two 32-bit draws, the first as the low half.
    uint64_t next64();
};

} // namespace reference

#endif
