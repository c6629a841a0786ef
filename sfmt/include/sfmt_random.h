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
SFMT_API uint32_t sfmt_generator_below32(sfmt_generator *g, uint32_t bound);

/* Uniform on [0, bound) for bound >= 1; bound 0 returns a 64-bit value made
 * of two outputs, the first as the low half. */
SFMT_API uint64_t sfmt_generator_below64(sfmt_generator *g, uint64_t bound);

/* Uniform on [lo, hi], both included; lo > hi is taken as [hi, lo]. */
SFMT_API int64_t sfmt_generator_between(sfmt_generator *g, int64_t lo, int64_t hi);

/* ---- Reals ----------------------------------------------------------------- */

/* Standard normal: mean 0, standard deviation 1. */
SFMT_API double sfmt_generator_normal(sfmt_generator *g);

/* Standard exponential: rate 1. */
SFMT_API double sfmt_generator_exponential(sfmt_generator *g);

/* ---- Permutations ---------------------------------------------------------- */

/* Shuffles count elements of size bytes at base. */
SFMT_API void sfmt_generator_shuffle(sfmt_generator *g, void *base, size_t count, size_t size);

/* ---- Bulk ------------------------------------------------------------------ */

/* n outputs at any position and any length, 0 too: exactly what n single
 * draws give. */
SFMT_API void sfmt_generator_generate32(sfmt_generator *g, uint32_t *out, size_t n);
SFMT_API void sfmt_generator_generate64(sfmt_generator *g, uint64_t *out, size_t n);

/* Exactly what n single calls give. */
SFMT_API void sfmt_generator_fill_below32(sfmt_generator *g, uint32_t *out, size_t n,
                                          uint32_t bound);
SFMT_API void sfmt_generator_fill_double(sfmt_generator *g, double *out, size_t n);
SFMT_API void sfmt_generator_fill_normal(sfmt_generator *g, double *out, size_t n);
SFMT_API void sfmt_generator_fill_exponential(sfmt_generator *g, double *out, size_t n);

/* ---- Seeding --------------------------------------------------------------- */

/* Seeds g for the pair (seed, key). */
SFMT_API void sfmt_generator_seed_key(sfmt_generator *g, uint64_t seed, uint64_t key);

/* Seeds g from the operating system's entropy source. Returns 0 on success;
 * nonzero, with g unchanged, when the source fails. */
SFMT_API int sfmt_generator_seed_entropy(sfmt_generator *g);

#ifdef __cplusplus
}
#endif

#endif
