// The recursion on x86-64 with AVX2: the 128-bit vector path's chain, fed
// with the terms that do not wait on the lane before computed for two lanes
// at a time in 256-bit registers. Chosen at run time, on processors that
// have AVX2. Not installed; nothing outside sfmt/ includes it.
#ifndef SFMT_AVX2_H
#define SFMT_AVX2_H

#include "sfmt_vector128.h"

#include <stdint.h>
#include <string.h>

// The 256-bit variant, chosen at run time: compiled in where the build says
// so (SFMT_LANE_PATHS 2: x86-64, and Clang or a GCC that does not target
// Windows; see sfmt_vector128.h).
#if SFMT_LANE_PATHS >= 2
#define SFMT_AVX2_LANES 1
#include <immintrin.h>
#endif

#ifdef SFMT_AVX2_LANES

namespace sfmt_detail {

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

} // namespace sfmt_detail

#endif // SFMT_AVX2_LANES

#endif
