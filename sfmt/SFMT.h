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
uint32_t sfmt_next32(void);

/* Returns the next 64-bit output: the next two 32-bit outputs, the first as
 * the low half.
 * Preconditions, in order: the generator is seeded ("initialized"); an even
 * number of 32-bit outputs has been taken from the current block
 * ("idx % 2 == 0"), which holds unless an odd number of sfmt_next32 calls
 * came since the last seeding, fill or block renewal. */
uint64_t sfmt_next64(void);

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

#ifdef __cplusplus
}
#endif

#endif /* SFMT_H */
