/*
 * SFMT.h - the sfmt pseudo-random number generator.
 *
 * The generator is a linear recurrence over 128-bit lanes: 156 lanes of
 * state, each new lane made from four earlier ones with shifts, a mask and
 * exclusive or; the parameter set is the one of Mersenne exponent 19937
 * (see sfmt_id_string), and the period of every seeded generator is a
 * multiple of 2^19937 - 1. For every seed the outputs are the same on every
 * compiler, processor and byte order.
 *
 * How the lanes are computed is the library's own affair: in portable
 * integer code on any compiler; with GCC 12 or later and Clang in 128-bit
 * vector registers (SSE2 on x86-64, NEON on AArch64); and on x86-64
 * processors with AVX2 partly in 256-bit registers, chosen at the first
 * renewal or fill. The outputs are the same whichever it is.
 *
 * A generator is a value, sfmt_generator: declare as many as you like, where
 * you like (stack, static storage, inside your own structs, arrays of them),
 * copy one by assignment to fork its sequence, save it as words and load it
 * back on any machine. Nothing is allocated and nothing is shared, so each
 * thread may own generators of its own; one generator is for one thread at a
 * time. The sfmt_generator_* operations work on the generator they are given.
 *
 * The process-wide operations (sfmt_seed, sfmt_next32, ...) work on one
 * generator in static storage that the library holds for the whole program.
 * They are exactly the value operations applied to that generator.
 *
 * One output sequence: 32-bit draws, 64-bit draws, bulk fills and real
 * numbers all take their values from the same stream of 32-bit words. A
 * 64-bit value is two consecutive words, the earlier one as its low half.
 * Outputs come in blocks of 624 words: a draw that finds the current block
 * used up renews the whole state first.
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
 * Just before it writes, it calls the hook that sfmt_set_stop_hook set, if
 * any, so that a program can put back what must not outlive it (a
 * terminal's modes) on this path too. A stop that the hook itself causes
 * does not call it again, and writes its own report in place of the first.
 * The stop is part of the contract: it stays active when NDEBUG is defined.
 * The conditions mean:
 *   "initialized"   the generator has been seeded;
 *   "idx % 2 == 0"  an even number of 32-bit outputs has been taken from the
 *                   current block (true unless an odd number of single
 *                   32-bit draws came since the last seeding, fill or
 *                   renewal);
 *   "idx == N32"    the current block is used up: right after seeding,
 *                   after a fill, or after a multiple of 624 single draws;
 *   "size % 4 == 0", "size % 2 == 0", "size >= N32" (624), "size >= N64"
 *                   (312): the fills' sizes.
 *
 * Inline draws. The draws are inline functions: a value from the current
 * block costs no call, and every other case goes to the library, with the
 * same values, tests and stops. A program that defines SFMT_NO_INLINE_DRAWS
 * before it includes this header gets the process-wide draws (sfmt_next32,
 * sfmt_next64, sfmt_next_double, sfmt_next_float) as plain calls into the
 * library instead, which leaves them open to replacement at link time. The
 * draws of a generator value (sfmt_generator_next32 and the like) stay
 * inline either way; the library exports no single draw of a value, whose
 * bulk forms (sfmt_generator_generate32 and the fills) serve callers that
 * reach the library by its symbols alone.
 *
 * The header serves C (C99 or later) and C++ alike; sfmt.hpp has standard
 * C++ random number engines built on it.
 *
 * The library comes as a static archive, libsfmt.a, and as a shared library
 * whose name carries the major version, libsfmt.so.1. Within one major
 * version the shared library stays binary compatible: no exported function
 * or object is removed or changes its meaning or signature, the record
 * sfmt_generator keeps its size, alignment and member offsets, and new
 * functions come only as additions. A program built against an older 1.x
 * header runs with any newer libsfmt.so.1.
 */
#ifndef SFMT_H
#define SFMT_H

#include <stddef.h>
#include <stdint.h>

/* The version of this header. The build reads it from here, so the library
 * and its packages carry the same numbers; sfmt_version() tells the version
 * of the library a program runs with, which may be newer. */
#define SFMT_VERSION_MAJOR 1
#define SFMT_VERSION_MINOR 0
#define SFMT_VERSION_PATCH 0

/* SFMT_API marks each function and object of the library's interface, in
 * this header and in those beside it: a shared build of the library hides
 * every other name, and exports these, and only these, from libsfmt.so.1.
 * Every declaration that a program may call or read carries it; a new one
 * must too. A program never needs to define it. */
#ifndef SFMT_API
#if defined(__GNUC__) && !defined(_WIN32)
#define SFMT_API __attribute__((visibility("default")))
#else
#define SFMT_API
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- The assertion stop ---------------------------------------------------- */

/* Sets the function that the assertion stop calls before it writes its
 * report; NULL sets none (the default). The stop calls it at most once per
 * process, from whatever state the failed operation was in, and ends the
 * process once it returns: it should only do what is safe in a signal
 * handler, and it may not return to the operation. A stop that the hook
 * itself causes does not call it again. May be set at any time, from any
 * thread; the last one set is the one called. */
SFMT_API void sfmt_set_stop_hook(void (*hook)(void));

/* ---- A generator value --------------------------------------------------- */

/* One generator. Its members are private: use the operations below. A
 * generator in static storage, or one initialized as {0} (C) or {} (C++),
 * is unseeded: it saves and loads as unseeded, and a draw or fill from it
 * stops with "initialized". Any other generator is seeded by a seeding or a
 * load before its first use. Copying a generator by assignment gives a
 * second, independent generator with the same future outputs. */
typedef struct sfmt_generator sfmt_generator;

/* Seeds g from one 32-bit integer; every value, 0 included, is valid. May
 * be called at any time, also again: the state is rewritten whole, so the
 * same seed restarts the same sequence. */
SFMT_API void sfmt_generator_seed(sfmt_generator *g, uint32_t seed);

/* Seeds g from seed_length words of seed_words (read only; the caller
 * passes at least that many). Any length is accepted: 0 or a negative
 * length reads no word. May be called at any time, also again. */
SFMT_API void sfmt_generator_seed_array(sfmt_generator *g, const uint32_t *seed_words,
                                        int32_t seed_length);

/* Returns the next 32-bit output of g.
 * Precondition: g is seeded ("initialized"). */
static inline uint32_t sfmt_generator_next32(sfmt_generator *g);

/* Returns the next 64-bit output of g: its next two 32-bit outputs, the
 * first as the low half.
 * Preconditions, in order: "initialized"; "idx % 2 == 0". */
static inline uint64_t sfmt_generator_next64(sfmt_generator *g);

/* Writes the next size 32-bit outputs of g into array (at least size
 * words), exactly as size calls of sfmt_generator_next32 would return them;
 * the draw after the fill continues the sequence. No allocation and no
 * intermediate buffer: the array itself holds the recursion's history.
 * Preconditions, in order: "initialized"; "idx == N32"; "size % 4 == 0";
 * "size >= N32". */
SFMT_API void sfmt_generator_fill32(sfmt_generator *g, uint32_t *array, int32_t size);

/* Writes the next size 64-bit outputs of g into array (at least size
 * elements), exactly as size calls of sfmt_generator_next64 would.
 * Preconditions, in order: "initialized"; "idx == N32"; "size % 2 == 0";
 * "size >= N64". */
SFMT_API void sfmt_generator_fill64(sfmt_generator *g, uint64_t *array, int32_t size);

/* Returns a double in [0, 1) with 53 random bits: (a * 2^26 + b) / 2^53,
 * where a is the next 32-bit output shifted right by 5 and b the one after
 * it shifted right by 6. Takes two 32-bit outputs at any position, so it
 * never stops on a seeded generator (not even after an odd number of
 * 32-bit draws). Precondition: "initialized". */
static inline double sfmt_generator_next_double(sfmt_generator *g);

/* Returns a float in [0, 1) with 24 random bits: the next 32-bit output
 * shifted right by 8, divided by 2^24. Takes one 32-bit output.
 * Precondition: "initialized". */
static inline float sfmt_generator_next_float(sfmt_generator *g);

/* Moves g on by n 32-bit outputs, 0 <= n < 2^64, from any position: the
 * outputs that follow are exactly those that would follow n calls of
 * sfmt_generator_next32. The 64-bit draws and the fills keep their
 * preconditions, counted as if the n words had been drawn. Advancing
 * commutes with drawing, and advancing by a then by b is advancing by
 * a + b. A short advance renews the state block by block; a long one (where
 * one jump is the quicker) jumps: it works out x^n modulo the generator's
 * minimal polynomial and applies that to the state, in a time that grows
 * with the number of bits of n, not with n (milliseconds for any n), with
 * no allocation and about 32 KiB of stack. Returns 0; on an unseeded
 * generator returns nonzero and leaves it unchanged. */
SFMT_API int sfmt_generator_advance(sfmt_generator *g, uint64_t n);

/* Streams: one seed's output sequence cut into consecutive streams of
 * 2^SFMT_STREAM_LOG2 outputs each. Stream k of a seed is the seeded
 * generator advanced by k streams; no use of one stream, drawing or
 * advancing, can feasibly reach the next, so workers that each take a stream
 * of their own never share a value. */
#define SFMT_STREAM_LOG2 128

/* Moves g on by k streams, k * 2^SFMT_STREAM_LOG2 32-bit outputs, exactly as
 * that many draws would, from any position; k = 0 changes nothing. The cost
 * grows with the number of bits of k, not with k: one product of polynomials
 * modulo the minimal polynomial for each set bit of k (and a squaring for
 * each bit above the 32nd), then the same work on the state as a jumping
 * advance, which itself takes a squaring for each bit of its distance: of
 * the same order as one long advance. Returns 0; on an unseeded generator
 * returns nonzero and leaves it unchanged. */
SFMT_API int sfmt_generator_advance_streams(sfmt_generator *g, uint64_t k);

/* The number of words of a saved generator. */
#define SFMT_SAVED_WORDS 626

/* Writes the whole state of g as SFMT_SAVED_WORDS plain 32-bit values, the
 * same on every machine and byte order, so that a program can store them
 * in any form it likes and load them back anywhere:
 *   words[0] to words[623]  the state's 624 words, in output order (a seeded
 *                           generator whose block is used up renews these
 *                           words at its next draw; otherwise its next draw
 *                           is words[words[624]]);
 *   words[624]              the read position in the block, 0 to 624: the
 *                           number of the block's words already drawn;
 *   words[625]              1 if g is seeded, 0 if not.
 * An unseeded generator saves as SFMT_SAVED_WORDS zeros. */
SFMT_API void sfmt_generator_save(const sfmt_generator *g, uint32_t words[SFMT_SAVED_WORDS]);

/* Makes g the generator that words describe, in the form that
 * sfmt_generator_save writes. Returns 0 on success. Refuses, with a nonzero
 * result and g unchanged, in this order: a read position above 624 (with
 * either flag); a seeded flag other than 0 or 1; and a seeded state whose
 * period is not a multiple of 2^19937 - 1. Those are the 2^31 states, zero
 * among them, that the minimal polynomial's factor of degree 31 takes to
 * zero; their outputs repeat within about 2^30 words (some every 28
 * words). No seeding, draw, fill
 * or advance ever reaches one, and the test costs a few dozen lane steps.
 * With the flag 0 and a position of at most 624, g becomes unseeded whatever
 * the 624 state words hold. Never stops the process. */
SFMT_API int sfmt_generator_load(sfmt_generator *g, const uint32_t words[SFMT_SAVED_WORDS]);

/* ---- The process-wide generator ------------------------------------------- */

/* sfmt_generator_seed on the process-wide generator. */
SFMT_API void sfmt_seed(uint32_t seed);

/* sfmt_generator_seed_array on the process-wide generator. */
SFMT_API void sfmt_seed_array(const uint32_t *seed_words, int32_t seed_length);

/* Returns the next 32-bit output.
 * Precondition: the generator is seeded ("initialized"). */
#ifndef SFMT_NO_INLINE_DRAWS
static inline uint32_t sfmt_next32(void);
#else
SFMT_API uint32_t sfmt_next32(void);
#endif

/* Returns the next 64-bit output: the next two 32-bit outputs, the first as
 * the low half.
 * Preconditions, in order: "initialized"; "idx % 2 == 0". */
#ifndef SFMT_NO_INLINE_DRAWS
static inline uint64_t sfmt_next64(void);
#else
SFMT_API uint64_t sfmt_next64(void);
#endif

/* Writes the next size 32-bit outputs into array (at least size words),
 * exactly as size calls of sfmt_next32 would return them.
 * Preconditions, in order: "initialized"; "idx == N32"; "size % 4 == 0";
 * "size >= N32". */
SFMT_API void sfmt_fill32(uint32_t *array, int32_t size);

/* Writes the next size 64-bit outputs into array (at least size elements),
 * exactly as size calls of sfmt_next64 would return them.
 * Preconditions, in order: "initialized"; "idx == N32"; "size % 2 == 0";
 * "size >= N64". */
SFMT_API void sfmt_fill64(uint64_t *array, int32_t size);

/* sfmt_generator_next_double and sfmt_generator_next_float on the
 * process-wide generator: two 32-bit outputs and one. */
#ifndef SFMT_NO_INLINE_DRAWS
static inline double sfmt_next_double(void);
static inline float sfmt_next_float(void);
#else
SFMT_API double sfmt_next_double(void);
SFMT_API float sfmt_next_float(void);
#endif

/* Returns the identification string of the parameter set,
 * "SFMT-19937:122-18-1-11-1:dfffffef-ddfecb7f-bffaffff-bffffff6". */
SFMT_API const char *sfmt_id_string(void);

/* Returns the smallest size that the 32-bit fills accept: 624. */
SFMT_API int32_t sfmt_min_size32(void);

/* Returns the smallest size that the 64-bit fills accept: 312. */
SFMT_API int32_t sfmt_min_size64(void);

/* Returns the library's version as the text "MAJOR.MINOR.PATCH", such as
 * "1.0.0": that of the library the program runs with, where the macros
 * above give that of the header it was compiled with. */
SFMT_API const char *sfmt_version(void);

/* ---- Private ---------------------------------------------------------------
 * Nothing below is part of the interface; never use it directly. The record
 * is complete here so that callers can hold generators by value and the
 * inline draws can take a value from the current block themselves. Every
 * other case (unseeded, block used up, odd position) goes to the library,
 * which makes the documented tests in the documented order.
 *
 * Private is not the same as free to change: the inline draws are compiled
 * into the programs that use them, so what they touch is part of the
 * shared library's binary interface. That is the record's size, alignment
 * and member offsets, the object sfmt_state, and the two functions
 * sfmt_private_refill32 and sfmt_private_refill64 with their contract
 * below. They change only with the major version, and the ABI check holds
 * the library to them.
 */

enum { SFMT_PRIVATE_N32 = 624 };

#ifdef __cplusplus
#define SFMT_PRIVATE_CAST(type, value) (static_cast<type>(value))
#else
#define SFMT_PRIVATE_CAST(type, value) ((type)(value))
#endif

#if defined(__GNUC__)
#define SFMT_PRIVATE_UNLIKELY(condition) __builtin_expect(!!(condition), 0)
#define SFMT_PRIVATE_ALIGNED __attribute__((aligned(16)))
#else
#define SFMT_PRIVATE_UNLIKELY(condition) (condition)
#define SFMT_PRIVATE_ALIGNED
#endif

struct sfmt_generator {
    /* Private. The 156 lanes of 128 bits, as 32-bit words: word k of lane i
     * is words[4i + k], which is also the order of the outputs. */
    SFMT_PRIVATE_ALIGNED uint32_t words[SFMT_PRIVATE_N32];
    /* Private. The read position idx (the number of words of the current
     * block already drawn, 0 to 624) counted from the end of the block, as
     * idx - 624, from -624 to 0: the next draw takes
     * words[624 + idx_from_end], and 0 means the block is used up, which is
     * also what a zeroed, unseeded generator holds. Counted from the end and
     * as wide as a pointer, it goes into the draw's load as it is, with no
     * arithmetic before: the value reaches whatever waits on it sooner, such
     * as the branch on its top bit in the standard conversions of 64-bit
     * values to floating point. */
    ptrdiff_t idx_from_end;
    /* Private. 0 until the first seeding or load of a seeded state, then 1. */
    int32_t seeded;
};

/* The process-wide generator, unseeded at program start. */
extern SFMT_API sfmt_generator sfmt_state;

/* The library's side of the draws: tests "initialized" (and, for 64 bits,
 * "idx % 2 == 0"), stops if one fails, and otherwise renews the state if the
 * block is used up; returns idx_from_end then, which it has also stored.
 *
 * The draws read the position once, and after a call take it from the
 * call's result: in a loop of draws the compiler can then hold it in a
 * register, storing it as it goes but never reading it back, so that a draw
 * does not wait on the store of the draw before. The value is read before
 * the new position is made: the position then lives in one register, where
 * making the new one first costs a copy in every pass of the loop, one more
 * operation in every draw. */
SFMT_API ptrdiff_t sfmt_private_refill32(sfmt_generator *g);
SFMT_API ptrdiff_t sfmt_private_refill64(sfmt_generator *g);

static inline uint32_t sfmt_generator_next32(sfmt_generator *g) {
    ptrdiff_t idx_from_end = g->idx_from_end;
    if (SFMT_PRIVATE_UNLIKELY(idx_from_end == 0)) {
        idx_from_end = sfmt_private_refill32(g);
    }
    {
        const uint32_t value = g->words[SFMT_PRIVATE_N32 + idx_from_end];
        g->idx_from_end = idx_from_end + 1;
        return value;
    }
}

static inline uint64_t sfmt_generator_next64(sfmt_generator *g) {
    ptrdiff_t idx_from_end = g->idx_from_end;
    const uint32_t *word;
    if (SFMT_PRIVATE_UNLIKELY(idx_from_end == 0 || idx_from_end % 2 != 0)) {
        idx_from_end = sfmt_private_refill64(g);
    }
    word = g->words + SFMT_PRIVATE_N32 + idx_from_end;
    {
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        /* The two words in memory are the value's low and high halves: one
         * load. */
        uint64_t value;
        __builtin_memcpy(&value, word, sizeof value);
#else
        const uint64_t value = word[0] | SFMT_PRIVATE_CAST(uint64_t, word[1]) << 32;
#endif
        g->idx_from_end = idx_from_end + 2;
        return value;
    }
}

static inline double sfmt_generator_next_double(sfmt_generator *g) {
    const uint32_t a = sfmt_generator_next32(g) >> 5;
    const uint32_t b = sfmt_generator_next32(g) >> 6;
    return (SFMT_PRIVATE_CAST(double, a) * 67108864.0 + SFMT_PRIVATE_CAST(double, b)) *
           (1.0 / 9007199254740992.0);
}

static inline float sfmt_generator_next_float(sfmt_generator *g) {
    return SFMT_PRIVATE_CAST(float, sfmt_generator_next32(g) >> 8) * (1.0f / 16777216.0f);
}

#ifndef SFMT_NO_INLINE_DRAWS
static inline uint32_t sfmt_next32(void) {
    return sfmt_generator_next32(&sfmt_state);
}

static inline uint64_t sfmt_next64(void) {
    return sfmt_generator_next64(&sfmt_state);
}

static inline double sfmt_next_double(void) {
    return sfmt_generator_next_double(&sfmt_state);
}

static inline float sfmt_next_float(void) {
    return sfmt_generator_next_float(&sfmt_state);
}
#endif

#ifdef __cplusplus
}
#endif

#endif /* SFMT_H */
