// sfmt_period_fixture: writes a state of the generator whose period is the
// full one although q(T) takes every one of its 156 lanes to a lane whose
// low 64-bit half (or, asked for, high half) is zero, q the short-period
// factor SHORT_PERIOD_FACTOR and T one lane step: the states of
// tests/sfmt/data/zero-low-halves-state.txt and zero-high-halves-state.txt.
// The load's period check must look at both halves of each lane to take them.
//
// The map from a state s to the chosen halves of the lanes of q(T) s is
// linear over GF(2): 19968 unknowns, 156 x 64 = 9984 equations. The tool
// builds its matrix column by column from the images of the unit states,
// brings it to echelon form, and takes a vector of its kernel whose free bits
// come from a fixed splitmix64 sequence, so that its output is always the
// same. The kernel holds the 2^31 states that q(T) takes to zero, but it is
// far larger; the tool checks that the state it found is not one of them.
//
// The recursion here is its own, word by word, and shares only the
// generator's constants with the library.
#include "generated/jump_polynomials.h"
#include "sfmt_recursion.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using sfmt_detail::LANE_OFFSET;
using sfmt_detail::LANES;
using sfmt_detail::MASK;
using sfmt_detail::N32;
using sfmt_detail::SHORT_PERIOD_DEGREE;
using sfmt_detail::SHORT_PERIOD_FACTOR;

constexpr int STATE_BITS = N32 * 32;       // 19968 unknowns
constexpr int EQUATIONS = LANES * 64;      // one per bit of each chosen half
constexpr int ROW_WORDS = STATE_BITS / 64; // a row of the matrix, 312 words
constexpr uint64_t FREE_BITS_SEED = 0x10a7ba1fULL;

uint64_t splitmix64(uint64_t &x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// One step of the recursion on 32-bit words: a ^ (a << 8 as a lane) ^
// ((b >> 11 per word) & MASK) ^ (c >> 8 as a lane) ^ (d << 18 per word).
void recursion(uint32_t *r, const uint32_t *a, const uint32_t *b, const uint32_t *c,
               const uint32_t *d) {
    for (int k = 0; k < 4; k++) {
        const uint32_t a_left = (a[k] << 8) | (k > 0 ? a[k - 1] >> 24 : 0);
        const uint32_t c_right = (c[k] >> 8) | (k < 3 ? c[k + 1] << 24 : 0);
        r[k] = a[k] ^ a_left ^ ((b[k] >> 11) & MASK[k]) ^ c_right ^ (d[k] << 18);
    }
}

// q(T) s, 624 words: lane j is the sum of lanes i + j of the lane sequence
// that begins with s over the coefficients q_i that are set.
std::vector<uint32_t> apply_short_factor(const std::vector<uint32_t> &state) {
    std::vector<uint32_t> sequence(static_cast<size_t>(LANES + SHORT_PERIOD_DEGREE) * 4);
    std::memcpy(sequence.data(), state.data(), sizeof(uint32_t) * N32);
    for (int i = LANES; i < LANES + SHORT_PERIOD_DEGREE; i++) {
        uint32_t *lane = &sequence[static_cast<size_t>(i) * 4];
        recursion(lane, lane - 4 * LANES, lane - 4 * (LANES - LANE_OFFSET), lane - 8, lane - 4);
    }
    std::vector<uint32_t> sum(N32, 0);
    for (int i = 0; i <= SHORT_PERIOD_DEGREE; i++) {
        if (((SHORT_PERIOD_FACTOR >> i) & 1U) == 0) {
            continue;
        }
        for (int n = 0; n < N32; n++) {
            sum[static_cast<size_t>(n)] ^= sequence[static_cast<size_t>(4 * i + n)];
        }
    }
    return sum;
}

// The halves of a lane: the low one is its words 0 and 1, the high one its
// words 2 and 3.
enum half { low = 0, high = 1 };

// Bit e of the image: bit e % 64 of the given half of lane e / 64.
bool half_bit(const std::vector<uint32_t> &image, half h, int e) {
    const uint32_t word = image[static_cast<size_t>(4 * (e / 64) + 2 * h + (e % 64) / 32)];
    return ((word >> (e % 32)) & 1U) != 0;
}

bool half_is_zero(const std::vector<uint32_t> &image, half h, int lane) {
    const size_t w = static_cast<size_t>(4 * lane + 2 * h);
    return (image[w] | image[w + 1]) == 0;
}

bool bit(const uint64_t *row, int column) {
    return ((row[column / 64] >> (column % 64)) & 1U) != 0;
}

int parity(uint64_t v) {
    int p = 0;
    for (; v != 0; v &= v - 1) {
        p ^= 1;
    }
    return p;
}

// A state in the kernel of the map to the halves h, with its free bits from
// splitmix64. Unknown u is bit u % 32 of word u / 32.
std::vector<uint32_t> kernel_state(half h) {
    std::vector<uint64_t> matrix(static_cast<size_t>(EQUATIONS) * ROW_WORDS, 0);
    std::vector<uint32_t> unit(N32, 0);
    for (int u = 0; u < STATE_BITS; u++) {
        unit[static_cast<size_t>(u / 32)] = uint32_t{1} << (u % 32);
        const std::vector<uint32_t> image = apply_short_factor(unit);
        unit[static_cast<size_t>(u / 32)] = 0;
        for (int e = 0; e < EQUATIONS; e++) {
            if (half_bit(image, h, e)) {
                matrix[static_cast<size_t>(e) * ROW_WORDS + static_cast<size_t>(u / 64)] |=
                    uint64_t{1} << (u % 64);
            }
        }
    }

    // Echelon form: row r of the first `rank` has its first set bit at
    // pivots[r], to the right of the pivots of the rows above it.
    std::vector<int> pivots;
    for (int column = 0; column < STATE_BITS && static_cast<int>(pivots.size()) < EQUATIONS;
         column++) {
        const size_t rank = pivots.size();
        uint64_t *top = &matrix[rank * ROW_WORDS];
        size_t found = rank;
        while (found < static_cast<size_t>(EQUATIONS) && !bit(&matrix[found * ROW_WORDS], column)) {
            found++;
        }
        if (found == static_cast<size_t>(EQUATIONS)) {
            continue;
        }
        if (found != rank) {
            uint64_t *other = &matrix[found * ROW_WORDS];
            for (int w = 0; w < ROW_WORDS; w++) {
                const uint64_t t = top[w];
                top[w] = other[w];
                other[w] = t;
            }
        }
        for (size_t r = rank + 1; r < static_cast<size_t>(EQUATIONS); r++) {
            uint64_t *row = &matrix[r * ROW_WORDS];
            if (bit(row, column)) {
                for (int w = column / 64; w < ROW_WORDS; w++) {
                    row[w] ^= top[w];
                }
            }
        }
        pivots.push_back(column);
    }

    // The free bits at random, then each pivot bit from the row that holds
    // it, from the last row up: the bits to its right are known by then.
    std::vector<uint64_t> x(ROW_WORDS);
    uint64_t seed = FREE_BITS_SEED;
    for (uint64_t &word : x) {
        word = splitmix64(seed);
    }
    for (size_t r = pivots.size(); r-- > 0;) {
        const int p = pivots[r];
        x[static_cast<size_t>(p / 64)] &= ~(uint64_t{1} << (p % 64));
        const uint64_t *row = &matrix[r * ROW_WORDS];
        int sum = 0;
        for (int w = 0; w < ROW_WORDS; w++) {
            sum ^= parity(row[w] & x[static_cast<size_t>(w)]);
        }
        x[static_cast<size_t>(p / 64)] |= static_cast<uint64_t>(sum) << (p % 64);
    }
    std::fprintf(stderr, "rank %d of %d equations; kernel of dimension %d\n",
                 static_cast<int>(pivots.size()), EQUATIONS,
                 STATE_BITS - static_cast<int>(pivots.size()));

    std::vector<uint32_t> state(N32);
    for (int n = 0; n < N32; n++) {
        state[static_cast<size_t>(n)] =
            static_cast<uint32_t>(x[static_cast<size_t>(n / 2)] >> (32 * (n % 2)));
    }
    return state;
}

bool written(const char *what) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "sfmt_period_fixture: cannot write %s\n", what);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
    const bool zero_low = argc == 2 && std::strcmp(argv[1], "low") == 0;
    const bool zero_high = argc == 2 && std::strcmp(argv[1], "high") == 0;
    if (!zero_low && !zero_high) {
        std::fprintf(
            help ? stdout : stderr,
            "usage: sfmt_period_fixture low > tests/sfmt/data/zero-low-halves-state.txt\n"
            "       sfmt_period_fixture high > tests/sfmt/data/zero-high-halves-state.txt\n"
            "Writes a state of full period whose lanes q(T) takes to lanes of\n"
            "zero low (or high) halves, q the short-period factor: the load's\n"
            "period check must read both halves of a lane to take it.\n");
        return help ? 0 : 2;
    }
    const half zero = zero_low ? low : high;
    const half other = zero_low ? high : low;
    const char *zero_name = zero_low ? "low" : "high";
    const char *other_name = zero_low ? "high" : "low";
    const std::vector<uint32_t> state = kernel_state(zero);

    // The state's own check, with the recursion above: the chosen half of
    // every lane of q(T) s zero, and some other half not, so that s has a
    // part outside the kernel of q(T) and the full period.
    const std::vector<uint32_t> image = apply_short_factor(state);
    int nonzero_other = 0;
    for (int j = 0; j < LANES; j++) {
        if (!half_is_zero(image, zero, j)) {
            std::fprintf(stderr, "sfmt_period_fixture: lane %d has a %s half other than zero\n", j,
                         zero_name);
            return 1;
        }
        if (!half_is_zero(image, other, j)) {
            nonzero_other++;
        }
    }
    if (nonzero_other == 0) {
        std::fprintf(stderr, "sfmt_period_fixture: the state is one of a short period\n");
        return 1;
    }

    std::printf(
        "# A state of the generator, 624 words in hex, eight to a line (word 4j + k\n"
        "# is word k of lane j). Its period is the full one, yet q(T) s, q the\n"
        "# short-period factor and T one lane step, has a %s 64-bit half of zero\n"
        "# in all 156 lanes (and a %s half other than zero in %d): the load's\n"
        "# period check takes it only by looking at both halves of a lane.\n"
        "# A vector of the kernel of the linear map from s to those %s halves,\n"
        "# its free bits from splitmix64 seeded with 0x%llx; written by\n"
        "#   build/tools/sfmt_period_fixture %s > tests/sfmt/data/zero-%s-halves-state.txt\n"
        "# (tools/sfmt_period_fixture.cpp).\n",
        zero_name, other_name, nonzero_other, zero_name,
        static_cast<unsigned long long>(FREE_BITS_SEED), zero_name, zero_name);
    for (int n = 0; n < N32; n++) {
        std::printf("%08x%c", static_cast<unsigned>(state[static_cast<size_t>(n)]),
                    n % 8 == 7 ? '\n' : ' ');
    }
    if (!written("the state")) {
        return 1;
    }
    std::fprintf(stderr, "%s halves zero in all %d lanes, %s halves other than zero in %d\n",
                 zero_name, LANES, other_name, nonzero_other);
    return 0;
}
