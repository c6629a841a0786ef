// The generator: SFMT with the MT19937 parameter set, portable form.
//
// Reading order: constants, the state, the recursion step, block renewal,
// seeding and period certification, then the operations built on them.
#include "SFMT.h"

#include "sfmt_stop.h"

#include <string.h>

namespace {

// ---- Constants --------------------------------------------------------------

constexpr int32_t LANES = 156;
constexpr int32_t N32 = LANES * 4;
constexpr int32_t N64 = LANES * 2;
constexpr int32_t LANE_OFFSET = 122;
constexpr int WORD_LEFT_SHIFT = 18;
constexpr int LANE_LEFT_SHIFT = 1;  // bytes
constexpr int WORD_RIGHT_SHIFT = 11;
constexpr int LANE_RIGHT_SHIFT = 1; // bytes
constexpr uint32_t MASK[4] = {0xdfffffefU, 0xddfecb7fU, 0xbffaffffU, 0xbffffff6U};
constexpr uint32_t PARITY[4] = {0x00000001U, 0x00000000U, 0x00000000U, 0x13c9e684U};
constexpr uint32_t SEED_MULTIPLIER = 1812433253U;

constexpr const char ID_STRING[] = "SFMT-19937:122-18-1-11-1:dfffffef-ddfecb7f-bffaffff-bffffff6";

// Seeding from an array.
constexpr int32_t SEED_MIDDLE = (N32 - 11) / 2; // 306
constexpr int32_t SEED_LAG = 11;
constexpr unsigned char SEED_FILL_BYTE = 0x8b;
constexpr uint32_t MIX1_MULTIPLIER = 1664525U;
constexpr uint32_t MIX2_MULTIPLIER = 1566083941U;
constexpr int MIX_SHIFT = 27;

// ---- State ------------------------------------------------------------------

// One 128-bit lane; word 0 is the least significant.
struct lane128 {
    uint32_t word[4];
};

// The one generator state of the process, zero at program start.
struct {
    lane128 lane[LANES];
    int32_t idx;         // next element of the 32-bit view; N32 = block used up
    int32_t initialized; // 0 until the first seeding
} sfmt_state;

// The 32-bit view: element n is word n mod 4 of lane n div 4, on any byte order.
inline uint32_t &element32(int32_t n) {
    return sfmt_state.lane[n >> 2].word[n & 3];
}

// ---- The recursion step -----------------------------------------------------
//
// The recursion runs on a lane held as two 64-bit halves (low = words 1:0,
// high = words 3:2): the 128-bit shifts by a byte then cost two shifts and
// one carry per half, and the per-word shifts become one masked 64-bit shift.

struct lane_halves {
    uint64_t low;
    uint64_t high;
};

constexpr uint64_t join(uint32_t low_word, uint32_t high_word) {
    return static_cast<uint64_t>(low_word) | static_cast<uint64_t>(high_word) << 32;
}

// A word shifted right by WORD_RIGHT_SHIFT has its top bits clear, so only the
// low bits of each MASK word count; clearing the rest also drops the bits that
// a 64-bit shift carries from the high word into the low one.
constexpr uint32_t RIGHT_KEEP = 0xffffffffU >> WORD_RIGHT_SHIFT;
constexpr uint64_t MASK_LOW = join(MASK[0] & RIGHT_KEEP, MASK[1] & RIGHT_KEEP);
constexpr uint64_t MASK_HIGH = join(MASK[2] & RIGHT_KEEP, MASK[3] & RIGHT_KEEP);
// Each word shifted left drops what passes bit 31; in a 64-bit shift those bits
// would land in the low end of the upper word.
constexpr uint32_t LEFT_KEEP = 0xffffffffU << WORD_LEFT_SHIFT;
constexpr uint64_t LEFT_KEEP_BOTH = join(LEFT_KEEP, LEFT_KEEP);

constexpr int LANE_LEFT_BITS = LANE_LEFT_SHIFT * 8;
constexpr int LANE_RIGHT_BITS = LANE_RIGHT_SHIFT * 8;

inline lane_halves sfmt_recursion(lane_halves a, lane_halves b, lane_halves c, lane_halves d) {
    lane_halves r;
    r.low = a.low ^ (a.low << LANE_LEFT_BITS) ^ ((b.low >> WORD_RIGHT_SHIFT) & MASK_LOW) ^
            ((c.low >> LANE_RIGHT_BITS) | (c.high << (64 - LANE_RIGHT_BITS))) ^
            ((d.low << WORD_LEFT_SHIFT) & LEFT_KEEP_BOTH);
    r.high = a.high ^ ((a.high << LANE_LEFT_BITS) | (a.low >> (64 - LANE_LEFT_BITS))) ^
             ((b.high >> WORD_RIGHT_SHIFT) & MASK_HIGH) ^ (c.high >> LANE_RIGHT_BITS) ^
             ((d.high << WORD_LEFT_SHIFT) & LEFT_KEEP_BOTH);
    return r;
}

// Lanes as the recursion sees them, wherever they are stored.

inline lane_halves load(const lane128 &lane) {
    return {join(lane.word[0], lane.word[1]), join(lane.word[2], lane.word[3])};
}

inline void store(lane128 &lane, lane_halves value) {
    lane.word[0] = static_cast<uint32_t>(value.low);
    lane.word[1] = static_cast<uint32_t>(value.low >> 32);
    lane.word[2] = static_cast<uint32_t>(value.high);
    lane.word[3] = static_cast<uint32_t>(value.high >> 32);
}

// A caller's array of 32-bit words: word 4i + k is word k of lane i.
struct words32 {
    uint32_t *array;
    lane_halves load(int32_t i) const {
        const uint32_t *w = array + 4 * i;
        return {join(w[0], w[1]), join(w[2], w[3])};
    }
    void store(int32_t i, lane_halves value) const {
        uint32_t *w = array + 4 * i;
        w[0] = static_cast<uint32_t>(value.low);
        w[1] = static_cast<uint32_t>(value.low >> 32);
        w[2] = static_cast<uint32_t>(value.high);
        w[3] = static_cast<uint32_t>(value.high >> 32);
    }
};

// A caller's array of 64-bit words: elements 2i and 2i + 1 are the two halves
// of lane i, which is exactly how the recursion holds a lane.
struct words64 {
    uint64_t *array;
    lane_halves load(int32_t i) const {
        return {array[2 * i], array[2 * i + 1]};
    }
    void store(int32_t i, lane_halves value) const {
        array[2 * i] = value.low;
        array[2 * i + 1] = value.high;
    }
};

// ---- Block renewal ----------------------------------------------------------

// Rewrites all lanes in place, in increasing order; c and d are the two lanes
// written last, starting as the old lanes 154 and 155.
void sfmt_regenerate() {
    lane128 *lane = sfmt_state.lane;
    lane_halves c = load(lane[LANES - 2]);
    lane_halves d = load(lane[LANES - 1]);
    int32_t i = 0;
    // b still holds its value from before the pass...
    for (; i < LANES - LANE_OFFSET; i++) {
        const lane_halves r = sfmt_recursion(load(lane[i]), load(lane[i + LANE_OFFSET]), c, d);
        store(lane[i], r);
        c = d;
        d = r;
    }
    // ...and from here on it is a lane already renewed in this pass.
    for (; i < LANES; i++) {
        const lane_halves r =
            sfmt_recursion(load(lane[i]), load(lane[i + LANE_OFFSET - LANES]), c, d);
        store(lane[i], r);
        c = d;
        d = r;
    }
}

// Fills `lanes` lanes of a caller's array with the next outputs. The array
// itself holds the recursion's history, so the state is read only for the
// first LANES output lanes; afterwards the state holds the array's last
// LANES lanes, as if the array had been produced by renewals of the state.
template <typename Array>
void sfmt_generate_block(Array array, int32_t lanes) {
    lane128 *state = sfmt_state.lane;
    lane_halves c = load(state[LANES - 2]);
    lane_halves d = load(state[LANES - 1]);
    int32_t i = 0;
    for (; i < LANES - LANE_OFFSET; i++) {
        const lane_halves r = sfmt_recursion(load(state[i]), load(state[i + LANE_OFFSET]), c, d);
        array.store(i, r);
        c = d;
        d = r;
    }
    for (; i < LANES; i++) {
        const lane_halves r =
            sfmt_recursion(load(state[i]), array.load(i + LANE_OFFSET - LANES), c, d);
        array.store(i, r);
        c = d;
        d = r;
    }
    for (; i < lanes - LANES; i++) {
        const lane_halves r =
            sfmt_recursion(array.load(i - LANES), array.load(i + LANE_OFFSET - LANES), c, d);
        array.store(i, r);
        c = d;
        d = r;
    }
    // The last LANES lanes become the state: those already written are copied
    // now, the rest as they are written.
    int32_t j = 0;
    for (; j < 2 * LANES - lanes; j++) {
        store(state[j], array.load(j + lanes - LANES));
    }
    for (; i < lanes; i++, j++) {
        const lane_halves r =
            sfmt_recursion(array.load(i - LANES), array.load(i + LANE_OFFSET - LANES), c, d);
        array.store(i, r);
        store(state[j], r);
        c = d;
        d = r;
    }
}

// ---- Seeding ----------------------------------------------------------------

// Makes the period the full 2^19937 - 1: the parity of lane 0 AND PARITY must
// be odd; if it is even, flip the lowest set bit of PARITY in lane 0.
void sfmt_certify_period() {
    uint32_t inner = 0;
    for (int k = 0; k < 4; k++) {
        inner ^= element32(k) & PARITY[k];
    }
    for (int shift = 16; shift > 0; shift >>= 1) {
        inner ^= inner >> shift;
    }
    if ((inner & 1U) == 1U) {
        return;
    }
    for (int k = 0; k < 4; k++) {
        for (int bit = 0; bit < 32; bit++) {
            const uint32_t probe = 1U << bit;
            if ((PARITY[k] & probe) != 0) {
                element32(k) ^= probe;
                return;
            }
        }
    }
}

uint32_t sfmt_mix1(uint32_t x) {
    return (x ^ (x >> MIX_SHIFT)) * MIX1_MULTIPLIER;
}

uint32_t sfmt_mix2(uint32_t x) {
    return (x ^ (x >> MIX_SHIFT)) * MIX2_MULTIPLIER;
}

// Positions in the 32-bit view, taken modulo N32.
inline uint32_t &seed_word(int32_t i) {
    return element32(i % N32);
}

// ---- Stops ------------------------------------------------------------------

// Tests a precondition; the stop reports the condition's source text, so the
// checks below are written with local names that read as the documented texts.
#define SFMT_REQUIRE(condition)                                                                    \
    ((condition) ? static_cast<void>(0) : sfmt_assert_stop(#condition, __LINE__))

} // namespace

// ---- Operations -------------------------------------------------------------

extern "C" {

void sfmt_seed(uint32_t seed) {
    element32(0) = seed;
    for (int32_t n = 1; n < N32; n++) {
        const uint32_t e = element32(n - 1);
        element32(n) = SEED_MULTIPLIER * (e ^ (e >> 30)) + static_cast<uint32_t>(n);
    }
    sfmt_state.idx = N32;
    sfmt_certify_period();
    sfmt_state.initialized = 1;
}

void sfmt_seed_array(const uint32_t *seed_words, int32_t seed_length) {
    memset(sfmt_state.lane, SEED_FILL_BYTE, sizeof sfmt_state.lane);
    // Iterations of the first two loops together: the seed length, but at
    // least N32 - 1 (written so that the largest length cannot overflow).
    const int32_t count = seed_length >= N32 ? seed_length : N32 - 1;
    const int32_t last = N32 - 1;

    uint32_t r = sfmt_mix1(element32(0) ^ element32(SEED_MIDDLE) ^ element32(last));
    element32(SEED_MIDDLE) += r;
    r += static_cast<uint32_t>(seed_length);
    element32(SEED_MIDDLE + SEED_LAG) += r;
    element32(0) = r;

    // The first two loops differ only in the addend: the seed word, while
    // there is one, plus the position.
    int32_t i = 1;
    for (int32_t j = 0; j < count; j++) {
        uint32_t addend = static_cast<uint32_t>(i);
        if (j < seed_length) {
            addend += seed_words[j];
        }
        r = sfmt_mix1(seed_word(i) ^ seed_word(i + SEED_MIDDLE) ^ seed_word(i + last));
        seed_word(i + SEED_MIDDLE) += r;
        r += addend;
        seed_word(i + SEED_MIDDLE + SEED_LAG) += r;
        seed_word(i) = r;
        i = (i + 1) % N32;
    }
    for (int32_t j = 0; j < N32; j++) {
        r = sfmt_mix2(seed_word(i) + seed_word(i + SEED_MIDDLE) + seed_word(i + last));
        seed_word(i + SEED_MIDDLE) ^= r;
        r -= static_cast<uint32_t>(i);
        seed_word(i + SEED_MIDDLE + SEED_LAG) ^= r;
        seed_word(i) = r;
        i = (i + 1) % N32;
    }

    sfmt_state.idx = N32;
    sfmt_certify_period();
    sfmt_state.initialized = 1;
}

uint32_t sfmt_next32(void) {
    const bool initialized = sfmt_state.initialized != 0;
    SFMT_REQUIRE(initialized);
    if (sfmt_state.idx >= N32) {
        sfmt_regenerate();
        sfmt_state.idx = 0;
    }
    return element32(sfmt_state.idx++);
}

uint64_t sfmt_next64(void) {
    const bool initialized = sfmt_state.initialized != 0;
    SFMT_REQUIRE(initialized);
    const int32_t idx = sfmt_state.idx;
    SFMT_REQUIRE(idx % 2 == 0);
    if (idx >= N32) {
        sfmt_regenerate();
        sfmt_state.idx = 0;
    }
    const int32_t n = sfmt_state.idx;
    sfmt_state.idx = n + 2;
    return join(element32(n), element32(n + 1));
}

void sfmt_fill32(uint32_t *array, int32_t size) {
    const bool initialized = sfmt_state.initialized != 0;
    SFMT_REQUIRE(initialized);
    const int32_t idx = sfmt_state.idx;
    SFMT_REQUIRE(idx == N32);
    SFMT_REQUIRE(size % 4 == 0);
    SFMT_REQUIRE(size >= N32);
    sfmt_generate_block(words32{array}, size / 4);
    sfmt_state.idx = N32;
}

void sfmt_fill64(uint64_t *array, int32_t size) {
    const bool initialized = sfmt_state.initialized != 0;
    SFMT_REQUIRE(initialized);
    const int32_t idx = sfmt_state.idx;
    SFMT_REQUIRE(idx == N32);
    SFMT_REQUIRE(size % 2 == 0);
    SFMT_REQUIRE(size >= N64);
    sfmt_generate_block(words64{array}, size / 2);
    sfmt_state.idx = N32;
}

const char *sfmt_id_string(void) {
    return ID_STRING;
}

int32_t sfmt_min_size32(void) {
    return N32;
}

int32_t sfmt_min_size64(void) {
    return N64;
}

} // extern "C"
