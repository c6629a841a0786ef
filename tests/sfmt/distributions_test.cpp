// The distributions of sfmt_random.h and sfmt.hpp: each against its
// documented algorithm worked out here from the raw 32-bit outputs (the
// values and the number of outputs taken), at even and odd positions and
// across blocks; the bulk functions against single calls; the C++ classes
// against the C functions and the standard's distribution requirements.
#include "SFMT.h"
#include "case_name.h"
#include "sfmt.hpp"
#include "sfmt_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <numeric>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using case_printing::operator<<;

constexpr uint32_t SEED = 20261220U;
constexpr uint64_t UINT64_HIGHEST = std::numeric_limits<uint64_t>::max();
constexpr int64_t INT64_LOWEST = std::numeric_limits<int64_t>::min();
constexpr int64_t INT64_HIGHEST = std::numeric_limits<int64_t>::max();

// Read positions in the block: even and odd, the start, the middle and the
// last words before a renewal.
const uint32_t POSITIONS[] = {0, 1, 2, 3, 311, 312, 622, 623};

sfmt_generator at(uint32_t position, uint32_t seed = SEED) {
    sfmt_generator g;
    sfmt_generator_seed(&g, seed);
    sfmt_generator_advance(&g, position);
    return g;
}

// The raw outputs that follow, for working out what a function should give.
class raw_words {
  public:
    explicit raw_words(const sfmt_generator &g) : g_(g) {}
    uint32_t next() {
        taken_++;
        return sfmt_generator_next32(&g_);
    }
    uint64_t pair() {
        const uint64_t low = next();
        return low | static_cast<uint64_t>(next()) << 32;
    }
    uint64_t taken() const {
        return taken_;
    }

  private:
    sfmt_generator g_;
    uint64_t taken_ = 0;
};

// How many 32-bit outputs lie between two states of one generator: the
// smallest k for which `before` moved on by k words gives the outputs that
// follow `after`.
uint64_t words_between(const sfmt_generator &before, const sfmt_generator &after) {
    for (uint64_t k = 0; k < 64; k++) {
        sfmt_generator a = before;
        sfmt_generator b = after;
        sfmt_generator_advance(&a, k);
        bool same = true;
        for (int n = 0; n < 8 && same; n++) {
            same = sfmt_generator_next32(&a) == sfmt_generator_next32(&b);
        }
        if (same) {
            return k;
        }
    }
    return ~uint64_t{0};
}

// Whether `after` is `before` moved on by exactly n 32-bit outputs.
bool moved_by(const sfmt_generator &before, uint64_t n, const sfmt_generator &after) {
    sfmt_generator a = before;
    sfmt_generator b = after;
    sfmt_generator_advance(&a, n);
    for (int k = 0; k < 8; k++) {
        if (sfmt_generator_next32(&a) != sfmt_generator_next32(&b)) {
            return false;
        }
    }
    return true;
}

// The documented rule of below32, from the words.
uint32_t expected_below32(raw_words &w, uint32_t bound) {
    uint32_t x = w.next();
    if (bound == 0) {
        return x;
    }
    uint64_t m = static_cast<uint64_t>(x) * bound;
    if (static_cast<uint32_t>(m) < bound) {
        const uint32_t t = static_cast<uint32_t>((uint64_t{1} << 32) - bound) % bound;
        while (static_cast<uint32_t>(m) < t) {
            x = w.next();
            m = static_cast<uint64_t>(x) * bound;
        }
    }
    return static_cast<uint32_t>(m >> 32);
}

// x * y as four 32-bit digits, least significant first, by schoolbook
// multiplication.
void long_product(uint64_t x, uint64_t y, uint32_t digits[4]) {
    const uint32_t a[2] = {static_cast<uint32_t>(x), static_cast<uint32_t>(x >> 32)};
    const uint32_t b[2] = {static_cast<uint32_t>(y), static_cast<uint32_t>(y >> 32)};
    uint64_t sum[4] = {0, 0, 0, 0};
    for (int i = 0; i < 2; i++) {
        uint64_t carry = 0;
        for (int j = 0; j < 2; j++) {
            const uint64_t p = static_cast<uint64_t>(a[i]) * b[j] + sum[i + j] + carry;
            sum[i + j] = p & 0xffffffffU;
            carry = p >> 32;
        }
        sum[i + 2] += carry;
    }
    for (int k = 0; k < 4; k++) {
        digits[k] = static_cast<uint32_t>(sum[k]);
    }
}

uint64_t expected_below64(raw_words &w, uint64_t bound) {
    uint64_t x = w.pair();
    if (bound == 0) {
        return x;
    }
    const uint64_t t = (UINT64_HIGHEST - bound + 1) % bound;
    for (;;) {
        uint32_t d[4];
        long_product(x, bound, d);
        const uint64_t low = d[0] | static_cast<uint64_t>(d[1]) << 32;
        if (low >= t) {
            return d[2] | static_cast<uint64_t>(d[3]) << 32;
        }
        x = w.pair();
    }
}

// ---- Integers ------------------------------------------------------------------

class Below32 : public testing::TestWithParam<uint32_t> {};

TEST_P(Below32, FollowsTheMultiplyAndRejectRuleFromAnyPosition) {
    const uint32_t bound = GetParam();
    for (const uint32_t position : POSITIONS) {
        SCOPED_TRACE("position " + std::to_string(position));
        sfmt_generator g = at(position);
        raw_words w(g);
        for (int n = 0; n < 3000; n++) {
            const uint32_t value = sfmt_generator_below32(&g, bound);
            ASSERT_EQ(value, expected_below32(w, bound)) << "value " << n;
            ASSERT_TRUE(bound == 0 || value < bound);
        }
        EXPECT_TRUE(moved_by(at(position), w.taken(), g));
    }
}

// 2^31 + 1 rejects almost half the words and 2^32 - 1 nearly none, which is
// where a method that does not reject shows its bias.
INSTANTIATE_TEST_SUITE_P(Bounds, Below32,
                         testing::Values(0U, 1U, 2U, 3U, 6U, 2147483648U, 2147483649U,
                                         4294967295U));

class Below64 : public testing::TestWithParam<uint64_t> {};

TEST_P(Below64, FollowsTheMultiplyAndRejectRuleFromAnyPosition) {
    const uint64_t bound = GetParam();
    for (const uint32_t position : POSITIONS) {
        SCOPED_TRACE("position " + std::to_string(position));
        sfmt_generator g = at(position);
        raw_words w(g);
        for (int n = 0; n < 2000; n++) {
            const uint64_t value = sfmt_generator_below64(&g, bound);
            ASSERT_EQ(value, expected_below64(w, bound)) << "value " << n;
            ASSERT_TRUE(bound == 0 || value < bound);
        }
        EXPECT_TRUE(moved_by(at(position), w.taken(), g));
    }
}

INSTANTIATE_TEST_SUITE_P(Bounds, Below64,
                         testing::Values(uint64_t{0}, uint64_t{1}, uint64_t{6},
                                         uint64_t{4294967295U}, uint64_t{4294967296U},
                                         uint64_t{4294967297U}, uint64_t{1} << 63,
                                         (uint64_t{1} << 63) + 1, UINT64_HIGHEST));

struct between_case {
    const char *name;
    int64_t lo;
    int64_t hi;
    // What the documented rule draws for this range: below32 or below64 of
    // hi - lo + 1, or a whole 64-bit value.
    enum { BELOW32, BELOW64, FULL } draw;
};

class Between : public testing::TestWithParam<between_case> {};

TEST_P(Between, IsLoPlusTheDocumentedDraw) {
    const between_case &c = GetParam();
    const int64_t low = std::min(c.lo, c.hi);
    const uint64_t r = static_cast<uint64_t>(std::max(c.lo, c.hi)) - static_cast<uint64_t>(low);
    for (const uint32_t position : {0U, 1U, 623U}) {
        sfmt_generator g = at(position);
        raw_words w(g);
        for (int n = 0; n < 2000; n++) {
            uint64_t offset = 0;
            switch (c.draw) {
            case between_case::BELOW32:
                offset = expected_below32(w, static_cast<uint32_t>(r + 1));
                break;
            case between_case::BELOW64:
                offset = expected_below64(w, r + 1);
                break;
            case between_case::FULL:
                offset = w.pair();
                break;
            }
            const int64_t value = sfmt_generator_between(&g, c.lo, c.hi);
            ASSERT_EQ(static_cast<uint64_t>(value), static_cast<uint64_t>(low) + offset)
                << "value " << n << " at position " << position;
            ASSERT_TRUE(value >= low &&
                        static_cast<uint64_t>(value) - static_cast<uint64_t>(low) <= r);
        }
        EXPECT_TRUE(moved_by(at(position), w.taken(), g));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, Between,
    testing::Values(
        between_case{"die", 1, 6, between_case::BELOW32},
        between_case{"die_reversed", 6, 1, between_case::BELOW32},
        between_case{"one_value", -7, -7, between_case::BELOW32},
        between_case{"negative", -1000000, -3, between_case::BELOW32},
        between_case{"largest_below32", 0, 4294967294LL, between_case::BELOW32},
        between_case{"smallest_below64", 0, 4294967295LL, between_case::BELOW64},
        between_case{"across_zero", -(int64_t{1} << 40), int64_t{1} << 40, between_case::BELOW64},
        between_case{"all_but_one", INT64_LOWEST + 1, INT64_HIGHEST, between_case::BELOW64},
        between_case{"full_range", INT64_LOWEST, INT64_HIGHEST, between_case::FULL},
        between_case{"full_range_reversed", INT64_HIGHEST, INT64_LOWEST, between_case::FULL}),
    [](const testing::TestParamInfo<between_case> &info) { return std::string(info.param.name); });

// ---- Shuffle --------------------------------------------------------------------

// Fisher-Yates from the last element down, on indices.
std::vector<uint32_t> expected_permutation(raw_words &w, uint32_t count) {
    std::vector<uint32_t> p(count);
    std::iota(p.begin(), p.end(), 0U);
    for (uint32_t i = count; i-- > 1;) {
        std::swap(p[i], p[expected_below32(w, i + 1)]);
    }
    return p;
}

TEST(Shuffle, OfNoElementOrOneDrawsNothing) {
    for (const size_t count : {0U, 1U}) {
        sfmt_generator g = at(5);
        unsigned char one = 42;
        sfmt_generator_shuffle(&g, count == 0 ? nullptr : &one, count, 1);
        EXPECT_EQ(one, 42);
        EXPECT_TRUE(moved_by(at(5), 0, g));
    }
    sfmt_generator g = at(5);
    int two[2] = {1, 2};
    raw_words w(g);
    const bool swapped = expected_below32(w, 2) == 0;
    sfmt_generator_shuffle(&g, two, 2, sizeof two[0]);
    EXPECT_EQ(two[0], swapped ? 2 : 1);
    EXPECT_TRUE(moved_by(at(5), 1, g));
}

// Elements of any size move as whole elements, in the documented order:
// sizes that are and are not whole words, and one larger than the swap's
// 64-byte piece.
TEST(Shuffle, MovesWholeElementsOfAnySizeInTheDocumentedOrder) {
    for (const size_t size : {1U, 3U, 4U, 8U, 12U, 64U, 100U}) {
        SCOPED_TRACE("size " + std::to_string(size));
        for (const uint32_t count : {2U, 3U, 52U, 1000U}) {
            std::vector<unsigned char> bytes(count * size);
            for (uint32_t e = 0; e < count; e++) {
                for (size_t b = 0; b < size; b++) {
                    bytes[e * size + b] = static_cast<unsigned char>(e * 7 + b);
                }
            }
            sfmt_generator g = at(3);
            raw_words w(g);
            const std::vector<uint32_t> p = expected_permutation(w, count);
            sfmt_generator_shuffle(&g, bytes.data(), count, size);
            for (uint32_t e = 0; e < count; e++) {
                for (size_t b = 0; b < size; b++) {
                    ASSERT_EQ(bytes[e * size + b], static_cast<unsigned char>(p[e] * 7 + b))
                        << "count " << count << ", element " << e;
                }
            }
            EXPECT_TRUE(moved_by(at(3), w.taken(), g));
        }
    }
}

// ---- Bulk -----------------------------------------------------------------------

// Lengths around the fills' sizes: none, a few, a block of 64-bit values, a
// block of words, several blocks, and more than one round of the fills'
// 4096 words drawn ahead.
const size_t LENGTHS[] = {0, 1, 2, 3, 311, 312, 313, 623, 624, 625, 1247, 1248, 1249, 2049, 5000};

// out[0..n) from one bulk call against n single calls from the same place,
// the element after the n untouched, and the generator left where the
// single calls leave it.
template <typename T, typename Bulk, typename Single>
void expect_bulk_is_singles(Bulk bulk, Single single) {
    for (const uint32_t position : POSITIONS) {
        for (const size_t n : LENGTHS) {
            sfmt_generator a = at(position);
            sfmt_generator b = a;
            std::vector<T> out(n + 1);
            std::memset(static_cast<void *>(out.data()), 0x5a, out.size() * sizeof(T));
            T guard;
            std::memcpy(&guard, out.data() + n, sizeof guard);
            bulk(&a, out.data(), n);
            for (size_t k = 0; k < n; k++) {
                const T expected = single(&b);
                ASSERT_EQ(std::memcmp(&out[k], &expected, sizeof(T)), 0)
                    << "value " << k << " of " << n << " at position " << position;
            }
            ASSERT_EQ(std::memcmp(&out[n], &guard, sizeof(T)), 0) << "wrote past " << n;
            // The same saved state, not only the same future: a save, a
            // comparison or a fill's precondition after the call sees what
            // it would after the single calls.
            uint32_t saved_a[SFMT_SAVED_WORDS];
            uint32_t saved_b[SFMT_SAVED_WORDS];
            sfmt_generator_save(&a, saved_a);
            sfmt_generator_save(&b, saved_b);
            ASSERT_EQ(std::memcmp(saved_a, saved_b, sizeof saved_a), 0)
                << n << " at position " << position << " left the generator elsewhere";
        }
    }
}

TEST(Bulk, Generate32IsSingleDraws) {
    expect_bulk_is_singles<uint32_t>(sfmt_generator_generate32, sfmt_generator_next32);
}

TEST(Bulk, Generate64IsPairsOfSingleDrawsAlsoAtOddPositions) {
    expect_bulk_is_singles<uint64_t>(sfmt_generator_generate64, [](sfmt_generator *g) {
        const uint64_t low = sfmt_generator_next32(g);
        return low | static_cast<uint64_t>(sfmt_generator_next32(g)) << 32;
    });
}

TEST(Bulk, FillBelow32IsSingleCalls) {
    // 3 * 2^30: its threshold is 2^30, which a product's low word meets
    // exactly for a quarter of all words; rejecting those too is a fault.
    for (const uint32_t bound : {0U, 1U, 6U, 2147483649U, 3221225472U, 4294967295U}) {
        SCOPED_TRACE("bound " + std::to_string(bound));
        expect_bulk_is_singles<uint32_t>(
            [bound](sfmt_generator *g, uint32_t *out, size_t n) {
                sfmt_generator_fill_below32(g, out, n, bound);
            },
            [bound](sfmt_generator *g) { return sfmt_generator_below32(g, bound); });
    }
}

TEST(Bulk, FillDoubleIsSingleCalls) {
    expect_bulk_is_singles<double>(sfmt_generator_fill_double, sfmt_generator_next_double);
}

TEST(Bulk, FillNormalIsSingleCalls) {
    expect_bulk_is_singles<double>(sfmt_generator_fill_normal, sfmt_generator_normal);
}

TEST(Bulk, FillExponentialIsSingleCalls) {
    expect_bulk_is_singles<double>(sfmt_generator_fill_exponential, sfmt_generator_exponential);
}

// ---- Reals ----------------------------------------------------------------------

// The samplers take their words in pairs, so a generator at an even
// position stays at one (an sfmt::engine64 relies on it), and they work at
// odd positions too.
TEST(Reals, NormalAndExponentialTakeWordsInPairs) {
    for (const uint32_t position : {0U, 1U}) {
        sfmt_generator g = at(position);
        for (int n = 0; n < 3000; n++) {
            const sfmt_generator previous = g;
            (n % 2 == 0 ? sfmt_generator_normal : sfmt_generator_exponential)(&g);
            ASSERT_EQ(words_between(previous, g) % 2, 0U) << "value " << n;
        }
    }
}

struct moments {
    double mean = 0;
    double variance = 0;
    double third = 0; // the central moments
    double fourth = 0;
};

template <typename Draw>
moments moments_of(Draw draw, int n) {
    std::vector<double> x(static_cast<size_t>(n));
    for (double &v : x) {
        v = draw();
    }
    moments m;
    for (const double v : x) {
        m.mean += v / n;
    }
    for (const double v : x) {
        const double d = v - m.mean;
        m.variance += d * d / n;
        m.third += d * d * d / n;
        m.fourth += d * d * d * d / n;
    }
    return m;
}

// A sanity check of the layers' tables and the samplers' branches, not a
// statistical test (stats/ has that): 10^6 values, bounds of several
// standard errors. A wrong table entry, a lost sign or a misplaced tail
// moves these by far more.
TEST(Reals, NormalHasTheStandardNormalsMomentsAndTails) {
    sfmt_generator g = at(0);
    int beyond[4] = {0, 0, 0, 0};
    const moments m = moments_of(
        [&] {
            const double z = sfmt_generator_normal(&g);
            EXPECT_NE(z, 0.0);
            for (int k = 0; k < 4; k++) {
                beyond[k] += std::fabs(z) > k + 1;
            }
            return z;
        },
        1000000);
    EXPECT_NEAR(m.mean, 0, 0.005);
    EXPECT_NEAR(m.variance, 1, 0.007);
    EXPECT_NEAR(m.third, 0, 0.02);
    EXPECT_NEAR(m.fourth, 3, 0.05);
    // P(|z| > k) for k = 1..4, times 10^6; beyond 4 is all tail sampling.
    const double expected[4] = {317310.5, 45500.3, 2699.8, 63.3};
    for (int k = 0; k < 4; k++) {
        EXPECT_NEAR(beyond[k], expected[k], 5 * std::sqrt(expected[k]) + 1) << "beyond " << k + 1;
    }
}

TEST(Reals, ExponentialHasTheStandardExponentialsMomentsAndTail) {
    sfmt_generator g = at(1);
    int beyond_r = 0;
    const moments m = moments_of(
        [&] {
            const double x = sfmt_generator_exponential(&g);
            EXPECT_GT(x, 0.0);
            beyond_r += x > 7.69711747013105;
            return x;
        },
        1000000);
    EXPECT_NEAR(m.mean, 1, 0.005);
    EXPECT_NEAR(m.variance, 1, 0.015);
    EXPECT_NEAR(m.third, 2, 0.1);
    // e^-R of 10^6 values lie in the tail.
    EXPECT_NEAR(beyond_r, 453.6, 5 * std::sqrt(453.6));
}

// A value whose first two attempts both fall in the tail is R further on
// twice over: beyond 2R, about twice in 10^7 values, so no sample above
// sees one. The words are those of value 2891926 after seeding 5489.
TEST(Reals, ExponentialCanPassThroughTheTailTwice) {
    struct script {
        const uint32_t *words;
        int used;
    };
    static const uint32_t words[] = {0x642afc00, 0xee9e18a2, 0xcd973700,
                                     0xf5b43339, 0xf890cdcb, 0x23c4eea1};
    script s{words, 0};
    const double x = sfmt_private_exponential_of(
        [](void *source) -> uint32_t {
            script &t = *static_cast<script *>(source);
            return t.used < 6 ? t.words[t.used++] : (t.used++, 0U);
        },
        &s);
    EXPECT_EQ(x, 0x1.f05587d1dcb5ep+3);
    EXPECT_EQ(s.used, 6);
}

// ---- The C++ classes ------------------------------------------------------------

// Each class with sfmt::engine, and with sfmt::engine64 from an even
// position, gives the C function's values on a generator at the same place.
template <typename Engine, typename Distribution, typename C>
void expect_class_is_c_function(Distribution d, C c) {
    for (const uint32_t seed : {1U, SEED}) {
        Engine e(seed);
        sfmt_generator g = at(0, seed);
        for (int n = 0; n < 3000; n++) {
            const auto expected = c(&g);
            ASSERT_EQ(d(e), expected) << "value " << n << ", seed " << seed;
            if (sizeof(typename Engine::result_type) == 8 && g.idx_from_end % 2 != 0) {
                sfmt_generator_next32(&g); // the half a 64-bit result leaves over
            }
        }
    }
}

template <typename Engine>
void expect_classes_are_c_functions() {
    expect_class_is_c_function<Engine>(
        sfmt::uniform_int_distribution<int>(1, 6),
        [](sfmt_generator *g) { return static_cast<int>(sfmt_generator_between(g, 1, 6)); });
    expect_class_is_c_function<Engine>(
        sfmt::uniform_int_distribution<int64_t>(INT64_LOWEST, INT64_HIGHEST),
        [](sfmt_generator *g) { return sfmt_generator_between(g, INT64_LOWEST, INT64_HIGHEST); });
    expect_class_is_c_function<Engine>(
        sfmt::uniform_int_distribution<uint64_t>(5, UINT64_HIGHEST),
        [](sfmt_generator *g) { return sfmt_generator_below64(g, UINT64_HIGHEST - 4) + 5; });
    // Ranges of exactly 2^32 values, the narrowest that take 64-bit draws.
    expect_class_is_c_function<Engine>(
        sfmt::uniform_int_distribution<uint32_t>(), [](sfmt_generator *g) {
            return static_cast<uint32_t>(sfmt_generator_between(g, 0, UINT32_MAX));
        });
    expect_class_is_c_function<Engine>(
        sfmt::uniform_int_distribution<int32_t>(INT32_MIN, INT32_MAX), [](sfmt_generator *g) {
            return static_cast<int32_t>(sfmt_generator_between(g, INT32_MIN, INT32_MAX));
        });
    expect_class_is_c_function<Engine>(
        sfmt::uniform_int_distribution<int8_t>(-128, 127), [](sfmt_generator *g) {
            return static_cast<int8_t>(sfmt_generator_between(g, -128, 127));
        });
    expect_class_is_c_function<Engine>(sfmt::uniform_real_distribution<double>(),
                                       sfmt_generator_next_double);
    expect_class_is_c_function<Engine>(sfmt::normal_distribution<double>(), sfmt_generator_normal);
    expect_class_is_c_function<Engine>(sfmt::exponential_distribution<double>(),
                                       sfmt_generator_exponential);
    expect_class_is_c_function<Engine>(sfmt::bernoulli_distribution(0.25), [](sfmt_generator *g) {
        return sfmt_generator_next_double(g) < 0.25;
    });
    // A whole deck at a time, one call of each.
    expect_class_is_c_function<Engine>(
        [](Engine &e) {
            std::vector<int> deck(52);
            std::iota(deck.begin(), deck.end(), 0);
            sfmt::shuffle(deck.begin(), deck.end(), e);
            return deck;
        },
        [](sfmt_generator *g) {
            std::vector<int> deck(52);
            std::iota(deck.begin(), deck.end(), 0);
            sfmt_generator_shuffle(g, deck.data(), deck.size(), sizeof deck[0]);
            return deck;
        });
}

TEST(Classes, WithEngineGiveTheCFunctionsValues) {
    expect_classes_are_c_functions<sfmt::engine>();
}

TEST(Classes, WithEngine64GiveTheCFunctionsValues) {
    expect_classes_are_c_functions<sfmt::engine64>();
}

// The scaled forms are the standard ones computed once in double.
TEST(Classes, ScaleTheStandardValues) {
    sfmt::engine e(SEED);
    sfmt_generator g = at(0);
    sfmt::normal_distribution<double> normal(10, 2);
    sfmt::exponential_distribution<double> exponential(4);
    sfmt::uniform_real_distribution<double> real(-1, 3);
    sfmt::normal_distribution<float> normal_float(1, 3);
    for (int n = 0; n < 1000; n++) {
        volatile double z = sfmt_generator_normal(&g);
        volatile double scaled = z * 2;
        ASSERT_EQ(normal(e), scaled + 10);
        volatile double x = sfmt_generator_exponential(&g);
        ASSERT_EQ(exponential(e), x / 4);
        volatile double v = sfmt_generator_next_double(&g);
        volatile double width = 4 * v;
        ASSERT_EQ(real(e), -1 + width);
        volatile double zf = sfmt_generator_normal(&g);
        volatile double scaled_f = zf * 3;
        ASSERT_EQ(normal_float(e), static_cast<float>(scaled_f + 1));
    }
}

// The words of a 64-bit generator are its results' low then high halves:
// through std::mt19937_64 and through a 32-bit generator that hands out
// those halves, the same values.
class halves_of_mt19937_64 {
  public:
    typedef uint32_t result_type;
    static constexpr result_type min() {
        return 0;
    }
    static constexpr result_type max() {
        return 0xffffffffU;
    }
    explicit halves_of_mt19937_64(uint32_t seed) : e_(seed) {}
    result_type operator()() {
        if (high_) {
            high_ = false;
            return static_cast<uint32_t>(last_ >> 32);
        }
        last_ = e_();
        high_ = true;
        return static_cast<uint32_t>(last_);
    }

  private:
    std::mt19937_64 e_;
    uint64_t last_ = 0;
    bool high_ = false;
};

TEST(Classes, TakeA64BitGeneratorsResultsLowHalfFirst) {
    std::mt19937_64 wide(SEED);
    halves_of_mt19937_64 narrow(SEED);
    sfmt::normal_distribution<double> normal;
    sfmt::exponential_distribution<double> exponential;
    sfmt::uniform_real_distribution<double> real;
    sfmt::uniform_int_distribution<uint64_t> any;
    for (int n = 0; n < 2000; n++) {
        ASSERT_EQ(normal(wide), normal(narrow));
        ASSERT_EQ(exponential(wide), exponential(narrow));
        ASSERT_EQ(real(wide), real(narrow));
        ASSERT_EQ(any(wide), any(narrow));
    }
    // A call that takes one word drops the high half: every die takes a
    // result of its own.
    sfmt::uniform_int_distribution<int> die(1, 6);
    std::mt19937_64 counted = wide;
    for (int n = 0; n < 100; n++) {
        die(wide);
        counted.discard(1);
    }
    EXPECT_EQ(wide, counted);
}

// The requirements of a random number distribution, for one type: the
// parameters round trip, reset, ==, !=, and the textual form, which restores
// the stream's flags and leaves the distribution alone on bad input.
template <typename D>
void expect_distribution_requirements(const D &sample, const D &other, const char *bad_text) {
    typedef typename D::param_type param_type;
    const param_type p = sample.param();
    D d;
    EXPECT_EQ(d, D());
    d.param(p);
    EXPECT_EQ(d.param(), p);
    EXPECT_EQ(d, sample);
    EXPECT_EQ(D(p), sample);
    EXPECT_NE(d, other);
    EXPECT_NE(other.param(), p);
    d.reset();
    EXPECT_EQ(d, sample);

    // The same values through d(g) and through d(g, p) of another object.
    std::mt19937 g1(7), g2(7);
    D with_param = other;
    for (int n = 0; n < 20; n++) {
        EXPECT_EQ(d(g1), with_param(g2, p));
    }

    std::stringstream text;
    // A width and fill left on the stream pad no value of the text.
    text << std::hex << std::setprecision(2) << std::showpos << std::setfill('0');
    text << std::setw(9) << sample;
    EXPECT_TRUE(text.flags() & std::ios_base::hex);
    EXPECT_EQ(text.precision(), 2);
    EXPECT_EQ(text.fill(), '0');
    D read = other;
    text.flags(std::ios_base::dec);
    text >> read;
    EXPECT_FALSE(text.fail()) << text.str();
    EXPECT_EQ(read, sample) << text.str();

    std::istringstream bad(bad_text);
    D unchanged = other;
    bad >> unchanged;
    EXPECT_TRUE(bad.fail()) << bad_text;
    EXPECT_EQ(unchanged, other);
}

TEST(Classes, MeetTheDistributionRequirements) {
    expect_distribution_requirements(sfmt::uniform_int_distribution<int>(-3, 9),
                                     sfmt::uniform_int_distribution<int>(1, 6), "7 2");
    expect_distribution_requirements(sfmt::uniform_int_distribution<int8_t>(-100, 100),
                                     sfmt::uniform_int_distribution<int8_t>(1, 6), "1 300");
    expect_distribution_requirements(sfmt::uniform_int_distribution<uint64_t>(3, UINT64_HIGHEST),
                                     sfmt::uniform_int_distribution<uint64_t>(), "-5 -1");
    // An unsigned parameter written with a sign, which the extraction of an
    // unsigned number would take.
    expect_distribution_requirements(sfmt::uniform_int_distribution<uint8_t>(5, 7),
                                     sfmt::uniform_int_distribution<uint8_t>(), "+5 7");
    expect_distribution_requirements(sfmt::uniform_real_distribution<double>(-0.1, 1.0 / 3),
                                     sfmt::uniform_real_distribution<double>(), "2 1");
    expect_distribution_requirements(sfmt::uniform_real_distribution<float>(0.1f, 0.7f),
                                     sfmt::uniform_real_distribution<float>(), "x");
    expect_distribution_requirements(sfmt::normal_distribution<double>(1.0 / 7, 0.3),
                                     sfmt::normal_distribution<double>(), "0 0");
    expect_distribution_requirements(sfmt::normal_distribution<float>(-2, 0.1f),
                                     sfmt::normal_distribution<float>(), "0 -1");
    expect_distribution_requirements(sfmt::exponential_distribution<double>(0.1),
                                     sfmt::exponential_distribution<double>(), "0");
    expect_distribution_requirements(sfmt::bernoulli_distribution(0.1),
                                     sfmt::bernoulli_distribution(), "1.5");
}

// Parameters that differ in any one member are unequal, and so are their
// distributions.
template <typename D>
void expect_unequal_in_each_member(const D &sample, const std::vector<D> &one_member_off) {
    for (const D &other : one_member_off) {
        EXPECT_NE(other.param(), sample.param()) << other;
        EXPECT_NE(other, sample) << other;
    }
}

TEST(Classes, CompareEveryParameter) {
    typedef sfmt::uniform_int_distribution<int> ints;
    expect_unequal_in_each_member(ints(1, 6), {ints(2, 6), ints(1, 7)});
    typedef sfmt::uniform_real_distribution<double> reals;
    expect_unequal_in_each_member(reals(0, 1), {reals(0.5, 1), reals(0, 2)});
    typedef sfmt::normal_distribution<double> normals;
    expect_unequal_in_each_member(normals(0, 1), {normals(1, 1), normals(0, 2)});
}

TEST(Classes, RefuseParametersOutsideTheirDomains) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double huge = std::numeric_limits<double>::max();
    EXPECT_THROW(sfmt::uniform_int_distribution<int>(2, 1), std::invalid_argument);
    EXPECT_THROW(sfmt::uniform_real_distribution<double>(1, 0), std::invalid_argument);
    EXPECT_THROW(sfmt::uniform_real_distribution<double>(-huge, huge), std::invalid_argument);
    EXPECT_THROW(sfmt::uniform_real_distribution<double>(0, inf), std::invalid_argument);
    EXPECT_THROW(sfmt::uniform_real_distribution<double>(nan, 1), std::invalid_argument);
    EXPECT_THROW(sfmt::normal_distribution<double>(0, 0), std::invalid_argument);
    EXPECT_THROW(sfmt::normal_distribution<double>(0, nan), std::invalid_argument);
    // Infinite parameters, which << would write as text that >> cannot read,
    // and a NaN mean, which would make the distribution unequal to itself.
    EXPECT_THROW(sfmt::normal_distribution<double>(0, inf), std::invalid_argument);
    EXPECT_THROW(sfmt::normal_distribution<double>(-inf, 1), std::invalid_argument);
    EXPECT_THROW(sfmt::normal_distribution<double>(nan, 1), std::invalid_argument);
    EXPECT_THROW(sfmt::normal_distribution<float>(0, static_cast<float>(inf)),
                 std::invalid_argument);
    EXPECT_THROW(sfmt::exponential_distribution<double>(-1), std::invalid_argument);
    EXPECT_THROW(sfmt::exponential_distribution<double>{inf}, std::invalid_argument);
    EXPECT_THROW(sfmt::exponential_distribution<float>(static_cast<float>(inf)),
                 std::invalid_argument);
    EXPECT_THROW(sfmt::bernoulli_distribution(1.5), std::invalid_argument);
    EXPECT_THROW(sfmt::bernoulli_distribution{nan}, std::invalid_argument);
}

// Every parameter a constructor takes comes back from its text, the largest
// and the subnormal ones too.
template <typename D>
void expect_text_round_trip(const D &d) {
    std::stringstream text;
    text << d;
    D read;
    text >> read;
    EXPECT_FALSE(text.fail()) << text.str();
    EXPECT_EQ(read, d) << text.str();
}

TEST(Classes, ExtremeParametersRoundTripThroughText) {
    const double max = std::numeric_limits<double>::max();
    const double tiny = std::numeric_limits<double>::denorm_min();
    const float max_float = std::numeric_limits<float>::max();
    const float tiny_float = std::numeric_limits<float>::denorm_min();
    expect_text_round_trip(sfmt::normal_distribution<double>(-max, max));
    expect_text_round_trip(sfmt::normal_distribution<double>(-0.0, tiny));
    expect_text_round_trip(sfmt::normal_distribution<float>(max_float, tiny_float));
    expect_text_round_trip(sfmt::exponential_distribution<double>(tiny));
    expect_text_round_trip(sfmt::exponential_distribution<double>(max));
    expect_text_round_trip(sfmt::exponential_distribution<float>(tiny_float));
    expect_text_round_trip(sfmt::uniform_real_distribution<double>(-max / 2, max / 2));
    expect_text_round_trip(sfmt::uniform_real_distribution<double>(tiny, 2 * tiny));
    expect_text_round_trip(sfmt::bernoulli_distribution(tiny));
}

TEST(Classes, EdgesOfTheirRanges) {
    std::mt19937 g(SEED);
    sfmt::uniform_real_distribution<double> point(2.5, 2.5);
    sfmt::bernoulli_distribution never(0.0), always(1.0);
    sfmt::uniform_int_distribution<int> one(-4, -4);
    sfmt::uniform_real_distribution<float> narrow(1.0f, std::nextafter(1.0f, 2.0f));
    for (int n = 0; n < 1000; n++) {
        EXPECT_EQ(point(g), 2.5);
        EXPECT_FALSE(never(g));
        EXPECT_TRUE(always(g));
        EXPECT_EQ(one(g), -4);
        // Values that would round up to b are drawn again.
        EXPECT_EQ(narrow(g), 1.0f);
    }
    EXPECT_EQ(sfmt::normal_distribution<double>().min(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(sfmt::exponential_distribution<double>().min(), 0.0);
    EXPECT_EQ(sfmt::uniform_int_distribution<int>(1, 6).max(), 6);
}

TEST(Classes, ShuffleWithTheStandardEngineIsTheDocumentedFisherYates) {
    std::mt19937 e(SEED);
    std::mt19937 copy(SEED);
    std::vector<int> v(1000);
    std::iota(v.begin(), v.end(), 0);
    sfmt::shuffle(v.begin(), v.end(), e);
    std::vector<int> expected(1000);
    std::iota(expected.begin(), expected.end(), 0);
    sfmt::uniform_int_distribution<size_t> index;
    for (size_t i = expected.size(); i-- > 1;) {
        std::swap(expected[i], expected[index(copy, decltype(index)::param_type(0, i))]);
    }
    EXPECT_EQ(v, expected);
    EXPECT_EQ(e, copy);
}

} // namespace
