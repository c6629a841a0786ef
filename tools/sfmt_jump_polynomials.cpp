// sfmt_jump_polynomials: finds the minimal polynomial m of the generator's
// lane step from the generator's own output and writes the library's jump
// constants (sfmt/src/generated/jump_polynomials.h) to standard output.
//
// One lane step T, the window of 156 lanes moved on by one lane, is linear
// over GF(2), so every bit position of the lane sequence follows the linear
// recurrence of m. Berlekamp-Massey finds the shortest recurrence of one bit
// position from 2 x 19968 terms; the least common multiple over several bit
// positions of several states (seeded ones and raw random words, which carry
// every part of the state space) is m. The tool then checks that m takes
// fresh random states to zero, and writes m, the Barrett quotient that the
// library's reduction uses, and the stream jumps x^(2^(SFMT_STREAM_LOG2-2+j))
// mod m (a stream is 2^SFMT_STREAM_LOG2 outputs, four to a lane).
//
// It also splits m as p q, p the factor of degree 19937 and q the product of
// the factors of degree at most 31 (distinct-degree factorization: gcds with
// x^(2^k) - x), and writes q, with which the load refuses the states of a
// short period.
//
// With --linear-complexity it measures instead the linear complexity of
// single bits of the 32-bit outputs by the same Berlekamp-Massey, for the
// manual's account of the generator's linear structure.
//
// The arithmetic here is deliberately plain (bit by bit, heap vectors) and
// shares nothing with the library's fast polynomial code, which the tests
// check against these tables.
#include "SFMT.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int LANES = 156;
constexpr int N32 = 624;
constexpr int STATE_BITS = LANES * 128; // 19968, the bound on the degree of m
constexpr int STREAM_JUMPS = 32;        // streams 2^j, j = 0..31: any k below 2^32

// The degree of m's factors other than the one of degree 19937: 31.
constexpr int SHORT_FACTOR_MOST = STATE_BITS - 19937;

// ---- Polynomials over GF(2) ------------------------------------------------
//
// Bit i of word i / 64 is the coefficient of x^i.

using poly = std::vector<uint64_t>;

int degree(const poly &p) {
    for (size_t w = p.size(); w-- > 0;) {
        if (p[w] != 0) {
            int bit = 63;
            while (((p[w] >> bit) & 1U) == 0) {
                bit--;
            }
            return static_cast<int>(w) * 64 + bit;
        }
    }
    return -1;
}

bool coefficient(const poly &p, int i) {
    return static_cast<size_t>(i / 64) < p.size() && ((p[i / 64] >> (i % 64)) & 1U) != 0;
}

void set_coefficient(poly &p, int i) {
    if (p.size() <= static_cast<size_t>(i / 64)) {
        p.resize(static_cast<size_t>(i / 64) + 1, 0);
    }
    p[i / 64] |= uint64_t{1} << (i % 64);
}

void trim(poly &p) {
    while (!p.empty() && p.back() == 0) {
        p.pop_back();
    }
}

// a += b * x^shift.
void add_shifted(poly &a, const poly &b, int shift) {
    const int words = shift / 64;
    const int bits = shift % 64;
    if (a.size() < b.size() + static_cast<size_t>(words) + 1) {
        a.resize(b.size() + static_cast<size_t>(words) + 1, 0);
    }
    for (size_t w = 0; w < b.size(); w++) {
        a[w + words] ^= b[w] << bits;
        if (bits != 0) {
            a[w + words + 1] ^= b[w] >> (64 - bits);
        }
    }
}

poly multiply(const poly &a, const poly &b) {
    poly product;
    for (int i = 0; i <= degree(a); i++) {
        if (coefficient(a, i)) {
            add_shifted(product, b, i);
        }
    }
    trim(product);
    return product;
}

// quotient and remainder of a / b, b nonzero.
void divide(poly a, const poly &b, poly *quotient, poly *remainder) {
    const int db = degree(b);
    poly q;
    for (int i = degree(a); i >= db; i--) {
        if (coefficient(a, i)) {
            set_coefficient(q, i - db);
            add_shifted(a, b, i - db);
        }
    }
    trim(a);
    trim(q);
    if (quotient != nullptr) {
        *quotient = q;
    }
    if (remainder != nullptr) {
        *remainder = a;
    }
}

poly gcd(poly a, poly b) {
    trim(a);
    trim(b);
    while (!b.empty()) {
        poly r;
        divide(a, b, nullptr, &r);
        a = b;
        b = r;
    }
    return a;
}

poly lcm(const poly &a, const poly &b) {
    poly quotient;
    divide(b, gcd(a, b), &quotient, nullptr);
    return multiply(a, quotient);
}

// Squaring modulo m, by reducing the square one top coefficient at a time
// against copies of m shifted by every bit offset within a word.
struct modulus {
    poly m;
    int d;
    std::vector<poly> shifted; // m * x^s, s = 0..63

    explicit modulus(const poly &p) : m(p), d(degree(p)) {
        for (int s = 0; s < 64; s++) {
            poly t;
            add_shifted(t, m, s);
            shifted.push_back(t);
        }
    }

    poly square(const poly &a) const {
        poly s(2 * a.size() + 2, 0);
        for (int i = 0; i <= degree(a); i++) {
            if (coefficient(a, i)) {
                set_coefficient(s, 2 * i);
            }
        }
        for (int i = degree(s); i >= d; i--) {
            if (coefficient(s, i)) {
                const int shift = i - d;
                const poly &t = shifted[static_cast<size_t>(shift % 64)];
                for (size_t w = 0; w < t.size() && w + shift / 64 < s.size(); w++) {
                    s[w + shift / 64] ^= t[w];
                }
            }
        }
        trim(s);
        return s;
    }
};

// The product of the irreducible factors of p of degree at most `most`,
// each as often as it divides p: x^(2^k) - x is the product of the
// irreducible polynomials whose degree divides k, so for k = 1, 2, ...
// the gcd of the rest of p with it takes out the factors of degree k (those
// of smaller degree have gone already), once per round until none is left.
// The rest of p goes to *rest.
poly small_factors(const poly &p, int most, poly *rest) {
    poly small{1};
    poly r = p;
    for (int k = 1; k <= most; k++) {
        for (;;) {
            const modulus mod(r);
            poly power{2}; // x
            for (int i = 0; i < k; i++) {
                power = mod.square(power);
            }
            add_shifted(power, poly{2}, 0);
            trim(power);
            const poly g = gcd(r, power);
            if (degree(g) <= 0) {
                break;
            }
            small = multiply(small, g);
            divide(r, g, &r, nullptr);
        }
    }
    *rest = r;
    return small;
}

// ---- Berlekamp-Massey ---------------------------------------------------------

// The minimal polynomial of the bit sequence s[0..n-1]: the monic p of least
// degree L with sum p_i s[j + i] = 0 for every window j.
poly minimal_polynomial(const std::vector<uint8_t> &s) {
    const int n = static_cast<int>(s.size());
    // The sequence reversed and packed, so that the terms s[k], s[k-1], ...,
    // s[k-L] that the discrepancy at k needs are consecutive bits.
    const int words = n / 64 + 2;
    poly reversed(static_cast<size_t>(words), 0);
    for (int k = 0; k < n; k++) {
        if (s[static_cast<size_t>(k)] != 0) {
            set_coefficient(reversed, n - 1 - k);
        }
    }
    reversed.resize(static_cast<size_t>(words) + 1, 0);
    poly c{1}; // connection polynomial: s[k] = sum_{i=1..L} c_i s[k - i]
    poly b{1};
    int length = 0;
    int gap = 1;
    for (int k = 0; k < n; k++) {
        // Bit i of the window is s[k - i], for i = 0..L.
        const int start = n - 1 - k;
        uint64_t sum = 0;
        for (int w = 0; w * 64 <= length && static_cast<size_t>(w) < c.size(); w++) {
            const int bit = start + 64 * w;
            const uint64_t low = reversed[static_cast<size_t>(bit / 64)] >> (bit % 64);
            const uint64_t high =
                bit % 64 == 0 ? 0 : reversed[static_cast<size_t>(bit / 64 + 1)] << (64 - bit % 64);
            sum ^= c[static_cast<size_t>(w)] & (low | high);
        }
        int parity = 0;
        for (; sum != 0; sum &= sum - 1) {
            parity ^= 1;
        }
        if (parity == 0) {
            gap++;
        } else if (2 * length <= k) {
            const poly previous = c;
            add_shifted(c, b, gap);
            length = k + 1 - length;
            b = previous;
            gap = 1;
        } else {
            add_shifted(c, b, gap);
            gap++;
        }
    }
    // The connection polynomial reversed to degree L is the minimal one.
    poly p;
    for (int i = 0; i <= length; i++) {
        if (coefficient(c, i)) {
            set_coefficient(p, length - i);
        }
    }
    return p;
}

// ---- The generator's lane sequence ------------------------------------------

uint64_t splitmix64(uint64_t &x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// The first `lanes` lanes of the sequence that begins with the state of g,
// as 32-bit words: the state's own lanes, then those that a fill makes.
std::vector<uint32_t> lane_sequence(const sfmt_generator &g, int lanes) {
    std::vector<uint32_t> words(static_cast<size_t>(lanes) * 4);
    uint32_t saved[SFMT_SAVED_WORDS];
    sfmt_generator_save(&g, saved);
    for (int n = 0; n < N32; n++) {
        words[static_cast<size_t>(n)] = saved[n];
    }
    saved[N32] = N32; // block used up, so that the fill follows the state
    sfmt_generator copy;
    if (sfmt_generator_load(&copy, saved) != 0) {
        std::fprintf(stderr, "sfmt_jump_polynomials: a state would not load\n");
        std::exit(1);
    }
    sfmt_generator_fill32(&copy, words.data() + N32, (lanes - LANES) * 4);
    return words;
}

sfmt_generator random_words(uint64_t &x) {
    uint32_t saved[SFMT_SAVED_WORDS];
    for (int n = 0; n < N32; n += 2) {
        const uint64_t r = splitmix64(x);
        saved[n] = static_cast<uint32_t>(r);
        saved[n + 1] = static_cast<uint32_t>(r >> 32);
    }
    saved[N32] = N32;
    saved[N32 + 1] = 1;
    sfmt_generator g;
    if (sfmt_generator_load(&g, saved) != 0) {
        std::fprintf(stderr, "sfmt_jump_polynomials: a random state would not load\n");
        std::exit(1);
    }
    return g;
}

bool lane_bit(const std::vector<uint32_t> &words, int lane, int bit) {
    return ((words[static_cast<size_t>(lane) * 4 + bit / 32] >> (bit % 32)) & 1U) != 0;
}

// Whether sum m_i T^i s is zero for the state s that the sequence begins
// with, and for the states after it: window j of the sum is the XOR of lanes
// i + j over the coefficients m_i that are set, all 128 bits at once.
bool annihilates(const poly &m, const std::vector<uint32_t> &words, int windows) {
    const int d = degree(m);
    for (int j = 0; j < windows; j++) {
        uint32_t sum[4] = {0, 0, 0, 0};
        for (int i = 0; i <= d; i++) {
            if (coefficient(m, i)) {
                for (int k = 0; k < 4; k++) {
                    sum[k] ^= words[static_cast<size_t>(i + j) * 4 + k];
                }
            }
        }
        if ((sum[0] | sum[1] | sum[2] | sum[3]) != 0) {
            return false;
        }
    }
    return true;
}

// ---- Output -----------------------------------------------------------------

void print_words(const poly &p, size_t words, const char *indent) {
    for (size_t w = 0; w < words; w++) {
        const uint64_t value = w < p.size() ? p[w] : 0;
        std::printf("%s0x%016llxULL,%s", w % 4 == 0 ? indent : "",
                    static_cast<unsigned long long>(value),
                    w % 4 == 3 || w + 1 == words ? "\n" : " ");
    }
}

// ---- Linear complexity ------------------------------------------------------

// The linear complexity of bit `bit` of the 32-bit outputs of a seeded
// generator: the degree of the shortest linear recurrence over GF(2) that
// the bit sequence follows. The outputs are lanes of four words, each word
// position following m, so the sequence of single words follows m(x^4) and
// its complexity is at most 4 x 19968; twice that many terms pin it down.
int output_bit_complexity(uint32_t seed, int bit) {
    const int terms = 2 * 4 * STATE_BITS + 64;
    sfmt_generator g;
    sfmt_generator_seed(&g, seed);
    std::vector<uint8_t> sequence(static_cast<size_t>(terms));
    for (uint8_t &term : sequence) {
        term = static_cast<uint8_t>((sfmt_generator_next32(&g) >> bit) & 1U);
    }
    return degree(minimal_polynomial(sequence));
}

// Whether standard output took everything written to it; says what was lost
// when it did not, so that a cut-off output never passes for a whole one.
bool written(const char *what) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "sfmt_jump_polynomials: cannot write %s\n", what);
        return false;
    }
    return true;
}

int print_linear_complexity() {
    for (const uint32_t seed : {4357U, 20261220U}) {
        for (const int bit : {0, 31}) {
            std::printf("linear complexity of bit %d of the 32-bit outputs (seed %u): %d\n", bit,
                        static_cast<unsigned>(seed), output_bit_complexity(seed, bit));
        }
    }
    return written("the complexities") ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    const bool complexity = argc == 2 && std::strcmp(argv[1], "--linear-complexity") == 0;
    const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
    if ((argc != 1 && !complexity) || help) {
        std::fprintf(help ? stdout : stderr,
                     "usage: sfmt_jump_polynomials > sfmt/src/generated/jump_polynomials.h\n"
                     "       sfmt_jump_polynomials --linear-complexity\n"
                     "Finds the generator's minimal polynomial and writes the\n"
                     "library's jump constants to standard output; or measures the\n"
                     "linear complexity of single bits of the outputs.\n");
        if (!help) {
            return 2;
        }
        return written("the usage") ? 0 : 1;
    }
    if (complexity) {
        return print_linear_complexity();
    }
    // Enough terms for Berlekamp-Massey to pin down any recurrence of degree up
    // to the number of state bits.
    const int terms = 2 * STATE_BITS + 64;

    // Seeded states, and states of raw random words that no seeding makes.
    std::vector<sfmt_generator> states;
    for (const uint32_t seed : {1U, 4357U, 20261220U}) {
        sfmt_generator g;
        sfmt_generator_seed(&g, seed);
        states.push_back(g);
    }
    const uint32_t seed_words[4] = {0x123, 0x234, 0x345, 0x456};
    sfmt_generator from_array;
    sfmt_generator_seed_array(&from_array, seed_words, 4);
    states.push_back(from_array);
    uint64_t x = 0x5eed0f5f3717ULL;
    for (int n = 0; n < 4; n++) {
        states.push_back(random_words(x));
    }

    poly m{1};
    for (size_t s = 0; s < states.size(); s++) {
        const std::vector<uint32_t> words = lane_sequence(states[s], terms);
        // Two bit positions per state, in different words and places of the lane.
        for (const int bit :
             {static_cast<int>((37 * s) % 128), static_cast<int>((37 * s + 91) % 128)}) {
            std::vector<uint8_t> sequence(static_cast<size_t>(terms));
            for (int j = 0; j < terms; j++) {
                sequence[static_cast<size_t>(j)] = lane_bit(words, j, bit) ? 1 : 0;
            }
            const poly p = minimal_polynomial(sequence);
            if (p != m) {
                m = lcm(m, p);
            }
            std::fprintf(stderr, "state %zu, bit %3d: degree %d, lcm so far %d\n", s, bit,
                         degree(p), degree(m));
        }
    }
    const int d = degree(m);
    if (d < 19937 || d > STATE_BITS || !coefficient(m, 0)) {
        std::fprintf(stderr, "sfmt_jump_polynomials: implausible minimal polynomial, degree %d\n",
                     d);
        return 1;
    }

    // m must take every state to zero: fresh random states, and seeded ones,
    // each over a window of 400 states along its sequence.
    for (int n = 0; n < 16; n++) {
        sfmt_generator g;
        if (n < 12) {
            g = random_words(x);
        } else {
            sfmt_generator_seed(&g, static_cast<uint32_t>(splitmix64(x)));
        }
        const int windows = LANES + 400;
        if (!annihilates(m, lane_sequence(g, d + windows), windows)) {
            std::fprintf(stderr, "sfmt_jump_polynomials: m does not annihilate state %d\n", n);
            return 1;
        }
    }

    // m = p q: p the irreducible factor of degree 19937 whose roots give the
    // period its multiple of 2^19937 - 1, q the product of all the others,
    // each of degree at most 31. A state is one of a short period exactly
    // when it lies in the kernel of q(T) (its part in the kernel of p(T) is
    // zero), which is what the load refuses.
    poly rest;
    const poly q = small_factors(m, SHORT_FACTOR_MOST, &rest);
    if (degree(rest) != 19937 || degree(q) != SHORT_FACTOR_MOST) {
        std::fprintf(stderr,
                     "sfmt_jump_polynomials: m does not split as expected: degree %d times %d\n",
                     degree(rest), degree(q));
        return 1;
    }

    // Barrett's quotient floor(x^(2d) / m).
    poly power;
    set_coefficient(power, 2 * d);
    poly barrett;
    divide(power, m, &barrett, nullptr);

    // x^(2^e) mod m for the lanes of stream 1, e = SFMT_STREAM_LOG2 - 2, then
    // squared for each further power of two.
    const modulus mod(m);
    poly jump{2}; // x
    for (int e = 0; e < SFMT_STREAM_LOG2 - 2; e++) {
        jump = mod.square(jump);
    }
    std::vector<poly> streams;
    for (int j = 0; j < STREAM_JUMPS; j++) {
        streams.push_back(jump);
        jump = mod.square(jump);
    }

    const size_t m_words = static_cast<size_t>(d / 64 + 1);
    const size_t residue_words = static_cast<size_t>((d + 63) / 64);
    std::printf("// Generated by tools/sfmt_jump_polynomials.cpp; do not edit. The generator's\n"
                "// jump constants, found from its own output (the test\n"
                "// generated_jump_polynomials_are_current checks that the file is current).\n"
                "// Bit i of word i / 64 is the coefficient of x^i.\n"
                "#ifndef SFMT_JUMP_POLYNOMIALS_H\n"
                "#define SFMT_JUMP_POLYNOMIALS_H\n"
                "\n"
                "#include <stdint.h>\n"
                "\n"
                "namespace sfmt_detail {\n"
                "\n"
                "// The degree of m, the minimal polynomial of one lane step.\n"
                "constexpr int MINIMAL_DEGREE = %d;\n"
                "\n"
                "// The outputs in one stream: 2^STREAM_LOG2.\n"
                "constexpr int STREAM_LOG2 = %d;\n"
                "\n"
                "// The number of stream jumps below: streams 2^j, j = 0..STREAM_JUMP_COUNT - 1.\n"
                "constexpr int STREAM_JUMP_COUNT = %d;\n"
                "\n"
                "// m = p q: p irreducible of degree 19937, q the product of m's other factors,\n"
                "// of degree SHORT_PERIOD_DEGREE. A state's period is a multiple of\n"
                "// 2^19937 - 1 exactly when q(T) takes it to a state other than zero. The\n"
                "// 2^%d states that q(T) takes to zero, zero among them, repeat after far\n"
                "// fewer outputs: those of the factor x^3 + x + 1 after 7 lanes.\n"
                "constexpr int SHORT_PERIOD_DEGREE = %d;\n"
                "constexpr uint64_t SHORT_PERIOD_FACTOR = 0x%016llxULL;\n"
                "\n"
                "// clang-format off\n"
                "\n"
                "// m.\n"
                "constexpr uint64_t MINIMAL_POLYNOMIAL[%zu] = {\n",
                d, SFMT_STREAM_LOG2, STREAM_JUMPS, SHORT_FACTOR_MOST, degree(q),
                static_cast<unsigned long long>(q[0]), m_words);
    print_words(m, m_words, "    ");
    std::printf("};\n\n// floor(x^(2 MINIMAL_DEGREE) / m), for Barrett's reduction modulo m.\n"
                "constexpr uint64_t BARRETT_QUOTIENT[%zu] = {\n",
                m_words);
    print_words(barrett, m_words, "    ");
    std::printf("};\n\n// x^(2^(STREAM_LOG2 - 2 + j)) mod m: the lanes of 2^j streams.\n"
                "constexpr uint64_t STREAM_JUMPS[%d][%zu] = {\n",
                STREAM_JUMPS, residue_words);
    for (const poly &p : streams) {
        std::printf("    {\n");
        print_words(p, residue_words, "        ");
        std::printf("    },\n");
    }
    std::printf("};\n\n// clang-format on\n\n} // namespace sfmt_detail\n\n#endif\n");
    // A header cut short by a full disk must not pass for a finished one.
    if (!written("the polynomials")) {
        return 1;
    }
    std::fprintf(stderr, "minimal polynomial of degree %d; checked on 16 fresh states\n", d);
    std::fprintf(stderr, "m = p q, p of degree %d, q = 0x%llx of degree %d\n", degree(rest),
                 static_cast<unsigned long long>(q[0]), degree(q));
    return 0;
}
