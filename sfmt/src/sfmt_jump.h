// The jumps' building blocks, for the library's advance and for the tests and
// the benchmark that look inside it. Not installed.
//
// A jump polynomial is a residue modulo m, the minimal polynomial of one lane
// step T (sfmt/jump_polynomials.h): JUMP_WORDS words, bit i of word i / 64
// the coefficient of x^i. Since m(T) = 0, T^e equals g(T) for g = x^e mod m,
// and g(T) applied to a state is the sum of the states i lanes on from it
// over the coefficients g_i that are set.
#ifndef SFMT_JUMP_H
#define SFMT_JUMP_H

#include "SFMT.h"
#include "jump_polynomials.h"

#include <stdint.h>

namespace sfmt_detail {

constexpr int JUMP_WORDS = MINIMAL_DEGREE / 64;
static_assert(MINIMAL_DEGREE % 64 == 0, "the reduction splits products at a word boundary");

struct jump_polynomial {
    uint64_t word[JUMP_WORDS];
};

// How the smallest products are made: by the portable comb, or by the
// processor's carry-less multiplication (x86-64 with PCLMULQDQ, built with
// GCC or Clang). Both give the same bits; the tests compare them.
enum class product_path { comb, carry_less };

#if (defined(__x86_64__) || defined(_M_X64)) && (defined(__GNUC__) || defined(__clang__))
#define SFMT_JUMP_CARRY_LESS 1
#else
#define SFMT_JUMP_CARRY_LESS 0
#endif

// carry_less where this build and processor have it, else comb.
product_path fastest_product_path();

// r = a * b mod m.
void jump_multiply(jump_polynomial &r, const jump_polynomial &a, const jump_polynomial &b,
                   product_path path = fastest_product_path());

// r = a^2 mod m.
void jump_square(jump_polynomial &r, const jump_polynomial &a,
                 product_path path = fastest_product_path());

// r = x^e mod m.
void jump_power(jump_polynomial &r, uint64_t e, product_path path = fastest_product_path());

// Replaces the 156 lanes of g by g(T) of them, for the polynomial whose
// coefficients are bits 0 to terms - 1 of words (terms may reach
// MINIMAL_DEGREE + 1, so that m itself can be applied). Leaves the read
// position alone.
void jump_state(sfmt_generator *g, const uint64_t *words, int terms);

// Moves the state on by `blocks` renewals at once, with one jump.
void jump_blocks(sfmt_generator *g, uint64_t blocks, product_path path = fastest_product_path());

// sfmt_generator_advance, renewing block by block below jump_from_blocks
// renewals and jumping from there on.
int advance_words(sfmt_generator *g, uint64_t n, uint64_t jump_from_blocks,
                  product_path path = fastest_product_path());

// sfmt_generator_advance_streams with the given products.
int advance_streams(sfmt_generator *g, uint64_t k, product_path path = fastest_product_path());

// Whether the 156 lanes at words (624 words, word 4i + k being word k of lane
// i) have a period that is a multiple of 2^19937 - 1: whether
// SHORT_PERIOD_FACTOR(T) takes them to a state other than zero. Takes
// SHORT_PERIOD_DEGREE lane steps and a sum of windows over them.
bool has_full_period(const uint32_t *words);

// Where sfmt_generator_advance starts to jump: from here on one jump takes
// less time than the renewals on the vector paths, as bench/jump_bench.cpp
// measures (BM_sfmt_blocks_by_*): about 20 million words with the comb, 10
// million with carry-less products. (With the scalar renewal, three times
// slower, the jump would win sooner; the cost of jumping a little late is a
// few milliseconds at most.)
constexpr uint64_t COMB_THRESHOLD_BLOCKS = 32768;
constexpr uint64_t CARRY_LESS_THRESHOLD_BLOCKS = 16384;
uint64_t jump_threshold_blocks(product_path path);

} // namespace sfmt_detail

#endif
