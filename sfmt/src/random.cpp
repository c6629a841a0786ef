// The distributions of sfmt_random.h: the integer algorithms are sfmt.hpp's
// templates run over a generator's words, the real samplers live here alone.
//
// Every floating-point result must be the same bits on every platform, so
// this file is compiled without contraction into fused multiply-adds and, on
// 32-bit x86, with SSE2 arithmetic in place of the x87's excess precision
// (see sfmt/CMakeLists.txt), calls no function of the C library's <math.h>
// and never makes a subnormal number, which a program linked with -Ofast
// would flush to zero.
#include "sfmt.hpp"
#include "sfmt_random.h"

#include "generated/ziggurat_tables.h"

#include <string.h>

#if defined(__FAST_MATH__)
#error "random.cpp must not be compiled with -ffast-math: its results would depend on the flags"
#endif
#if defined(__i386__) && (!defined(__SSE2_MATH__))
#error "random.cpp needs SSE2 arithmetic on 32-bit x86 (-msse2 -mfpmath=sse)"
#endif
#if defined(__FLT_EVAL_METHOD__) && __FLT_EVAL_METHOD__ != 0 && __FLT_EVAL_METHOD__ != -1
// Wider intermediates (x87 arithmetic, such as -mfpmath=387 on x86-64) would
// round differently from the double arithmetic the results are defined by.
#error "random.cpp needs double arithmetic evaluated in double (FLT_EVAL_METHOD 0)"
#endif

namespace {

using namespace sfmt_ziggurat;

#if defined(__GNUC__)
#define SFMT_NOINLINE __attribute__((noinline))
#define SFMT_LIKELY(condition) __builtin_expect(!!(condition), 1)
#elif defined(_MSC_VER)
#define SFMT_NOINLINE __declspec(noinline)
#define SFMT_LIKELY(condition) (condition)
#else
#define SFMT_NOINLINE
#define SFMT_LIKELY(condition) (condition)
#endif

// ---- Sources of words ---------------------------------------------------------

// Each source also has pair(), a 64-bit value of two words, the first as the
// low half: the samplers take their words in pairs, and a source that holds
// two words at hand gives both with one test. A source holds no state of its
// own (it points to where the words come from), so the samplers' rare paths
// take a copy: nothing then takes the address of the caller's, which stays
// in registers.

// Two words as a pair, the first as the low half.
inline uint64_t pair_of(const uint32_t *word) {
    return word[0] | static_cast<uint64_t>(word[1]) << 32;
}

// The two words of g at from_end, its read position, when at least two are
// left in the block (from_end <= -2).
inline uint64_t pair_at(sfmt_generator *g, ptrdiff_t from_end) {
    const uint64_t pair = pair_of(g->words + SFMT_PRIVATE_N32 + from_end);
    g->idx_from_end = from_end + 2;
    return pair;
}

// The generator's own outputs, drawn one by one.
struct generator_words {
    sfmt_generator *g;
    uint32_t next() {
        return sfmt_generator_next32(g);
    }
    uint64_t pair() {
        const ptrdiff_t from_end = g->idx_from_end;
        if (SFMT_LIKELY(from_end <= -2)) {
            return pair_at(g, from_end);
        }
        return sfmt::detail::next_pair(*this);
    }
};

// Any engine's words, through sfmt.hpp.
struct callback_words {
    sfmt_private_next_word next_word;
    void *source;
    uint32_t next() {
        return next_word(source);
    }
    uint64_t pair() {
        return sfmt::detail::next_pair(*this);
    }
};

// How many words the fills draw ahead at a time: 16 KiB of stack.
constexpr size_t BUFFER_WORDS = 4096;

// ---- A logarithm of fixed bits ------------------------------------------------

constexpr double SQRT2 = 0x1.6a09e667f3bcdp+0;
// ln 2 in two parts; the high part has zeros enough at its end that e * LN2_HI
// is exact for every exponent e.
constexpr double LN2_HI = 0x1.62e42fee00000p-1;
constexpr double LN2_LO = 0x1.a39ef35793c76p-33;

// The natural logarithm of a positive normal double y, to within a few units
// in the last place, from +, -, *, / alone, so its bits are the same
// everywhere: y = 2^e * m with m in [sqrt(1/2), sqrt(2)), and log m =
// 2 atanh(s) with s = (m - 1) / (m + 1), |s| < 0.172, summed to the power
// s^23 (the next term is below 2^-60 of the result).
double fixed_log(double y) {
    uint64_t bits;
    memcpy(&bits, &y, sizeof bits);
    int e = static_cast<int>(bits >> 52) - 1023;
    bits = (bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL;
    double m;
    memcpy(&m, &bits, sizeof m);
    if (m > SQRT2) {
        m *= 0.5;
        e += 1;
    }
    const double s = (m - 1.0) / (m + 1.0);
    const double z = s * s;
    double sum = 2.0 / 23;
    for (int k = 21; k >= 1; k -= 2) {
        sum = sum * z + 2.0 / k;
    }
    const double exponent = static_cast<double>(e);
    return exponent * LN2_HI + (s * sum + exponent * LN2_LO);
}

// ---- The samplers -------------------------------------------------------------

// A real in (0, 1]: (k + 1) / 2^53 with k the top 53 bits of a 64-bit value.
template <typename Source>
double positive_unit_real(Source &s) {
    const uint64_t k = s.pair() >> 11;
    return static_cast<double>(static_cast<int64_t>(k + 1)) * (1.0 / 9007199254740992.0);
}

// One attempt from a 64-bit value u: its layer j (the low 8 bits) and its
// point x = (m + 0.5) * width[j] with m = u >> 12, accepted at once when
// m < accept[j].
struct attempt {
    uint64_t u;
    unsigned layer;
    uint64_t m;
    double x;
};

inline attempt attempt_of(uint64_t u, const double *width) {
    attempt a;
    a.u = u;
    a.layer = static_cast<unsigned>(u & 0xff);
    a.m = u >> 12;
    a.x = (static_cast<double>(static_cast<int64_t>(a.m)) + 0.5) * width[a.layer];
    return a;
}

// The height of a point drawn uniformly in layer j's wedge: between
// height[j] and height[j + 1].
template <typename Source>
double wedge_height(Source &s, const double *height, unsigned j) {
    const uint64_t w = s.pair();
    const uint32_t high = static_cast<uint32_t>(w) >> 5;
    const uint32_t low = static_cast<uint32_t>(w >> 32) >> 6;
    // sfmt_generator_next_double's value of the two words.
    const double v = (static_cast<double>(high) * 67108864.0 + static_cast<double>(low)) *
                     (1.0 / 9007199254740992.0);
    return height[j] + v * (height[j + 1] - height[j]);
}

// x, positive, with bit 8 of u as its sign: set by a bit operation, since a
// branch on a random bit is mispredicted half the time.
double with_sign_of(uint64_t u, double x) {
    uint64_t bits;
    memcpy(&bits, &x, sizeof bits);
    bits |= (u & 0x100) << 55;
    memcpy(&x, &bits, sizeof x);
    return x;
}

// What follows an attempt that was not accepted at once (one in 67 for the
// normal, one in 45 for the exponential), out of line so that the usual
// path stays short: the tail or the wedge of that attempt, then further
// attempts until one is accepted.
template <typename Source>
SFMT_NOINLINE double normal_after(Source s, uint64_t u) {
    attempt a = attempt_of(u, NORMAL_WIDTH);
    for (;;) {
        if (a.layer == 0) {
            // The tail beyond R, by Marsaglia's method.
            double x;
            double y;
            do {
                x = -fixed_log(positive_unit_real(s)) / NORMAL_R;
                y = -fixed_log(positive_unit_real(s));
            } while (y + y < x * x);
            return with_sign_of(a.u, NORMAL_R + x);
        }
        // Under exp(-x^2 / 2) when x^2 < -2 log(y).
        const double y = wedge_height(s, NORMAL_HEIGHT, a.layer);
        if (a.x * a.x < -2.0 * fixed_log(y)) {
            return with_sign_of(a.u, a.x);
        }
        a = attempt_of(s.pair(), NORMAL_WIDTH);
        if (a.m < NORMAL_ACCEPT[a.layer]) {
            return with_sign_of(a.u, a.x);
        }
    }
}

// The first attempt of the normal from u: whether it is accepted at once,
// with its value then in *x.
inline bool normal_at_once(uint64_t u, double *x) {
    const attempt a = attempt_of(u, NORMAL_WIDTH);
    *x = with_sign_of(u, a.x);
    return a.m < NORMAL_ACCEPT[a.layer];
}

template <typename Source>
SFMT_NOINLINE double exponential_after(Source s, uint64_t u) {
    attempt a = attempt_of(u, EXPONENTIAL_WIDTH);
    double shift = 0;
    for (;;) {
        if (a.layer == 0) {
            // Beyond R the density is R further on the same again.
            shift += EXPONENTIAL_R;
        } else {
            // Under exp(-x) when x < -log(y).
            const double y = wedge_height(s, EXPONENTIAL_HEIGHT, a.layer);
            if (a.x < -fixed_log(y)) {
                return shift + a.x;
            }
        }
        a = attempt_of(s.pair(), EXPONENTIAL_WIDTH);
        if (a.m < EXPONENTIAL_ACCEPT[a.layer]) {
            return shift + a.x;
        }
    }
}

inline bool exponential_at_once(uint64_t u, double *x) {
    const attempt a = attempt_of(u, EXPONENTIAL_WIDTH);
    *x = a.x;
    return a.m < EXPONENTIAL_ACCEPT[a.layer];
}

// A value of a sampler given as its first attempt from two words (whether
// it is accepted at once, with its value then in *x) and its rare path,
// which takes over from that attempt.
template <bool (*at_once)(uint64_t, double *), typename Source, double (*after)(Source, uint64_t)>
double sample(Source &s) {
    const uint64_t u = s.pair();
    double x;
    if (SFMT_LIKELY(at_once(u, &x))) {
        return x;
    }
    return after(s, u);
}

template <typename Source>
double normal(Source &s) {
    return sample<normal_at_once, Source, normal_after<Source>>(s);
}

template <typename Source>
double exponential(Source &s) {
    return sample<exponential_at_once, Source, exponential_after<Source>>(s);
}

// A sampler on a generator's words, out of line.
template <bool (*at_once)(uint64_t, double *), double (*after)(generator_words, uint64_t)>
SFMT_NOINLINE double sample_out_of_line(sfmt_generator *g) {
    generator_words words{g};
    return sample<at_once, generator_words, after>(words);
}

// A sampler on a generator. The usual case (two words at hand, accepted at
// once) calls nothing, so it needs no stack frame: everything else is a tail
// call, into the sampler out of line where the words run across a new block.
template <bool (*at_once)(uint64_t, double *), double (*after)(generator_words, uint64_t)>
double sample_generator(sfmt_generator *g) {
    const ptrdiff_t from_end = g->idx_from_end;
    if (SFMT_LIKELY(from_end <= -2)) {
        const uint64_t u = pair_at(g, from_end);
        double x;
        if (SFMT_LIKELY(at_once(u, &x))) {
            return x;
        }
        return after(generator_words{g}, u);
    }
    return sample_out_of_line<at_once, after>(g);
}

// n values of a sampler, exactly as n single calls make them, read straight
// from the generator's block. The loop keeps the read position in a
// register, storing it only where it leaves the block's pairs to a rare path
// or to the sampler whole.
template <bool (*at_once)(uint64_t, double *), double (*after)(generator_words, uint64_t)>
void fill_reals(sfmt_generator *g, double *out, size_t n) {
    size_t k = 0;
    while (k < n) {
        ptrdiff_t from_end = g->idx_from_end;
        if (from_end > -2) {
            // The value's words run into a new block.
            generator_words words{g};
            out[k++] = sample<at_once, generator_words, after>(words);
            continue;
        }
        const uint32_t *const block_end = g->words + SFMT_PRIVATE_N32;
        const size_t pairs = static_cast<size_t>(-from_end) / 2;
        const size_t stop = n - k < pairs ? n : k + pairs;
        while (k < stop) {
            const uint64_t u = pair_of(block_end + from_end);
            from_end += 2;
            double x;
            if (SFMT_LIKELY(at_once(u, &x))) {
                out[k++] = x;
                continue;
            }
            // A rare path draws further words, perhaps from a new block:
            // the position is read again after it.
            g->idx_from_end = from_end;
            out[k++] = after(generator_words{g}, u);
            from_end = g->idx_from_end;
            break;
        }
        g->idx_from_end = from_end;
    }
}

// Whether below32 would reject any of count words: the low word of each
// product is enough. With GCC on x86-64 Linux this and the next are also
// compiled for AVX2, which does twice the products at once, and chosen when
// the processor has it. Not under ThreadSanitizer: the choice is made by a
// resolver that runs while the program is being loaded, before the
// sanitizer's run-time is ready, and the program would crash before main.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__) &&       \
    !defined(__SANITIZE_THREAD__)
#define SFMT_ALSO_AVX2 __attribute__((target_clones("avx2", "default")))
#else
#define SFMT_ALSO_AVX2
#endif
SFMT_ALSO_AVX2 uint32_t any_rejected(const uint32_t *words, size_t count, uint32_t bound,
                                     uint32_t t) {
    uint32_t rejected = 0;
    for (size_t k = 0; k < count; k++) {
        rejected |= static_cast<uint32_t>(words[k] * bound < t);
    }
    return rejected;
}

// Makes count words into below32's values in place, none of them rejected.
SFMT_ALSO_AVX2 void below32_run(uint32_t *words, size_t count, uint32_t bound) {
    for (size_t k = 0; k < count; k++) {
        words[k] = static_cast<uint32_t>(static_cast<uint64_t>(words[k]) * bound >> 32);
    }
}

// sfmt_generator_next_double's values of count pairs of words. Its (a * 2^26
// + b) / 2^53 is a / 2^27 + b / 2^53 here: every step is exact, so the value
// is the same, made from 32-bit conversions, which the compiler does several
// at once (also with AVX2, which has no fused multiply-add).
SFMT_ALSO_AVX2 void unit_reals_of(const uint32_t *words, double *out, size_t count) {
    for (size_t k = 0; k < count; k++) {
        const int32_t a = static_cast<int32_t>(words[2 * k] >> 5);
        const int32_t b = static_cast<int32_t>(words[2 * k + 1] >> 6);
        out[k] = static_cast<double>(a) * (1.0 / 134217728.0) +
                 static_cast<double>(b) * (1.0 / 9007199254740992.0);
    }
}

// The largest fill of one call: the engines' (whole blocks, within int32_t).
constexpr size_t FILL_CHUNK = static_cast<size_t>(sfmt::detail::FILL_CHUNK);

} // namespace

extern "C" {

uint32_t sfmt_generator_below32(sfmt_generator *g, uint32_t bound) {
    generator_words words{g};
    return sfmt::detail::below32(words, bound);
}

uint64_t sfmt_generator_below64(sfmt_generator *g, uint64_t bound) {
    generator_words words{g};
    return sfmt::detail::below64(words, bound);
}

int64_t sfmt_generator_between(sfmt_generator *g, int64_t lo, int64_t hi) {
    if (lo > hi) {
        const int64_t swap = lo;
        lo = hi;
        hi = swap;
    }
    generator_words words{g};
    const uint64_t low = sfmt::detail::to_word(lo);
    return sfmt::detail::from_word<int64_t>(
        sfmt::detail::offset_upto(words, low, sfmt::detail::to_word(hi) - low));
}

double sfmt_generator_normal(sfmt_generator *g) {
    return sample_generator<normal_at_once, normal_after<generator_words>>(g);
}

double sfmt_generator_exponential(sfmt_generator *g) {
    return sample_generator<exponential_at_once, exponential_after<generator_words>>(g);
}

void sfmt_generator_shuffle(sfmt_generator *g, void *base, size_t count, size_t size) {
    unsigned char *const bytes = static_cast<unsigned char *>(base);
    generator_words words{g};
    sfmt::detail::shuffle_positions(words, count, [bytes, size](uint64_t i, uint64_t j) {
        unsigned char *const a = bytes + static_cast<size_t>(i) * size;
        unsigned char *const b = bytes + static_cast<size_t>(j) * size;
        if (size == 4) {
            // The common sizes as whole words, which the compiler does in
            // registers.
            uint32_t x, y;
            memcpy(&x, a, 4);
            memcpy(&y, b, 4);
            memcpy(a, &y, 4);
            memcpy(b, &x, 4);
        } else if (size == 8) {
            uint64_t x, y;
            memcpy(&x, a, 8);
            memcpy(&y, b, 8);
            memcpy(a, &y, 8);
            memcpy(b, &x, 8);
        } else if (a != b) {
            unsigned char piece[64];
            for (size_t done = 0; done < size; done += sizeof piece) {
                const size_t part = size - done < sizeof piece ? size - done : sizeof piece;
                memcpy(piece, a + done, part);
                memcpy(a + done, b + done, part);
                memcpy(b + done, piece, part);
            }
        }
    });
}

void sfmt_generator_generate32(sfmt_generator *g, uint32_t *out, size_t n) {
    // The rest of the current block is in the state already, in order.
    if (n > 0 && g->idx_from_end != 0) {
        const size_t unread = static_cast<size_t>(-g->idx_from_end);
        const size_t take = n < unread ? n : unread;
        memcpy(out, g->words + SFMT_PRIVATE_N32 - unread, take * sizeof *out);
        g->idx_from_end += static_cast<ptrdiff_t>(take);
        out += take;
        n -= take;
    }
    // Whole blocks only: a fill leaves its last 624 words as the state, so
    // ending on a block's end leaves the state single draws would, and what
    // follows (a save, a fill's preconditions) sees the same position.
    while (n >= SFMT_PRIVATE_N32) {
        const size_t take = n < FILL_CHUNK ? n - n % SFMT_PRIVATE_N32 : FILL_CHUNK;
        sfmt_generator_fill32(g, out, static_cast<int32_t>(take));
        out += take;
        n -= take;
    }
    // The first word of a new block renews the state (or stops an unseeded
    // generator); the others are then in the state.
    if (n > 0) {
        *out++ = sfmt_generator_next32(g);
        n--;
        memcpy(out, g->words + SFMT_PRIVATE_N32 + g->idx_from_end, n * sizeof *out);
        g->idx_from_end += static_cast<ptrdiff_t>(n);
    }
}

void sfmt_generator_generate64(sfmt_generator *g, uint64_t *out, size_t n) {
    generator_words words{g};
    if (g->idx_from_end % 2 != 0) {
        // At an odd position every value spans two pairs of the block: take
        // the words in bulk and join them, the first word of each value
        // being the one left from before.
        uint32_t buffer[BUFFER_WORDS];
        uint32_t low = 0;
        bool have_low = false;
        if (n > 0) {
            low = words.next();
            have_low = true;
        }
        size_t done = 0;
        while (done < n) {
            // The last value needs only its high word.
            const size_t wanted = 2 * (n - done) - 1;
            const size_t take = wanted < BUFFER_WORDS ? wanted : BUFFER_WORDS;
            sfmt_generator_generate32(g, buffer, take);
            for (size_t k = 0; k < take; k++) {
                if (have_low) {
                    out[done++] = low | static_cast<uint64_t>(buffer[k]) << 32;
                    have_low = false;
                } else {
                    low = buffer[k];
                    have_low = true;
                }
            }
        }
        return;
    }
    for (; n > 0 && g->idx_from_end != 0; n--) {
        *out++ = sfmt::detail::next_pair(words);
    }
    // Whole blocks only, as in generate32.
    while (n >= SFMT_PRIVATE_N32 / 2) {
        const size_t take = n < FILL_CHUNK ? n - n % (SFMT_PRIVATE_N32 / 2) : FILL_CHUNK;
        sfmt_generator_fill64(g, out, static_cast<int32_t>(take));
        out += take;
        n -= take;
    }
    for (; n > 0; n--) {
        *out++ = sfmt::detail::next_pair(words);
    }
}

void sfmt_generator_fill_below32(sfmt_generator *g, uint32_t *out, size_t n, uint32_t bound) {
    sfmt_generator_generate32(g, out, n);
    if (bound == 0) {
        return;
    }
    // The words are in out already, in order; each becomes a value in place
    // unless below32 would reject it (its product's low word below t),
    // which moves every later value one word on. The values still missing
    // then come from further draws. Rejections are rare for small bounds, so
    // the words go in runs: a run with none is made in place in one loop
    // that the compiler vectorizes.
    const uint32_t t = static_cast<uint32_t>(0U - bound) % bound;
    constexpr size_t RUN = 256;
    size_t made = 0;
    size_t read = 0;
    while (read < n) {
        const size_t end = n - read < RUN ? n : read + RUN;
        if (made == read && any_rejected(out + read, end - read, bound, t) == 0) {
            below32_run(out + read, end - read, bound);
            made = read = end;
            continue;
        }
        for (; read < end; read++) {
            const uint64_t m = static_cast<uint64_t>(out[read]) * bound;
            out[made] = static_cast<uint32_t>(m >> 32);
            made += static_cast<uint32_t>(m) >= t;
        }
    }
    for (; made < n; made++) {
        out[made] = sfmt_generator_below32(g, bound);
    }
}

void sfmt_generator_fill_double(sfmt_generator *g, double *out, size_t n) {
    uint32_t words[BUFFER_WORDS];
    while (n > 0) {
        const size_t values = n < BUFFER_WORDS / 2 ? n : BUFFER_WORDS / 2;
        sfmt_generator_generate32(g, words, 2 * values);
        unit_reals_of(words, out, values);
        out += values;
        n -= values;
    }
}

void sfmt_generator_fill_normal(sfmt_generator *g, double *out, size_t n) {
    fill_reals<normal_at_once, normal_after<generator_words>>(g, out, n);
}

void sfmt_generator_fill_exponential(sfmt_generator *g, double *out, size_t n) {
    fill_reals<exponential_at_once, exponential_after<generator_words>>(g, out, n);
}

// ---- For sfmt.hpp ---------------------------------------------------------------

double sfmt_private_normal_of(sfmt_private_next_word next, void *source) {
    callback_words words{next, source};
    return normal(words);
}

double sfmt_private_exponential_of(sfmt_private_next_word next, void *source) {
    callback_words words{next, source};
    return exponential(words);
}

double sfmt_private_scaled(double base, double scale, double x) {
    return base + scale * x;
}

double sfmt_private_quotient(double x, double divisor) {
    return x / divisor;
}

double sfmt_private_between_reals(double a, double b, double v) {
    return a + (b - a) * v;
}

float sfmt_private_float(double x) {
    return static_cast<float>(x);
}

int sfmt_private_reals_in_range(double a, double b) {
    const double width = b - a;
    return a <= b && width - width == 0.0;
}

} // extern "C"
