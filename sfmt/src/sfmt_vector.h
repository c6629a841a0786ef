// The recursion on 128-bit vector registers, written with the GCC and Clang
// vector extensions: the same source gives SSE2 on x86-64, NEON on AArch64
// and the vector unit of any other target (or plain code where there is
// none), on either byte order. On x86-64 a variant with 256-bit registers
// computes the terms that do not wait on the lane before for two lanes at a
// time. Not installed; nothing outside sfmt/ includes it.
#ifndef SFMT_VECTOR_H
#define SFMT_VECTOR_H

#include "sfmt_recursion.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <utility>

// GCC has __builtin_shufflevector from version 12 on; Clang has always had
// it. sfmt/CMakeLists.txt lists the same conditions for the tests.
#if !defined(SFMT_SCALAR_ONLY) && defined(__BYTE_ORDER__) &&                                       \
    (defined(__clang__) || (defined(__GNUC__) && __GNUC__ >= 12))
#define SFMT_VECTOR_LANES 1
#endif

// The 256-bit variant: x86-64 only, chosen at run time. MinGW's GCC cannot
// align the stack for spilled 256-bit registers, so Windows gets it from
// Clang only.
#if defined(SFMT_VECTOR_LANES) && defined(__x86_64__) && (defined(__clang__) || !defined(_WIN32))
#define SFMT_AVX2_LANES 1
#include <immintrin.h>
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
    // taken branch costs the front end a cycle or more.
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

#ifdef SFMT_AVX2_LANES

// ---- Two lanes at a time, for the terms that do not wait ------------------------

// The chain itself cannot be widened: every lane waits on the one two
// before it and, through t << 18, on the one before, so two lanes side by
// side in one register would need a move across its halves inside the
// chain. The chain stays in 128-bit registers, fed from the halves of the
// 256-bit terms of a and b.

#define SFMT_AVX2 __attribute__((target("avx2")))

// Lanes i and i + 1 in one 256-bit register, lane i in the low half. Only
// x86-64 (little-endian) has it, so 32-bit and 64-bit arrays hold the same
// bytes.
typedef uint32_t lane_pair __attribute__((vector_size(32)));

struct avx2_lanes : vector_lanes {
    template <typename Array>
    SFMT_AVX2 static lane_pair load_pair(Array array, int32_t i) {
        lane_pair v;
        memcpy(&v, array.array + i * (16 / sizeof array.array[0]), sizeof v);
        return v;
    }

    // The first byte of lane i of a view.
    template <typename A>
    static const unsigned char *lane_bytes(A a, int32_t i) {
        return reinterpret_cast<const unsigned char *>(
            a.array.array + (i + a.offset) * (16 / sizeof a.array.array[0]));
    }

    // ahead() for both lanes, with a already shifted.
    SFMT_AVX2 static lane_pair ahead_terms(lane_pair a, lane_pair a_shifted, lane_pair b) {
        const lane_pair mask = {MASK[0], MASK[1], MASK[2], MASK[3],
                                MASK[0], MASK[1], MASK[2], MASK[3]};
        return a ^ a_shifted ^ ((b >> WORD_RIGHT_SHIFT) & mask);
    }

    // The terms of a and b for lanes i and i + 1: the byte shift works on
    // each 128-bit half.
    template <typename A, typename B>
    SFMT_AVX2 static lane_pair ahead_pair(A a, B b, int32_t i) {
        const lane_pair a_pair = load_pair(a.array, i + a.offset);
        const lane_pair a_shifted = reinterpret_cast<lane_pair>(
            _mm256_slli_si256(reinterpret_cast<__m256i>(a_pair), LANE_LEFT_SHIFT));
        return ahead_terms(a_pair, a_shifted, load_pair(b.array, i + b.offset));
    }

    // The same for lanes i and i + 1 that have a lane before them in their
    // array. a shifted left by a byte is then the 32 bytes that start one
    // byte lower, with the byte of each half that came from the lane below
    // cleared: a load and an AND take the place of the byte shift, which
    // would compete with the chain's shifts for the same two ports.
    template <typename A, typename B>
    SFMT_AVX2 static lane_pair ahead_pair_after(A a, B b, int32_t i) {
        static_assert(LANE_LEFT_SHIFT == 1, "the load is one byte lower");
        const lane_pair keep_upper = {0xffffff00U, ~0U, ~0U, ~0U, 0xffffff00U, ~0U, ~0U, ~0U};
        lane_pair a_below;
        memcpy(&a_below, lane_bytes(a, i) - 1, sizeof a_below);
        return ahead_terms(load_pair(a.array, i + a.offset), a_below & keep_upper,
                           load_pair(b.array, i + b.offset));
    }

    SFMT_AVX2 static lane low(lane_pair v) {
        return reinterpret_cast<lane>(_mm256_castsi256_si128(reinterpret_cast<__m256i>(v)));
    }
    SFMT_AVX2 static lane high(lane_pair v) {
        return reinterpret_cast<lane>(_mm256_extracti128_si256(reinterpret_cast<__m256i>(v), 1));
    }

    // Lanes `from` to `to` - 1 into out, eight a pass: the chain through the
    // eight lanes one by one, fed by the terms of a and b of four pairs,
    // which are computed one pass ahead. The first pass's terms use the byte
    // shift, since lane `from` may be the first of its array; the later ones
    // read one byte below their lanes, before the pass that writes the lane
    // there (in the renewal a is the old value of the lane itself, and a load
    // overlapping the store just made would wait for it).
    //
    // The chain takes the lower lane of each pair from the register and the
    // upper one from a copy of the pair in memory, as the operand of its
    // first XOR: a load, which has ports of its own, in place of a move
    // across the register's halves, which would take one of the four vector
    // ports that everything else here competes for. At this rate the
    // processor's front end is nearly as busy as those ports, so eight lanes
    // a pass rather than four halve what the loop itself costs.
    template <typename A, typename B, typename Out>
    SFMT_AVX2 static void run(history &h, int32_t from, int32_t to, A a, B b, Out out) {
        constexpr int32_t PAIRS = 4;
        constexpr int32_t PASS = 2 * PAIRS;
        int32_t i = from;
        // A lane on its own first where that puts the pairs of a on 32-byte
        // boundaries: a load of 32 bytes from anywhere else crosses a cache
        // line every other time, which costs this processor a second load.
        // In the fills a, b and the output are one array, an even number of
        // lanes apart, so all three come aligned.
        if (i < to && (reinterpret_cast<uintptr_t>(lane_bytes(a, i)) & 31) == 16) {
            out.store(i, step(h, a.load(i), b.load(i)));
            i++;
        }
        if (i + PASS <= to) {
            lane_pair terms[PAIRS];
            lane_pair in_memory[PAIRS];
            for (int32_t k = 0; k < PAIRS; k++) {
                terms[k] = in_memory[k] = ahead_pair(a, b, i + 2 * k);
            }
            for (; i + 2 * PASS <= to; i += PASS) {
                lane_pair next[PAIRS];
                for (int32_t k = 0; k < PAIRS; k++) {
                    next[k] = ahead_pair_after(a, b, i + PASS + 2 * k);
                }
                for (int32_t k = 0; k < PAIRS; k++) {
                    lane upper;
                    memcpy(&upper, reinterpret_cast<const unsigned char *>(&in_memory[k]) + 16,
                           sizeof upper);
                    out.store(i + 2 * k, chain(h, low(terms[k])));
                    out.store(i + 2 * k + 1, chain(h, upper));
                }
                for (int32_t k = 0; k < PAIRS; k++) {
                    terms[k] = in_memory[k] = next[k];
                }
            }
            for (int32_t k = 0; k < PAIRS; k++) {
                out.store(i + 2 * k, chain(h, low(terms[k])));
                out.store(i + 2 * k + 1, chain(h, high(terms[k])));
            }
            i += PASS;
        }
        for (; i < to; i++) {
            out.store(i, step(h, a.load(i), b.load(i)));
        }
    }
};

#endif // SFMT_AVX2_LANES

} // namespace sfmt_detail

#endif // SFMT_VECTOR_LANES

#endif
