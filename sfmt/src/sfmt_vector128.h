// The recursion on 128-bit vector registers, written with the GCC and Clang
// vector extensions: the same source gives SSE2 on x86-64, NEON on AArch64
// and the vector unit of any other target (or plain code where there is
// none), on either byte order. The 256-bit variant for x86-64 builds on it
// in sfmt_avx2.h. Not installed; nothing outside sfmt/ includes it.
#ifndef SFMT_VECTOR128_H
#define SFMT_VECTOR128_H

#include "sfmt_recursion.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <utility>

// Which paths are compiled in is decided by the build alone
// (sfmt/CMakeLists.txt), which hands it over as SFMT_LANE_PATHS: 0 the
// portable scalar path only, 1 also this 128-bit vector path (GCC 12 or
// later, which has __builtin_shufflevector, or Clang), 2 also the 256-bit
// variant of sfmt_avx2.h.
#ifndef SFMT_LANE_PATHS
#error "SFMT_LANE_PATHS comes from the build of the library (sfmt/CMakeLists.txt)"
#endif
#if SFMT_LANE_PATHS >= 1
#define SFMT_VECTOR_LANES 1
#endif

#ifdef SFMT_VECTOR_LANES

namespace sfmt_detail {

// ---- A lane in a vector register ---------------------------------------------

// Element k is word k of the lane, on every byte order.
typedef uint32_t vector_lane __attribute__((vector_size(16)));
typedef uint8_t vector_bytes __attribute__((vector_size(16)));

constexpr bool BIG_ENDIAN_WORDS = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;

// Where byte n of the lane, read as one 128-bit number (byte 0 the least
// significant), sits in the register: in word n / 4, and within the word
// at the end its byte order puts it. The map is its own inverse.
constexpr int register_byte(int n) {
    return BIG_ENDIAN_WORDS ? 4 * (n / 4) + 3 - n % 4 : n;
}

// The byte shifts of a whole lane are shuffles of the lane's bytes with zero
// bytes. Indices 0 to 15 pick from the first operand, 16 to 31 from the
// second; where a zero byte comes in, the index is chosen so that on a
// little-endian machine the indices run consecutively, which compilers turn
// into one instruction (pslldq, psrldq, ext).

// For the lane shifted up by `bytes`: shuffle(zero, lane) index of register
// byte q.
constexpr int up_source(int q, int bytes) {
    return register_byte(q) - bytes >= 0 ? 16 + register_byte(register_byte(q) - bytes)
                                         : (16 + q - bytes) & 15;
}

// For the lane shifted down by `bytes`: shuffle(lane, zero) index of
// register byte q.
constexpr int down_source(int q, int bytes) {
    return register_byte(q) + bytes <= 15 ? register_byte(register_byte(q) + bytes)
                                          : 16 + ((q + bytes) & 15);
}

template <int Bytes, size_t... Q>
inline vector_lane lane_shifted_up(vector_lane v, std::index_sequence<Q...>) {
    const vector_bytes zero = {};
    return reinterpret_cast<vector_lane>(__builtin_shufflevector(
        zero, reinterpret_cast<vector_bytes>(v), up_source(static_cast<int>(Q), Bytes)...));
}

template <int Bytes, size_t... Q>
inline vector_lane lane_shifted_down(vector_lane v, std::index_sequence<Q...>) {
    const vector_bytes zero = {};
    return reinterpret_cast<vector_lane>(__builtin_shufflevector(
        reinterpret_cast<vector_bytes>(v), zero, down_source(static_cast<int>(Q), Bytes)...));
}

// a shifted left by LANE_LEFT_SHIFT bytes as one 128-bit number.
inline vector_lane lane_left_shifted(vector_lane a) {
    return lane_shifted_up<LANE_LEFT_SHIFT>(a, std::make_index_sequence<16>());
}

// c shifted right by LANE_RIGHT_SHIFT bytes as one 128-bit number.
inline vector_lane lane_right_shifted(vector_lane c) {
    return lane_shifted_down<LANE_RIGHT_SHIFT>(c, std::make_index_sequence<16>());
}

// ---- The recursion step --------------------------------------------------------
//
// The same step as the scalar one in sfmt_recursion.h, split where the data
// allow: the terms of a and b do not wait on the lanes written just before
// (`ahead`), those of c and d do (`chain`).
//
// The chain is shortened by the algebra of the d term. With t = ahead ^ (c
// shifted right as a lane), the new lane is r = t ^ (d << 18 per word), so
// r << 18 = (t << 18) ^ (d << 36) = t << 18: a 32-bit word shifted left by
// 18 twice is zero. The next step's d term is therefore known before r is,
// and a lane waits only on the one two before it (through one byte shift
// and one XOR), not on the one just before.
struct vector_lanes {
    typedef vector_lane lane;

    struct history {
        lane d;         // the lane written last
        lane c_shifted; // lane_right_shifted(c)
        lane d_shifted; // d << WORD_LEFT_SHIFT, per word
    };

    // A caller's 32-bit array and the generator hold lane i as four words
    // from word 4i on.
    static lane load(words32 array, int32_t i) {
        lane v;
        memcpy(&v, array.array + 4 * i, sizeof v);
        return v;
    }
    static void store(words32 array, int32_t i, lane v) {
        memcpy(array.array + 4 * i, &v, sizeof v);
    }

    // A 64-bit array holds lane i as elements 2i and 2i + 1, each with the
    // lower word of its pair as its low half; in memory on a big-endian
    // machine that puts the words of each pair the other way round.
    static lane load(words64 array, int32_t i) {
        lane v;
        memcpy(&v, array.array + 2 * i, sizeof v);
        return BIG_ENDIAN_WORDS ? __builtin_shufflevector(v, v, 1, 0, 3, 2) : v;
    }
    static void store(words64 array, int32_t i, lane v) {
        const lane w = BIG_ENDIAN_WORDS ? __builtin_shufflevector(v, v, 1, 0, 3, 2) : v;
        memcpy(array.array + 2 * i, &w, sizeof w);
    }

    static history start(lane c, lane d) {
        return {d, lane_right_shifted(c), d << WORD_LEFT_SHIFT};
    }

    // a ^ (a << 8 as a lane) ^ ((b >> 11 per word) & MASK).
    static lane ahead(lane a, lane b) {
        const lane mask = {MASK[0], MASK[1], MASK[2], MASK[3]};
        return a ^ lane_left_shifted(a) ^ ((b >> WORD_RIGHT_SHIFT) & mask);
    }

    // The new lane from what `ahead` gave; then c takes d's lane and d the
    // new one.
    static lane chain(history &h, lane ahead_terms) {
        const lane t = ahead_terms ^ h.c_shifted;
        const lane r = t ^ h.d_shifted;
        h.c_shifted = lane_right_shifted(h.d);
        h.d_shifted = t << WORD_LEFT_SHIFT; // r << 18, as shown above
        h.d = r;
        return r;
    }

    static lane step(history &h, lane a, lane b) {
        return chain(h, ahead(a, b));
    }

    // Lanes `from` to `to` - 1 into out. The terms of a and b are computed
    // one lane ahead and carried into the next step whole: left in one
    // expression with the chain, compilers put the shifted c first in the
    // XOR of five terms, and each lane would wait on the one two before it
    // through four operations instead of two. Two lanes a pass, since every
    // taken branch costs the front end time.
    template <typename A, typename B, typename Out>
    static void run(history &h, int32_t from, int32_t to, A a, B b, Out out) {
        if (from >= to) {
            return;
        }
        lane x = ahead(a.load(from), b.load(from));
        int32_t i = from;
        // a and b of a lane are read before the lane before it is written:
        // in the renewal a is the old value of the lane itself.
        for (; i + 2 < to; i += 2) {
            const lane x1 = ahead(a.load(i + 1), b.load(i + 1));
            out.store(i, chain(h, x));
            const lane x2 = ahead(a.load(i + 2), b.load(i + 2));
            out.store(i + 1, chain(h, x1));
            x = x2;
        }
        if (i + 1 < to) {
            const lane x1 = ahead(a.load(i + 1), b.load(i + 1));
            out.store(i, chain(h, x));
            x = x1;
            i++;
        }
        out.store(i, chain(h, x));
    }
};

} // namespace sfmt_detail

#endif // SFMT_VECTOR_LANES

#endif
