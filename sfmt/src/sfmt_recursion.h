// The recursion at the heart of the generator in its portable form, shared by
// everything in the library that makes lanes one by one: the renewal and the
// fills on the scalar path (the reference of the other paths) and the jumps.
// Not installed; nothing outside sfmt/ includes it.
#ifndef SFMT_RECURSION_H
#define SFMT_RECURSION_H

#include "SFMT.h"

#include <stdint.h>

namespace sfmt_detail {

// ---- Constants --------------------------------------------------------------

constexpr int32_t LANES = 156;
constexpr int32_t N32 = LANES * 4;
constexpr int32_t N64 = LANES * 2;
constexpr int32_t LANE_OFFSET = 122;
constexpr int WORD_LEFT_SHIFT = 18;
constexpr int LANE_LEFT_SHIFT = 1; // bytes
constexpr int WORD_RIGHT_SHIFT = 11;
constexpr int LANE_RIGHT_SHIFT = 1; // bytes
constexpr uint32_t MASK[4] = {0xdfffffefU, 0xddfecb7fU, 0xbffaffffU, 0xbffffff6U};
constexpr uint32_t PARITY[4] = {0x00000001U, 0x00000000U, 0x00000000U, 0x13c9e684U};

// ---- The recursion step -----------------------------------------------------
//
// The recursion runs on a lane held as two 64-bit halves (low = words 1:0,
// high = words 3:2): the 128-bit shifts by a byte then cost two shifts and
// one carry per half, and the per-word shifts become one masked 64-bit shift.

struct lane128 {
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

// c shifted right by LANE_RIGHT_SHIFT bytes as one 128-bit number.
inline lane128 lane_right_shifted(lane128 c) {
    return {(c.low >> LANE_RIGHT_BITS) | (c.high << (64 - LANE_RIGHT_BITS)),
            c.high >> LANE_RIGHT_BITS};
}

// Each 32-bit word of d shifted left by WORD_LEFT_SHIFT.
inline lane128 words_left_shifted(lane128 d) {
    return {(d.low << WORD_LEFT_SHIFT) & LEFT_KEEP_BOTH,
            (d.high << WORD_LEFT_SHIFT) & LEFT_KEEP_BOTH};
}

// c and d, the two lanes written last, enter the step only through their
// shifts, so they are kept shifted from one step to the next. A new lane then
// waits on the one before it through a single shift, AND and XOR; written as
// one expression, compilers put the whole XOR chain on that path instead, and
// the renewal runs at the speed of the chain rather than of its arithmetic.
struct recursion_history {
    lane128 d;         // the lane written last
    lane128 c_shifted; // lane_right_shifted(c)
    lane128 d_shifted; // words_left_shifted(d)
};

// The history before the first step, from the lanes that serve as c and d.
inline recursion_history sfmt_history(lane128 c, lane128 d) {
    return {d, lane_right_shifted(c), words_left_shifted(d)};
}

// Returns the new lane r = a ^ (a << 8 as a lane) ^ ((b >> 11 per word) & MASK)
// ^ (c >> 8 as a lane) ^ (d << 18 per word); then c takes d's lane and d the
// new one.
inline lane128 sfmt_recursion(recursion_history &history, lane128 a, lane128 b) {
    lane128 r;
    r.low = a.low ^ (a.low << LANE_LEFT_BITS) ^ ((b.low >> WORD_RIGHT_SHIFT) & MASK_LOW) ^
            history.c_shifted.low ^ history.d_shifted.low;
    r.high = a.high ^ ((a.high << LANE_LEFT_BITS) | (a.low >> (64 - LANE_LEFT_BITS))) ^
             ((b.high >> WORD_RIGHT_SHIFT) & MASK_HIGH) ^ history.c_shifted.high ^
             history.d_shifted.high;
    history.c_shifted = lane_right_shifted(history.d);
    history.d_shifted = words_left_shifted(r);
    history.d = r;
    return r;
}

// Lanes as the recursion sees them, wherever they are stored: a generator's
// words or a caller's 32-bit array (word 4i + k is word k of lane i), or a
// caller's 64-bit array (elements 2i and 2i + 1 are the two halves of lane
// i, which is exactly how the recursion holds a lane).

struct words32 {
    uint32_t *array;
    lane128 load(int32_t i) const {
        const uint32_t *w = array + 4 * i;
        return {join(w[0], w[1]), join(w[2], w[3])};
    }
    void store(int32_t i, lane128 value) const {
        uint32_t *w = array + 4 * i;
        w[0] = static_cast<uint32_t>(value.low);
        w[1] = static_cast<uint32_t>(value.low >> 32);
        w[2] = static_cast<uint32_t>(value.high);
        w[3] = static_cast<uint32_t>(value.high >> 32);
    }
};

struct words64 {
    uint64_t *array;
    lane128 load(int32_t i) const {
        return {array[2 * i], array[2 * i + 1]};
    }
    void store(int32_t i, lane128 value) const {
        array[2 * i] = value.low;
        array[2 * i + 1] = value.high;
    }
};

inline words32 state_of(sfmt_generator *g) {
    return {g->words};
}

// ---- Lane kinds -------------------------------------------------------------
//
// The renewal and the fills (sfmt_blocks.h) are written once over a lane
// kind: its lane type and history, how it loads and stores a lane of each
// kind of array, its recursion step, and `run`, which makes a range of lanes.

// `run` for every kind whose step takes one lane at a time: lanes `from` to
// `to` - 1 into out, with a and b read from their sources.
template <typename Kind>
struct lane_by_lane {
    template <typename History, typename A, typename B, typename Out>
    static void run(History &h, int32_t from, int32_t to, A a, B b, Out out) {
        for (int32_t i = from; i < to; i++) {
            out.store(i, Kind::step(h, a.load(i), b.load(i)));
        }
    }
};

// The portable kind: the two 64-bit halves above.
struct scalar_lanes : lane_by_lane<scalar_lanes> {
    typedef lane128 lane;
    typedef recursion_history history;

    template <typename Array>
    static lane load(Array array, int32_t i) {
        return array.load(i);
    }
    template <typename Array>
    static void store(Array array, int32_t i, lane value) {
        array.store(i, value);
    }
    static history start(lane c, lane d) {
        return sfmt_history(c, d);
    }
    static lane step(history &h, lane a, lane b) {
        return sfmt_recursion(h, a, b);
    }
};

} // namespace sfmt_detail

#endif
