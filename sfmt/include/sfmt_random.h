/*
 * sfmt_random.h - exact distributions and seeding helpers over sfmt_generator.
 *
 * Every function here works from any position of a seeded generator (it
 * never reaches the "idx % 2 == 0" or "idx == N32" stops of SFMT.h) and takes
 * only 32-bit outputs, a 64-bit value being two consecutive outputs, the
 * first as its low half. Its values are defined by the algorithm written
 * with it and depend on the generator's outputs alone: the same on every
 * compiler, flag set, processor, word size and byte order, and promised not
 * to change within the library's major version. Each function's values are
 * also what sfmt.hpp's distributions give with sfmt::engine.
 *
 * The real numbers are computed inside the library, compiled so that no
 * operation is contracted into a fused multiply-add and none is carried in
 * excess precision, with no call of the C library's mathematical functions:
 * a program built with -O0, with -O3 -march=native or with -Ofast gets the
 * same values. The exception is a number too small to be normal: a program
 * that runs with such numbers flushed to zero (as -Ofast and -ffast-math
 * set for the whole process on x86) sees a subnormal parameter or result
 * as 0, so where one occurs its values, and the words a redraw takes, may
 * differ. No function allocates.
 */
#ifndef SFMT_RANDOM_H
#define SFMT_RANDOM_H

#include "SFMT.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Integers -------------------------------------------------------------- */

/* Returns a value uniform on [0, bound) for bound >= 1, by multiplying and
 * rejecting: x is the next 32-bit output, m = x * bound as a 64-bit product
 * and l its low 32 bits; when l < bound, t = (2^32 - bound) mod bound is
 * worked out and, while l < t, x is drawn again (and m and l made again).
 * The result is m >> 32. One output a value, except for a rejection, whose
 * chance is below bound / 2^32. Bound 0 returns the next 32-bit output
 * itself. Precondition: "initialized". */
SFMT_API uint32_t sfmt_generator_below32(sfmt_generator *g, uint32_t bound);

/* The same as sfmt_generator_below32 for 64 bits: x is made of the next two
 * 32-bit outputs, the first as the low half, m = x * bound is a 128-bit
 * product, l its low 64 bits, t = (2^64 - bound) mod bound, and the result
 * m >> 64. Bound 0 returns x itself. Precondition: "initialized". */
SFMT_API uint64_t sfmt_generator_below64(sfmt_generator *g, uint64_t bound);

/* Returns a value uniform on [lo, hi], both included; lo > hi is taken as
 * [hi, lo]. With r = hi - lo as an unsigned 64-bit difference, the result is
 * lo + sfmt_generator_below32(g, r + 1) when r < 2^32 - 1, lo +
 * sfmt_generator_below64(g, r + 1) when r < 2^64 - 1, and lo + x for the
 * full range, x made of two outputs as in sfmt_generator_below64; the sums
 * are taken modulo 2^64. A die is sfmt_generator_between(g, 1, 6), one
 * output a roll. Precondition: "initialized". */
SFMT_API int64_t sfmt_generator_between(sfmt_generator *g, int64_t lo, int64_t hi);

/* ---- Reals ----------------------------------------------------------------- */

/* Both samplers are ziggurats of 256 layers of equal area over the density
 * (tables in src/generated/ziggurat_tables.h, made by tools/sfmt_ziggurat_tables).
 * Each attempt takes a 64-bit value u of two 32-bit outputs, the first as
 * the low half: its low 8 bits pick the layer j, and m = u >> 12, a 52-bit
 * integer, gives x = (m + 0.5) * WIDTH[j]. When m < ACCEPT[j] the point is
 * under the density and x is the result (98.5% of attempts for the
 * normal, 97.8% for the exponential). Otherwise layer 0 goes
 * to the tail, and a layer j >= 1 draws a real v in [0, 1) as
 * sfmt_generator_next_double makes it from the next two outputs and takes x
 * when y = HEIGHT[j] + v * (HEIGHT[j + 1] - HEIGHT[j]) lies below the
 * density at x, and else starts over. Every operation is one IEEE 754
 * double operation (+, -, *, /, no fused multiply-add), and the logarithm
 * the tests need is the library's own, made of those operations alone, so
 * that every platform and C library gives the same bits. The outputs they
 * take always come in pairs. Precondition (both): "initialized".
 *
 * That logarithm, log(y) of a positive normal double y, step by step, each
 * step one double operation rounded to nearest: y = 2^e * m with m in
 * [1, 2) from y's bits (e the unbiased exponent); if m > 0x1.6a09e667f3bcdp+0
 * (the double nearest sqrt(2)), m = m / 2 and e = e + 1; s = (m - 1) /
 * (m + 1); z = s * s; t = 2 / 23; then for k = 21, 19, ..., 3, 1 in turn,
 * t = t * z + 2 / k (2 / k rounded to double, the product rounded before
 * the sum); the result is e * L1 + (s * t + e * L2), with L1 =
 * 0x1.62e42fee00000p-1 and L2 = 0x1.a39ef35793c76p-33 (ln 2 in two parts,
 * e * L1 exact). It is within a few units in the last place of ln y, and
 * not rounded correctly: a model must follow these steps to get the same
 * bits. */

/* Returns a standard normal value (mean 0, standard deviation 1), never 0.
 * Bit 8 of u is the sign (set: negative). The density is exp(-x^2 / 2);
 * the wedge test is x^2 < -2 log(y). The tail beyond R = 3.6541528853610088
 * (layer 0 with m >= ACCEPT[0]) is sampled by Marsaglia's method: a =
 * -log(v1) / R and b = -log(v2), with v1 and v2 in (0, 1] made as (k + 1) /
 * 2^53 from the top 53 bits k of a 64-bit value each, until 2b >= a^2; the
 * result is R + a with u's sign. */
SFMT_API double sfmt_generator_normal(sfmt_generator *g);

/* Returns a standard exponential value (rate 1, mean 1). The density is
 * exp(-x); the wedge test is x < -log(y). The tail beyond R =
 * 7.6971174701310497 is R plus a fresh standard exponential (layer 0 with m
 * >= ACCEPT[0] adds R to the result and starts over). */
SFMT_API double sfmt_generator_exponential(sfmt_generator *g);

/* ---- Permutations ---------------------------------------------------------- */

/* Shuffles the count elements of size bytes each at base (as qsort takes
 * them), every order equally likely: Fisher-Yates from the last element
 * down, for i from count - 1 down to 1, j = sfmt_generator_below32(g, i + 1)
 * (sfmt_generator_below64 when i + 1 > 2^32 - 1) and elements i and j
 * swapped. Count 0 and 1 draw nothing. Precondition: "initialized" (when
 * count >= 2). */
SFMT_API void sfmt_generator_shuffle(sfmt_generator *g, void *base, size_t count, size_t size);

/* ---- Bulk ------------------------------------------------------------------ */

/* Writes the next n 32-bit outputs into out, exactly what n calls of
 * sfmt_generator_next32 return, at any position and for any n, 0 too (which
 * writes nothing). The words up to the end of the current block are drawn
 * one by one, the whole blocks after them come from sfmt_generator_fill32
 * straight into out, and the rest is drawn one by one again. Precondition:
 * "initialized" (when n >= 1). */
SFMT_API void sfmt_generator_generate32(sfmt_generator *g, uint32_t *out, size_t n);

/* Writes the next n 64-bit values into out, each made of two consecutive
 * 32-bit outputs, the first as the low half, exactly what 2n calls of
 * sfmt_generator_next32 give, at any position (an odd one too, where
 * sfmt_generator_next64 would stop) and for any n, 0 too. At an even
 * position the whole blocks come from sfmt_generator_fill64 straight into
 * out. Precondition: "initialized" (when n >= 1). */
SFMT_API void sfmt_generator_generate64(sfmt_generator *g, uint64_t *out, size_t n);

/* Each writes into out exactly the n values that n calls of the single
 * function give, faster: the words are drawn in bulk and the values made
 * from them in order, a rejected word simply skipped. Precondition:
 * "initialized" (when n >= 1). */
SFMT_API void sfmt_generator_fill_below32(sfmt_generator *g, uint32_t *out, size_t n,
                                          uint32_t bound);
SFMT_API void sfmt_generator_fill_double(sfmt_generator *g, double *out, size_t n);
SFMT_API void sfmt_generator_fill_normal(sfmt_generator *g, double *out, size_t n);
SFMT_API void sfmt_generator_fill_exponential(sfmt_generator *g, double *out, size_t n);

/* ---- Seeding --------------------------------------------------------------- */

/* Seeds g for the pair (seed, key), from any state of g, seeded or not: for
 * many workers that share one seed, each with a key of its own (its number),
 * without planning streams ahead. Different keys, and different seeds, give
 * unrelated generators; every pair is valid, and the same pair gives the same
 * generator on every machine. Takes a few microseconds.
 *
 * The pair is expanded into 624 words w[0..623] by a fixed function, which
 * stays the same within the major version; g is then seeded by
 * sfmt_generator_seed_array(g, w, 624). With all arithmetic on 64-bit
 * unsigned words modulo 2^64, GAMMA = 0x9e3779b97f4a7c15 and mix64 the
 * finalizer of SplitMix64,
 *     mix64(z): z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
 *               z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
 *               return z ^ (z >> 31);
 * let a = mix64(seed) and b = mix64(key + GAMMA); then for i = 0 to 311
 *     v = mix64(mix64(a + (i + 1) * GAMMA) ^ b),
 *     w[2i] = the low 32 bits of v, w[2i + 1] = the high 32 bits.
 * (a + (i + 1) * GAMMA, mixed, is the SplitMix64 sequence that starts from
 * a; each of its values is keyed by b and mixed once more.) */
SFMT_API void sfmt_generator_seed_key(sfmt_generator *g, uint64_t seed, uint64_t key);

/* Seeds g from the operating system's entropy source, for a generator that
 * no run repeats: 624 words of it (2496 bytes) through
 * sfmt_generator_seed_array. The source is getrandom on Linux (read again
 * after a signal or a short read), getentropy on macOS and the BSDs (in
 * pieces of 256 bytes), BCryptGenRandom with the system's preferred
 * generator on Windows. Returns 0 on success. Returns nonzero, with g
 * exactly as it was (seeded or not), when the source fails or the system has
 * none; the caller then seeds g some other way. Never stops the process. */
SFMT_API int sfmt_generator_seed_entropy(sfmt_generator *g);

/* ---- Private ---------------------------------------------------------------
 * Not part of the interface: the entry points of sfmt.hpp's distributions,
 * which keep every floating-point operation inside the library, where it is
 * compiled without contraction or excess precision, whatever flags the
 * calling program has. */

/* The next 32-bit word of a source of words (any engine, in sfmt.hpp). */
typedef uint32_t (*sfmt_private_next_word)(void *source);

/* sfmt_generator_normal and sfmt_generator_exponential on words from
 * next(source). */
SFMT_API double sfmt_private_normal_of(sfmt_private_next_word next, void *source);
SFMT_API double sfmt_private_exponential_of(sfmt_private_next_word next, void *source);

/* base + scale * x, in two roundings. */
SFMT_API double sfmt_private_scaled(double base, double scale, double x);
/* x / divisor, in one rounding. */
SFMT_API double sfmt_private_quotient(double x, double divisor);
/* a + (b - a) * v, in three roundings. */
SFMT_API double sfmt_private_between_reals(double a, double b, double v);
/* x rounded to float once (a caller in x87 arithmetic may skip the rounding
 * of its own casts). */
SFMT_API float sfmt_private_float(double x);
/* Nonzero when a <= b and b - a is finite. */
SFMT_API int sfmt_private_reals_in_range(double a, double b);

#ifdef __cplusplus
}
#endif

#endif
