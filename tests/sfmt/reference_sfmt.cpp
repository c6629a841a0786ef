// The plain word-by-word reference generator of reference_sfmt.h.
#include "reference_sfmt.h"

namespace reference {

namespace {

// Computes the generator on single 32-bit words, with the state seen both as lanes of four words
// and, through element, as N32 words. Both seedings fill the words, correct lane 0 and set idx to
// N32, so the first draw renews the state before any word is given out. The state has no initial
// value, so a seeding must come before the draws.
constexpr uint32_t MASK[4] = {0xdfffffefU, 0xddfecb7fU, 0xbffaffffU, 0xbffffff6U};
constexpr uint32_t PARITY[4] = {0x00000001U, 0x00000000U, 0x00000000U, 0x13c9e684U};

uint32_t mix1(uint32_t x) {
    return (x ^ (x >> 27)) * 1664525U;
}

uint32_t mix2(uint32_t x) {
    return (x ^ (x >> 27)) * 1566083941U;
}

} // namespace

lane recursion(const lane &a, const lane &b, const lane &c, const lane &d) {
    // The top byte of each word carries into the next higher word: 0xab000000 in word 0 leaves 0
    // there and 0xab in word 1.
    const lane a_left = {{a.word[0] << 8, (a.word[1] << 8) | (a.word[0] >> 24),
                          (a.word[2] << 8) | (a.word[1] >> 24),
                          (a.word[3] << 8) | (a.word[2] >> 24)}};
    const lane c_right = {{(c.word[0] >> 8) | (c.word[1] << 24),
                           (c.word[1] >> 8) | (c.word[2] << 24),
                           (c.word[2] >> 8) | (c.word[3] << 24), c.word[3] >> 8}};
    lane r;
    for (int k = 0; k < 4; k++) {
        r.word[k] = a.word[k] ^ a_left.word[k] ^ ((b.word[k] >> 11) & MASK[k]) ^ c_right.word[k] ^
                    (d.word[k] << 18);
    }
    return r;
}

void certify_period(lane &lane0) {
    uint32_t inner = 0;
    for (int k = 0; k < 4; k++) {
        // XOR keeps the parity of the total count. Words {3, 0, 0, 4} give 1 ^ 4 = 5, two set
        // bits, so word 0 becomes 2.
        inner ^= lane0.word[k] & PARITY[k];
    }
    int ones = 0;
    for (int bit = 0; bit < 32; bit++) {
        ones += (inner >> bit) & 1U;
    }
    if (ones % 2 == 0) {
        lane0.word[0] ^= 1U; // the lowest set bit of PARITY
    }
}

void generator::seed(uint32_t seed) {
    element(0) = seed;
    for (int n = 1; n < N32; n++) {
        const uint32_t e = element(n - 1);
        element(n) = 1812433253U * (e ^ (e >> 30)) + static_cast<uint32_t>(n);
    }
    idx = N32;
    certify_period(state[0]);
}

void generator::seed_array(const uint32_t *seed_words, int32_t seed_length) {
    for (int n = 0; n < N32; n++) {
        element(n) = 0x8b8b8b8bU;
    }
    // One step is done by hand below, hence the + 1: 1000 seed words leave 1000 steps, and none
    // leave N32 - 1.
    int32_t count = seed_length + 1 > N32 ? seed_length + 1 : N32;
    uint32_t r = mix1(element(0) ^ element(306) ^ element(623));
    element(306) += r;
    r += static_cast<uint32_t>(seed_length);
    element(317) += r;
    element(0) = r;
    count--;
    int i = 1;
    int32_t j = 0;
    // The index i wraps around the state while j counts on, so a long seed goes over the same
    // words again.
    auto iteration = [&](uint32_t addend) {
        r = mix1(element(i) ^ element((i + 306) % N32) ^ element((i + 623) % N32));
        element((i + 306) % N32) += r;
        r += addend;
        element((i + 317) % N32) += r;
        element(i) = r;
        i = (i + 1) % N32;
        j++;
    };
    while (j < count && j < seed_length) {
        iteration(seed_words[j] + static_cast<uint32_t>(i));
    }
    while (j < count) {
        iteration(static_cast<uint32_t>(i));
    }
    // Here k only counts; i goes on from where the first pass left it.
    for (int k = 0; k < N32; k++) {
        r = mix2(element(i) + element((i + 306) % N32) + element((i + 623) % N32));
        element((i + 306) % N32) ^= r;
        r -= static_cast<uint32_t>(i);
        element((i + 317) % N32) ^= r;
        element(i) = r;
        i = (i + 1) % N32;
    }
    idx = N32;
    certify_period(state[0]);
}

void generator::regenerate() {
    lane c = state[LANES - 2];
    lane d = state[LANES - 1];
    for (int i = 0; i < LANES; i++) {
        // Works in place: once i reaches LANES - 122, the second operand is a lane already renewed
        // in this pass.
        state[i] = recursion(state[i], state[(i + 122) % LANES], c, d);
        c = d;
        d = state[i];
    }
}

uint32_t generator::next32() {
    if (idx >= N32) {
        regenerate();
        idx = 0;
    }
    return element(idx++);
}

uint64_t generator::next64() {
    // A statement of its own fixes the order of the two draws.
    const uint64_t low = next32();
    return low | static_cast<uint64_t>(next32()) << 32;
}

} // namespace reference
