/*
 * sfmt_random.h - exact distributions and seeding helpers over sfmt_generator.
 *
 * Every function here works from any position of a seeded generator (it
 * never reaches a precondition stop of SFMT.h) and takes only 32-bit
 * outputs. Its values depend on the generator's outputs alone: the same on
 * every compiler, flag set, processor, word size and byte order, and promised
 * not to change within the library's major version.
 */
#ifndef SFMT_RANDOM_H
#define SFMT_RANDOM_H

#include "SFMT.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Integers -------------------------------------------------------------- */

/* Uniform on [0, bound) for bound >= 1; bound 0 returns the next 32-bit
 * output. */
uint32_t sfmt_generator_below32(sfmt_generator *g, uint32_t bound);

/* Uniform on [0, bound) for bound >= 1; bound 0 returns a 64-bit value made
 * of two outputs, the first as the low half. */
uint64_t sfmt_generator_below64(sfmt_generator *g, uint64_t bound);

/* Uniform on [lo, hi], both included; lo > hi is taken as [hi, lo]. */
int64_t sfmt_generator_between(sfmt_generator *g, int64_t lo, int64_t hi);

/* ---- Reals ----------------------------------------------------------------- */

/* Standard normal: mean 0, standard deviation 1. */
double sfmt_generator_normal(sfmt_generator *g);

/* Standard exponential: rate 1. */
double sfmt_generator_exponential(sfmt_generator *g);

/* ---- Permutations ---------------------------------------------------------- */

/* Shuffles count elements of size bytes at base. */
void sfmt_generator_shuffle(sfmt_generator *g, void *base, size_t count, size_t size);

/* ---- Bulk ------------------------------------------------------------------ */

/* n outputs at any position and any length, 0 too: exactly what n single
 * draws give. */
void sfmt_generator_generate32(sfmt_generator *g, uint32_t *out, size_t n);
void sfmt_generator_generate64(sfmt_generator *g, uint64_t *out, size_t n);

/* Exactly what n single calls give. */
void sfmt_generator_fill_below32(sfmt_generator *g, uint32_t *out, size_t n, uint32_t bound);
void sfmt_generator_fill_double(sfmt_generator *g, double *out, size_t n);
void sfmt_generator_fill_normal(sfmt_generator *g, double *out, size_t n);
void sfmt_generator_fill_exponential(sfmt_generator *g, double *out, size_t n);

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
void sfmt_generator_seed_key(sfmt_generator *g, uint64_t seed, uint64_t key);

/* Seeds g from the operating system's entropy source, for a generator that
 * no run repeats: 624 words of it (2496 bytes) through
 * sfmt_generator_seed_array. The source is getrandom on Linux (read again
 * after a signal or a short read), getentropy on macOS and the BSDs (in
 * pieces of 256 bytes), BCryptGenRandom with the system's preferred
 * generator on Windows. Returns 0 on success. Returns nonzero, with g
 * exactly as it was (seeded or not), when the source fails or the system has
 * none; the caller then seeds g some other way. Never stops the process. */
int sfmt_generator_seed_entropy(sfmt_generator *g);

#ifdef __cplusplus
}
#endif

#endif
