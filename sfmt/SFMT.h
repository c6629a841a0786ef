/*
 * SFMT.h - SIMD-oriented Fast Mersenne Twister, parameter set MT19937
 * (period 2^19937 - 1), in portable form: plain 32-bit integer arithmetic,
 * no vector instructions, the same outputs on every byte order.
 *
 * One process-wide generator state lives in static storage inside the
 * module; every operation works on it. There are no handles, nothing is
 * allocated, and no operation performs input or output except the
 * assertion stop described below. Use the module from one thread at a time.
 *
 * One output sequence: 32-bit draws, 64-bit draws and bulk fills all take
 * their values from the same stream of 32-bit words. A 64-bit value is two
 * consecutive words, the earlier one as its low half.
 *
 * Preconditions and the assertion stop. An operation that has preconditions
 * tests them in the order listed with it, before it changes anything. The
 * first test that fails writes
 *
 *     "\r\nAssertion failed: <condition>, file SFMT, line <n>\r\n"
 *     "\r\nAbnormal program termination\r\n"
 *
 * unbuffered to standard error and ends the process at once with exit
 * status 3, without running exit routines or flushing buffered output.
 * The stop is part of the contract: it stays active when NDEBUG is defined.
 *
 * Inline draws. sfmt_next32 and sfmt_next64 are inline functions: a value
 * from the current block costs no call, and every other case goes to the
 * library, with the same values, tests and stops. A program that defines
 * SFMT_NO_INLINE_DRAWS before it includes this header gets them as plain
 * calls into the library instead, which leaves them open to replacement at
 * link time (as the game's tests do).
 *
 * The header serves C (C99 or later) and C++ alike.
 */
#ifndef SFMT_H
#define SFMT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Seeds the generator from one 32-bit integer; every value, 0 included, is
 * valid. May be called at any time, also again: the state is rewritten
 * whole, so the same seed restarts the same sequence. */
void sfmt_seed(uint32_t seed);

/* Seeds the generator from seed_length words of seed_words (read only; the
 * caller passes at least that many). Any length is accepted: 0 or a
 * negative length reads no word. May be called at any time, also again. */
void sfmt_seed_array(const uint32_t *seed_words, int32_t seed_length);

/* Returns the next 32-bit output.
 * Precondition: the generator is seeded ("initialized"). */
#ifndef SFMT_NO_INLINE_DRAWS
static inline uint32_t sfmt_next32(void);
#else
uint32_t sfmt_next32(void);
#endif

/* Returns the next 64-bit output: the next two 32-bit outputs, the first as
 * the low half.
 * Preconditions, in order: the generator is seeded ("initialized"); an even
 * number of 32-bit outputs has been taken from the current block
 * ("idx % 2 == 0"), which holds unless an odd number of sfmt_next32 calls
 * came since the last seeding, fill or block renewal. */
#ifndef SFMT_NO_INLINE_DRAWS
static inline uint64_t sfmt_next64(void);
#else
uint64_t sfmt_next64(void);
#endif

/* Writes the next size 32-bit outputs into array (at least size words),
 * exactly as size calls of sfmt_next32 would return them; the draw after
 * the fill continues the sequence. No allocation, no intermediate buffer.
 * Preconditions, in order: seeded ("initialized"); the current block is
 * used up ("idx == N32": right after seeding, after another fill, or after
 * a multiple of 624 single draws); "size % 4 == 0"; "size >= N32" (624). */
void sfmt_fill32(uint32_t *array, int32_t size);

/* Writes the next size 64-bit outputs into array (at least size elements),
 * exactly as size calls of sfmt_next64 would return them.
 * Preconditions, in order: seeded ("initialized"); "idx == N32", as for
 * sfmt_fill32; "size % 2 == 0"; "size >= N64" (312). */
void sfmt_fill64(uint64_t *array, int32_t size);

/* Returns the identification string of the parameter set,
 * "SFMT-19937:122-18-1-11-1:dfffffef-ddfecb7f-bffaffff-bffffff6". */
const char *sfmt_id_string(void);

/* Returns the smallest size that sfmt_fill32 accepts: 624. */
int32_t sfmt_min_size32(void);

/* Returns the smallest size that sfmt_fill64 accepts: 312. */
int32_t sfmt_min_size64(void);

/* ---- Private ---------------------------------------------------------------
 * Nothing below is part of the interface; never use it directly. The state
 * is declared here only so that the inline draws can take a value from the
 * current block themselves. Every other case (unseeded, block used up, odd
 * position) goes to the out-of-line full paths, which make the documented
 * tests in the documented order.
 */

enum { SFMT_PRIVATE_N32 = 624, SFMT_PRIVATE_N64 = 312 };

/* The generator state, zero at program start. */
typedef struct sfmt_state_record {
    /* The 156 lanes of 128 bits, held as the 64-bit view: lane i is
     * element64[2i] (words 1:0) and element64[2i + 1] (words 3:2). 32-bit
     * element n is the low half of element64[n / 2] for even n, the high
     * half for odd n, so the element order is the same on any byte order. */
    uint64_t element64[SFMT_PRIVATE_N64];
    int32_t idx;         /* next 32-bit element to return; 624: block used up */
    int32_t initialized; /* 0 until the first seeding, then 1 */
} sfmt_state_record;

extern sfmt_state_record sfmt_state;

/* The draws' full paths, in the library: every test, every stop, renewal. */
uint32_t sfmt_next32_checked(void);
uint64_t sfmt_next64_checked(void);

/* The common case of a draw, a value from the current block, done in place;
 * everything else goes to the full path. The library's sfmt_next32 and
 * sfmt_next64 are these too. */
static inline uint32_t sfmt_private_next32(void) {
    const int32_t idx = sfmt_state.idx;
    if (sfmt_state.initialized != 0 && (uint32_t)idx < SFMT_PRIVATE_N32) {
        sfmt_state.idx = idx + 1;
        return (uint32_t)(sfmt_state.element64[(uint32_t)idx / 2] >> (32 * (idx & 1)));
    }
    return sfmt_next32_checked();
}

static inline uint64_t sfmt_private_next64(void) {
    const int32_t idx = sfmt_state.idx;
    if (sfmt_state.initialized != 0 && (uint32_t)idx < SFMT_PRIVATE_N32 && (idx & 1) == 0) {
        sfmt_state.idx = idx + 2;
        return sfmt_state.element64[(uint32_t)idx / 2];
    }
    return sfmt_next64_checked();
}

#ifndef SFMT_NO_INLINE_DRAWS
static inline uint32_t sfmt_next32(void) {
    return sfmt_private_next32();
}

static inline uint64_t sfmt_next64(void) {
    return sfmt_private_next64();
}
#endif

#ifdef __cplusplus
}
#endif

#endif /* SFMT_H */
