// Jumps: the generator moved on by any number of outputs, or by whole streams,
// in time that grows with the number of bits of the distance.
//
// One lane step T is linear over GF(2), and its minimal polynomial m (degree
// 19968, found by tools/sfmt_jump_polynomials.cpp) annihilates every state.
// So T^e = g(T) with g = x^e mod m: the state e lanes on is the sum of the
// states i lanes on over the coefficients g_i that are set. Two parts:
//
//   x^e mod m   square-and-multiply on residues of 19968 bits. A product is
//               Karatsuba's down to operands of a few words, multiplied there
//               by the processor's carry-less multiplication where it has
//               one and by a portable comb elsewhere; the reduction is
//               Barrett's, two more products with the constant quotient.
//   g(T) s      Horner's rule on a circular window of 156 lanes: one lane
//               step per coefficient, and s added where it is set.
//
// Everything lives on the stack (about 32 KiB at the deepest) and in the
// constant tables; nothing is allocated.
#include "SFMT.h"

#include "sfmt_internal.h"
#include "sfmt_jump.h"
#include "sfmt_recursion.h"

#include <string.h>

#if SFMT_JUMP_CARRY_LESS
#include <immintrin.h>
#endif

namespace sfmt_detail {

namespace {

// ---- Products of polynomials ------------------------------------------------
//
// Karatsuba's method halves the operands down to a few words, where a base
// product multiplies them directly: the portable comb, or, where the
// processor has carry-less multiplication, schoolbook on 64-bit words. Both
// give the same bits; base_product_of() chooses.

// The largest operands of each base product, as measured: below them a
// Karatsuba step saves less than it costs.
constexpr int COMB_WORDS = 24;
constexpr int CARRY_LESS_WORDS = 10;

struct base_product {
    void (*multiply)(uint64_t *out, const uint64_t *a, const uint64_t *b, int n);
    int words; // the largest operands it takes
};

// out[0, 2n) = a[0, n) * b[0, n), n <= COMB_WORDS: for each 4-bit digit
// position of b, from the top, the multiples of a that the digits select are
// added in and the sum moved up by 4 bits.
void comb_multiply(uint64_t *out, const uint64_t *a, const uint64_t *b, int n) {
    uint64_t table[16][COMB_WORDS + 1];
    for (int i = 0; i <= n; i++) {
        table[0][i] = 0;
        table[1][i] = i < n ? a[i] : 0;
    }
    for (int u = 2; u < 16; u += 2) {
        const uint64_t *half = table[u / 2];
        for (int i = 0; i <= n; i++) {
            table[u][i] = (half[i] << 1) | (i > 0 ? half[i - 1] >> 63 : 0);
            table[u + 1][i] = table[u][i] ^ table[1][i];
        }
    }
    memset(out, 0, sizeof(uint64_t) * 2 * static_cast<size_t>(n));
    for (int shift = 60; shift >= 0; shift -= 4) {
        for (int j = 0; j < n; j++) {
            const uint64_t *t = table[(b[j] >> shift) & 15];
            uint64_t *o = out + j;
            for (int i = 0; i <= n; i++) {
                o[i] ^= t[i];
            }
        }
        if (shift > 0) {
            for (int i = 2 * n - 1; i > 0; i--) {
                out[i] = (out[i] << 4) | (out[i - 1] >> 60);
            }
            out[0] <<= 4;
        }
    }
}

#if SFMT_JUMP_CARRY_LESS
// out[0, 2n) = a[0, n) * b[0, n) by PCLMULQDQ, one output column at a time:
// the 128-bit products a_i b_j with i + j = k sum to words k and k + 1.
__attribute__((target("pclmul,sse2"))) void carry_less_multiply(uint64_t *out, const uint64_t *a,
                                                                const uint64_t *b, int n) {
    uint64_t pending = 0;
    for (int k = 0; k < 2 * n - 1; k++) {
        __m128i sum = _mm_setzero_si128();
        const int first = k < n ? 0 : k - n + 1;
        const int last = k < n ? k : n - 1;
        for (int i = first; i <= last; i++) {
            const __m128i x = _mm_cvtsi64_si128(static_cast<long long>(a[i]));
            const __m128i y = _mm_cvtsi64_si128(static_cast<long long>(b[k - i]));
            sum = _mm_xor_si128(sum, _mm_clmulepi64_si128(x, y, 0x00));
        }
        out[k] = static_cast<uint64_t>(_mm_cvtsi128_si64(sum)) ^ pending;
        pending = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sum, sum)));
    }
    out[2 * n - 1] = pending;
}
#endif

base_product base_product_of(product_path path) {
#if SFMT_JUMP_CARRY_LESS
    if (path == product_path::carry_less) {
        return {carry_less_multiply, CARRY_LESS_WORDS};
    }
#else
    (void)path;
#endif
    return {comb_multiply, COMB_WORDS};
}

// The scratch words that karatsuba_multiply needs for n-word operands, down
// to base products of at most `base` words.
constexpr int karatsuba_scratch(int n, int base) {
    return n <= base ? 0 : 4 * ((n + 1) / 2) + karatsuba_scratch((n + 1) / 2, base);
}
constexpr int SMALLEST_BASE = COMB_WORDS < CARRY_LESS_WORDS ? COMB_WORDS : CARRY_LESS_WORDS;

// out[0, 2n) = a[0, n) * b[0, n): with halves of h and l words,
// a0 b0 + (a0 b1 + a1 b0) x^64h + a1 b1 x^128h, the middle term being
// (a0 + a1)(b0 + b1) - a0 b0 - a1 b1.
void karatsuba_multiply(uint64_t *out, const uint64_t *a, const uint64_t *b, int n,
                        uint64_t *scratch, base_product base) {
    if (n <= base.words) {
        base.multiply(out, a, b, n);
        return;
    }
    const int h = (n + 1) / 2;
    const int l = n - h;
    uint64_t *sum_a = scratch;
    uint64_t *sum_b = scratch + h;
    uint64_t *middle = scratch + 2 * h;
    uint64_t *deeper = scratch + 4 * h;
    for (int i = 0; i < h; i++) {
        sum_a[i] = a[i] ^ (i < l ? a[h + i] : 0);
        sum_b[i] = b[i] ^ (i < l ? b[h + i] : 0);
    }
    karatsuba_multiply(out, a, b, h, deeper, base);
    karatsuba_multiply(out + 2 * h, a + h, b + h, l, deeper, base);
    karatsuba_multiply(middle, sum_a, sum_b, h, deeper, base);
    for (int i = 0; i < 2 * h; i++) {
        middle[i] ^= out[i];
    }
    for (int i = 0; i < 2 * l; i++) {
        middle[i] ^= out[2 * h + i];
    }
    for (int i = 0; i < 2 * h; i++) {
        out[h + i] ^= middle[i];
    }
}

// The work space of the arithmetic modulo m, made once by each operation and
// handed down, so that no frame holds a copy of its own.
struct workspace {
    uint64_t full[2 * JUMP_WORDS]; // the product or square to reduce
    uint64_t part[2 * JUMP_WORDS]; // the reduction's own products
    uint64_t quotient[JUMP_WORDS]; // of full by m
    uint64_t scratch[karatsuba_scratch(JUMP_WORDS, SMALLEST_BASE)];
    product_path path;
};

void multiply_residues(uint64_t *out, const uint64_t *a, const uint64_t *b, workspace &w) {
    karatsuba_multiply(out, a, b, JUMP_WORDS, w.scratch, base_product_of(w.path));
}

// ---- Reduction modulo m -------------------------------------------------------
//
// m = x^D + m_low and Barrett's quotient mu = x^D + mu_low, D = MINIMAL_DEGREE
// a multiple of 64. For a of degree below 2D, with a = a_high x^D + a_low,
// the quotient of a by m is exactly (a_high mu) div x^D, that is
// (a_high mu_low) div x^D + a_high; and the remainder is a_low plus the low
// D bits of quotient * m_low.

// r = w.full mod m.
void reduce(jump_polynomial &r, workspace &w) {
    const uint64_t *high = w.full + JUMP_WORDS;
    multiply_residues(w.part, high, BARRETT_QUOTIENT, w);
    for (int i = 0; i < JUMP_WORDS; i++) {
        w.quotient[i] = w.part[JUMP_WORDS + i] ^ high[i];
    }
    multiply_residues(w.part, w.quotient, MINIMAL_POLYNOMIAL, w);
    for (int i = 0; i < JUMP_WORDS; i++) {
        r.word[i] = w.full[i] ^ w.part[i];
    }
}

void multiply_mod(jump_polynomial &r, const jump_polynomial &a, const jump_polynomial &b,
                  workspace &w) {
    multiply_residues(w.full, a.word, b.word, w);
    reduce(r, w);
}

// The 32 bits of v spread to the even bits of a 64-bit word: the square of v
// as a polynomial.
uint64_t spread(uint32_t v) {
    uint64_t x = v;
    x = (x | (x << 16)) & 0x0000ffff0000ffffULL;
    x = (x | (x << 8)) & 0x00ff00ff00ff00ffULL;
    x = (x | (x << 4)) & 0x0f0f0f0f0f0f0f0fULL;
    x = (x | (x << 2)) & 0x3333333333333333ULL;
    x = (x | (x << 1)) & 0x5555555555555555ULL;
    return x;
}

// Squaring is linear over GF(2): each coefficient moves to twice its place.
void square_mod(jump_polynomial &r, const jump_polynomial &a, workspace &w) {
    for (int i = 0; i < JUMP_WORDS; i++) {
        w.full[2 * i] = spread(static_cast<uint32_t>(a.word[i]));
        w.full[2 * i + 1] = spread(static_cast<uint32_t>(a.word[i] >> 32));
    }
    reduce(r, w);
}

// r = r * x mod m.
void multiply_by_x(jump_polynomial &r) {
    const uint64_t carry = r.word[JUMP_WORDS - 1] >> 63;
    for (int i = JUMP_WORDS - 1; i > 0; i--) {
        r.word[i] = (r.word[i] << 1) | (r.word[i - 1] >> 63);
    }
    r.word[0] <<= 1;
    if (carry != 0) {
        for (int i = 0; i < JUMP_WORDS; i++) {
            r.word[i] ^= MINIMAL_POLYNOMIAL[i];
        }
    }
}

// r = r / x mod m: m has a constant term, so adding it first where r has one
// makes r divisible by x (and adds x^D, which lands at the top).
void divide_by_x(jump_polynomial &r) {
    const uint64_t odd = r.word[0] & 1;
    if (odd != 0) {
        for (int i = 0; i < JUMP_WORDS; i++) {
            r.word[i] ^= MINIMAL_POLYNOMIAL[i];
        }
    }
    for (int i = 0; i < JUMP_WORDS - 1; i++) {
        r.word[i] = (r.word[i] >> 1) | (r.word[i + 1] << 63);
    }
    r.word[JUMP_WORDS - 1] = (r.word[JUMP_WORDS - 1] >> 1) | (odd << 63);
}

// ---- The state jump -----------------------------------------------------------

// The 156 lanes of a state on a circle: logical lane j, counted from the
// oldest, is lane[(start + j) mod 156]. One lane step writes the new lane
// over the oldest one and moves the start on.
struct lane_window {
    lane128 lane[LANES];
    int32_t start;
    recursion_history history;

    lane128 &at(int32_t j) {
        const int32_t i = start + j;
        return lane[i < LANES ? i : i - LANES];
    }
    void restart_history() {
        history = sfmt_history(at(LANES - 2), at(LANES - 1));
    }
    void step() {
        const lane128 r = sfmt_recursion(history, lane[start], at(LANE_OFFSET));
        lane[start] = r;
        start = start + 1 < LANES ? start + 1 : 0;
    }
    // Adds the lanes of s, logical lane j to logical lane j.
    void add(const lane128 *s) {
        const int32_t wrap = LANES - start;
        lane128 *upper = lane + start;
        for (int32_t j = 0; j < wrap; j++) {
            upper[j].low ^= s[j].low;
            upper[j].high ^= s[j].high;
        }
        for (int32_t j = wrap; j < LANES; j++) {
            lane[j - wrap].low ^= s[j].low;
            lane[j - wrap].high ^= s[j].high;
        }
        restart_history();
    }
};

bool coefficient(const uint64_t *words, int i) {
    return ((words[i / 64] >> (i % 64)) & 1U) != 0;
}

} // namespace

product_path fastest_product_path() {
#if SFMT_JUMP_CARRY_LESS
    if (__builtin_cpu_supports("pclmul")) {
        return product_path::carry_less;
    }
#endif
    return product_path::comb;
}

void jump_multiply(jump_polynomial &r, const jump_polynomial &a, const jump_polynomial &b,
                   product_path path) {
    workspace w;
    w.path = path;
    multiply_mod(r, a, b, w);
}

void jump_square(jump_polynomial &r, const jump_polynomial &a, product_path path) {
    workspace w;
    w.path = path;
    square_mod(r, a, w);
}

// Left to right over the bits of e: while the exponent read so far is below
// the degree of m, x to it is a monomial; after that, each further bit squares
// the power and multiplies it by x where the bit is set.
void jump_power(jump_polynomial &r, uint64_t e, product_path path) {
    int bit = 63;
    while (bit >= 0 && (e >> bit) == 0) {
        bit--;
    }
    uint64_t head = 0;
    while (bit >= 0 && ((head << 1) | ((e >> bit) & 1U)) < static_cast<uint64_t>(MINIMAL_DEGREE)) {
        head = (head << 1) | ((e >> bit) & 1U);
        bit--;
    }
    memset(r.word, 0, sizeof r.word);
    r.word[head / 64] = uint64_t{1} << (head % 64);
    workspace w;
    w.path = path;
    for (; bit >= 0; bit--) {
        square_mod(r, r, w);
        if (((e >> bit) & 1U) != 0) {
            multiply_by_x(r);
        }
    }
}

// Horner's rule from the top coefficient down: the window is stepped once per
// coefficient and the starting state added where the coefficient is set, so
// that it ends as sum g_i T^i s.
void jump_state(sfmt_generator *g, const uint64_t *words, int terms) {
    const words32 state = state_of(g);
    lane128 s[LANES];
    for (int32_t j = 0; j < LANES; j++) {
        s[j] = state.load(j);
    }
    int top = terms - 1;
    while (top >= 0 && !coefficient(words, top)) {
        top--;
    }
    lane_window w;
    w.start = 0;
    if (top < 0) {
        memset(w.lane, 0, sizeof w.lane);
    } else {
        memcpy(w.lane, s, sizeof w.lane);
        w.restart_history();
        for (int i = top - 1; i >= 0; i--) {
            w.step();
            if (coefficient(words, i)) {
                w.add(s);
            }
        }
    }
    for (int32_t j = 0; j < LANES; j++) {
        state.store(j, w.at(j));
    }
}

// The lanes of q(T) s are the sums of the windows of s moved on by the
// exponents of q's terms: lane j is the sum of lanes i + j of the lane
// sequence over the coefficients q_i that are set, so the sequence is needed
// up to SHORT_PERIOD_DEGREE lanes past the state.
bool has_full_period(const uint32_t *words) {
    lane128 sequence[LANES + SHORT_PERIOD_DEGREE];
    for (int32_t j = 0; j < LANES; j++) {
        sequence[j] = {join(words[4 * j], words[4 * j + 1]),
                       join(words[4 * j + 2], words[4 * j + 3])};
    }
    recursion_history history = sfmt_history(sequence[LANES - 2], sequence[LANES - 1]);
    for (int32_t i = 0; i < SHORT_PERIOD_DEGREE; i++) {
        sequence[LANES + i] = sfmt_recursion(history, sequence[i], sequence[i + LANE_OFFSET]);
    }
    for (int32_t j = 0; j < LANES; j++) {
        lane128 sum = {0, 0};
        for (int i = 0; i <= SHORT_PERIOD_DEGREE; i++) {
            if (((SHORT_PERIOD_FACTOR >> i) & 1U) != 0) {
                sum.low ^= sequence[i + j].low;
                sum.high ^= sequence[i + j].high;
            }
        }
        if ((sum.low | sum.high) != 0) {
            return true;
        }
    }
    return false;
}

void jump_blocks(sfmt_generator *g, uint64_t blocks, product_path path) {
    jump_polynomial jump;
    jump_power(jump, blocks * LANES, path);
    jump_state(g, jump.word, MINIMAL_DEGREE);
}

uint64_t jump_threshold_blocks(product_path path) {
    return path == product_path::carry_less ? CARRY_LESS_THRESHOLD_BLOCKS : COMB_THRESHOLD_BLOCKS;
}

// The words left in the block, then whole blocks, the last of which may be
// read in part: n - unread more words take ceil((n - unread) / N32)
// renewals and leave the rest of the last block unread.
int advance_words(sfmt_generator *g, uint64_t n, uint64_t jump_from_blocks, product_path path) {
    if (g->seeded == 0) {
        return 1;
    }
    const uint64_t unread = static_cast<uint64_t>(sfmt_unread(g));
    if (n < unread) {
        sfmt_set_unread(g, sfmt_unread(g) - static_cast<int32_t>(n));
        return 0;
    }
    n -= unread;
    const uint64_t partial = n % N32;
    const uint64_t blocks = n / N32 + (partial != 0 ? 1 : 0);
    if (blocks < jump_from_blocks) {
        for (uint64_t b = 0; b < blocks; b++) {
            sfmt_regenerate(g);
        }
    } else if (blocks > 0) {
        jump_blocks(g, blocks, path);
    }
    sfmt_set_unread(g, partial != 0 ? N32 - static_cast<int32_t>(partial) : 0);
    return 0;
}

// 2^STREAM_LOG2 mod N32, for the read position after a stream jump.
constexpr uint32_t stream_mod_n32() {
    uint32_t r = 1;
    for (int i = 0; i < STREAM_LOG2; i++) {
        r = 2 * r % N32;
    }
    return r;
}

static_assert(STREAM_LOG2 == SFMT_STREAM_LOG2, "the stream jumps are those of the header");
static_assert(STREAM_LOG2 >= 64, "a stream outlasts any single advance");

// k streams are n = k 2^STREAM_LOG2 words, more than a block holds, so the
// jump is again ceil((n - unread) / N32) blocks with u = (unread - n) mod
// N32 words of the last one left unread. In lanes that is
// (n - unread + u) / 4 = k 2^(STREAM_LOG2 - 2) + e, e = (u - unread) / 4 being
// a small shift of the stream jumps' product.
int advance_streams(sfmt_generator *g, uint64_t k, product_path path) {
    if (g->seeded == 0) {
        return 1;
    }
    if (k == 0) {
        return 0;
    }
    const int32_t unread = sfmt_unread(g);
    const uint32_t words = static_cast<uint32_t>(k % N32) * stream_mod_n32() % N32;
    const int32_t left = (unread + N32 - static_cast<int32_t>(words)) % N32;
    const int32_t shift = (left - unread) / 4;

    workspace w;
    w.path = path;
    jump_polynomial jump;
    jump_polynomial power; // x^(2^(STREAM_LOG2 - 2 + j)) mod m
    bool first = true;
    for (int j = 0; j < 64 && (k >> j) != 0; j++) {
        if (j < STREAM_JUMP_COUNT) {
            memcpy(power.word, STREAM_JUMPS[j], sizeof power.word);
        } else {
            square_mod(power, power, w);
        }
        if (((k >> j) & 1U) == 0) {
            continue;
        }
        if (first) {
            jump = power;
            first = false;
        } else {
            multiply_mod(jump, jump, power, w);
        }
    }
    for (int32_t i = 0; i < shift; i++) {
        multiply_by_x(jump);
    }
    for (int32_t i = 0; i > shift; i--) {
        divide_by_x(jump);
    }
    jump_state(g, jump.word, MINIMAL_DEGREE);
    sfmt_set_unread(g, left);
    return 0;
}

} // namespace sfmt_detail

using namespace sfmt_detail;

extern "C" {

int sfmt_generator_advance(sfmt_generator *g, uint64_t n) {
    const product_path path = fastest_product_path();
    return advance_words(g, n, jump_threshold_blocks(path), path);
}

int sfmt_generator_advance_streams(sfmt_generator *g, uint64_t k) {
    return advance_streams(g, k, fastest_product_path());
}

} // extern "C"
