// The load takes only states of the generator's full period: a state whose
// part along the factor of degree 19937 of the minimal polynomial is zero
// repeats after a few outputs, and the load refuses it, however it is made;
// every state that seeding, drawing, filling, advancing and loading reach is
// taken, and so is a good state whose certification parity is even, and
// those that q(T) takes to lanes whose low, or high, 64-bit halves are all
// zero.
#include "SFMT.h"
#include "reference_sfmt.h"
#include "sfmt.hpp"
#include "sfmt_internal.h"
#include "sfmt_jump.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace sfmt_detail;

constexpr int N32 = 624;

// Seven lanes that the recursion makes again from themselves: repeated over
// the 624 words they give a state whose outputs repeat every 28 words. They
// lie in the kernel of the factor x^3 + x + 1 of the minimal polynomial
// (x^3 + x + 1 divides x^7 - 1), found as a solution of the linear equations
// lane j + 7 = lane j over the 7 x 128 bits.
constexpr uint32_t SEVEN_LANES[28] = {
    0xca0ee2b9U, 0xda604ec8U, 0xd774d427U, 0xa2bc9e57U, 0x6053bdd6U, 0x3d6d9fe2U, 0x5b95532aU,
    0xfa306c2eU, 0xfb6b1ef0U, 0xe2602776U, 0xb8cf1b19U, 0xae336488U, 0xaa5d5f6fU, 0xe70dd12aU,
    0x8ce1870dU, 0x588cf279U, 0x9b38a326U, 0xdf0db894U, 0xe35a4833U, 0x540308a6U, 0x5136419fU,
    0x056df65cU, 0x342e9c14U, 0xf6bf96f1U, 0x3165fc49U, 0x380069beU, 0x6fbbcf3eU, 0x0c8ffadfU,
};

std::vector<uint32_t> saved(const sfmt_generator &g) {
    std::vector<uint32_t> words(SFMT_SAVED_WORDS);
    sfmt_generator_save(&g, words.data());
    return words;
}

// A seeded saved form of the 624 words, read up to `position`.
std::vector<uint32_t> saved_form(const uint32_t *state, uint32_t position) {
    std::vector<uint32_t> words(state, state + N32);
    words.push_back(position);
    words.push_back(1);
    return words;
}

std::vector<uint32_t> seven_lane_state() {
    std::vector<uint32_t> state(N32);
    for (int n = 0; n < N32; n++) {
        state[static_cast<size_t>(n)] = SEVEN_LANES[n % 28];
    }
    return state;
}

// The parity that the seeding's certification makes odd.
int certification_parity(const uint32_t *state) {
    const uint32_t parity[4] = {0x00000001U, 0x00000000U, 0x00000000U, 0x13c9e684U};
    int bits = 0;
    for (int k = 0; k < 4; k++) {
        for (uint32_t v = state[k] & parity[k]; v != 0; v &= v - 1) {
            bits++;
        }
    }
    return bits % 2;
}

uint64_t splitmix64(uint64_t &x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// p = m / q, the factor of degree 19937, by long division of the minimal
// polynomial by SHORT_PERIOD_FACTOR; the remainder must be zero.
std::vector<uint64_t> full_period_factor() {
    std::vector<uint64_t> rest(MINIMAL_POLYNOMIAL, MINIMAL_POLYNOMIAL + JUMP_WORDS + 1);
    std::vector<uint64_t> quotient(JUMP_WORDS + 1, 0);
    for (int i = MINIMAL_DEGREE; i >= SHORT_PERIOD_DEGREE; i--) {
        if (((rest[static_cast<size_t>(i / 64)] >> (i % 64)) & 1U) == 0) {
            continue;
        }
        const int shift = i - SHORT_PERIOD_DEGREE;
        quotient[static_cast<size_t>(shift / 64)] |= uint64_t{1} << (shift % 64);
        rest[static_cast<size_t>(shift / 64)] ^= SHORT_PERIOD_FACTOR << (shift % 64);
        if (shift % 64 != 0) {
            rest[static_cast<size_t>(shift / 64 + 1)] ^= SHORT_PERIOD_FACTOR >> (64 - shift % 64);
        }
    }
    for (const uint64_t word : rest) {
        EXPECT_EQ(word, 0U) << "SHORT_PERIOD_FACTOR does not divide the minimal polynomial";
    }
    return quotient;
}

// p(T) applied to a state of raw random words: a state in the kernel of
// q(T), with a part along each of q's factors.
std::vector<uint32_t> short_period_state(uint64_t &x, const std::vector<uint64_t> &p) {
    sfmt_generator g = {};
    for (int n = 0; n < N32; n++) {
        g.words[n] = static_cast<uint32_t>(splitmix64(x));
    }
    jump_state(&g, p.data(), MINIMAL_DEGREE - SHORT_PERIOD_DEGREE + 1);
    return std::vector<uint32_t>(g.words, g.words + N32);
}

// A refused load must leave the generator as it was.
void expect_refused(const std::vector<uint32_t> &words) {
    sfmt_generator g;
    sfmt_generator_seed(&g, 5);
    sfmt_generator_next32(&g);
    const std::vector<uint32_t> before = saved(g);
    EXPECT_NE(sfmt_generator_load(&g, words.data()), 0);
    EXPECT_EQ(saved(g), before);
}

TEST(ShortPeriod, TheSevenLaneStateRepeatsEvery28WordsAndIsRefused) {
    const std::vector<uint32_t> state = seven_lane_state();
    // The fault itself, on the plain model: the renewals give the same seven
    // lanes again and again.
    reference::generator model;
    for (int n = 0; n < N32; n++) {
        model.element(n) = state[static_cast<size_t>(n)];
    }
    model.idx = 0;
    for (int n = 0; n < 3 * N32; n++) {
        ASSERT_EQ(model.next32(), SEVEN_LANES[n % 28]) << "output " << n;
    }
    EXPECT_EQ(certification_parity(state.data()), 0);

    for (const uint32_t position : {0U, 1U, 311U, 624U}) {
        SCOPED_TRACE("position " + std::to_string(position));
        expect_refused(saved_form(state.data(), position));
    }
    // The stream operator refuses it through the load: failbit, and the
    // engine as it was.
    std::ostringstream text;
    for (int n = 0; n < N32; n++) {
        text << state[static_cast<size_t>(n)] << ' ';
    }
    text << "0 1";
    sfmt::engine e(11);
    const sfmt::engine before = e;
    std::istringstream in(text.str());
    in >> e;
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(e, before);
}

// Any state that q(T) takes to zero is refused, not only those of seven
// lanes; and adding such a state to a good one leaves it good.
TEST(ShortPeriod, EveryStateOfTheShortSubspaceIsRefused) {
    const std::vector<uint64_t> p = full_period_factor();
    sfmt_generator good;
    sfmt_generator_seed(&good, 20261220U);
    uint64_t x = 0x51a7e0f5ULL;
    for (int n = 0; n < 4; n++) {
        SCOPED_TRACE("state " + std::to_string(n));
        const std::vector<uint32_t> state = short_period_state(x, p);
        uint32_t any = 0;
        for (const uint32_t word : state) {
            any |= word;
        }
        ASSERT_NE(any, 0U);
        EXPECT_EQ(certification_parity(state.data()), 0);
        expect_refused(saved_form(state.data(), 624));

        std::vector<uint32_t> sum = saved(good);
        for (int k = 0; k < N32; k++) {
            sum[static_cast<size_t>(k)] ^= state[static_cast<size_t>(k)];
        }
        sfmt_generator g;
        EXPECT_EQ(sfmt_generator_load(&g, sum.data()), 0);
    }
    expect_refused(saved_form(std::vector<uint32_t>(N32, 0U).data(), 0));
}

// The load takes the saved words and draws from them as the model does.
void expect_taken_and_drawn_as_the_model(const std::vector<uint32_t> &words, int draws) {
    sfmt_generator g;
    ASSERT_EQ(sfmt_generator_load(&g, words.data()), 0);
    reference::generator model;
    for (int n = 0; n < N32; n++) {
        model.element(n) = words[static_cast<size_t>(n)];
    }
    model.idx = static_cast<int>(words[N32]);
    for (int n = 0; n < draws; n++) {
        ASSERT_EQ(sfmt_generator_next32(&g), model.next32()) << "draw " << n;
    }
}

// A parity test would refuse this state: its certification parity is even,
// and yet its period is the full one. The load takes it and draws it as the
// model does.
TEST(ShortPeriod, AGoodStateOfEvenParityIsTaken) {
    sfmt_generator source;
    sfmt_generator_seed(&source, 4357);
    std::vector<uint32_t> words = saved(source);
    words[0] ^= 1U;
    ASSERT_EQ(certification_parity(words.data()), 0);
    expect_taken_and_drawn_as_the_model(words, 2 * N32);
}

// States that q(T) takes to a state other than zero, so that their period
// is the full one, but with one half of every lane of q(T) s zero: a period
// check that read that half alone would refuse them. Each is a vector of the
// kernel of the linear map from a state s to that half of the lanes of
// q(T) s, found by elimination in tools/sfmt_period_fixture.cpp and written by
//   build/tools/sfmt_period_fixture low > tests/sfmt/data/zero-low-halves-state.txt
//   build/tools/sfmt_period_fixture high > tests/sfmt/data/zero-high-halves-state.txt
struct half_zero_state {
    const char *name;
    const char *path;
    int zero_half; // the words 2 * zero_half and 2 * zero_half + 1 of a lane
};

const half_zero_state half_zero_states[] = {
    {"low_halves", SFMT_ZERO_LOW_HALVES_STATE, 0},
    {"high_halves", SFMT_ZERO_HIGH_HALVES_STATE, 1},
};

// The 624 hex words of a state file, its lines of comment left out.
std::vector<uint32_t> read_state(const char *path) {
    std::vector<uint32_t> state;
    std::ifstream in(path);
    if (!in) {
        ADD_FAILURE() << "cannot open " << path;
        return state;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        uint32_t word = 0;
        while (fields >> std::hex >> word) {
            state.push_back(word);
        }
        EXPECT_TRUE(fields.eof()) << "not a hex word in: " << line;
    }
    return state;
}

class HalfZeroShortPart : public testing::TestWithParam<half_zero_state> {};

// The state is checked with the jump's own Horner rule rather than the
// load's check, then loaded at the start and at the end of the block and
// drawn across a renewal.
TEST_P(HalfZeroShortPart, IsTakenAndDrawnAsTheModelDoes) {
    const std::vector<uint32_t> state = read_state(GetParam().path);
    ASSERT_EQ(state.size(), static_cast<size_t>(N32));
    sfmt_generator g = {};
    std::memcpy(g.words, state.data(), sizeof(uint32_t) * N32);
    const uint64_t q_words[1] = {SHORT_PERIOD_FACTOR};
    jump_state(&g, q_words, SHORT_PERIOD_DEGREE + 1);
    const int zero = 2 * GetParam().zero_half;
    const int other = 2 - zero;
    uint32_t rest = 0;
    for (int j = 0; j < N32 / 4; j++) {
        EXPECT_EQ(g.words[4 * j + zero] | g.words[4 * j + zero + 1], 0U) << "lane " << j;
        rest |= g.words[4 * j + other] | g.words[4 * j + other + 1];
    }
    ASSERT_NE(rest, 0U) << "the state is one of a short period";

    for (const uint32_t position : {0U, 624U}) {
        SCOPED_TRACE("position " + std::to_string(position));
        expect_taken_and_drawn_as_the_model(saved_form(state.data(), position), 700);
    }
}

INSTANTIATE_TEST_SUITE_P(ShortPeriod, HalfZeroShortPart, testing::ValuesIn(half_zero_states),
                         [](const testing::TestParamInfo<half_zero_state> &info) {
                             return std::string(info.param.name);
                         });

// Every state the operations reach saves and loads again.
struct reached_state {
    const char *name;
    std::function<void(sfmt_generator &)> reach;
};

class EveryReachedState : public testing::TestWithParam<reached_state> {};

TEST_P(EveryReachedState, LoadsAgain) {
    for (const uint32_t seed : {0U, 1U, 4357U, 0xffffffffU}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        sfmt_generator g;
        sfmt_generator_seed(&g, seed);
        GetParam().reach(g);
        EXPECT_TRUE(has_full_period(g.words));
        const std::vector<uint32_t> words = saved(g);
        sfmt_generator loaded;
        ASSERT_EQ(sfmt_generator_load(&loaded, words.data()), 0);
        EXPECT_EQ(saved(loaded), words);
    }
}

const reached_state reached_states[] = {
    {"seeded", [](sfmt_generator &) {}},
    {"seeded_from_an_array",
     [](sfmt_generator &g) {
         const uint32_t words[5] = {g.words[0], 0x123, 0x234, 0x345, 0x456};
         sfmt_generator_seed_array(&g, words, 5);
     }},
    {"seeded_from_no_words", [](sfmt_generator &g) { sfmt_generator_seed_array(&g, g.words, 0); }},
    {"drawn_in_the_middle_of_a_block",
     [](sfmt_generator &g) {
         for (int n = 0; n < 1000; n++) {
             sfmt_generator_next32(&g);
         }
     }},
    {"filled",
     [](sfmt_generator &g) {
         std::vector<uint32_t> array(2000);
         sfmt_generator_fill32(&g, array.data(), 2000);
     }},
    {"advanced_a_little", [](sfmt_generator &g) { sfmt_generator_advance(&g, 12345); }},
    {"advanced_by_a_jump", [](sfmt_generator &g) { sfmt_generator_advance(&g, 1ULL << 40); }},
    {"advanced_by_streams", [](sfmt_generator &g) { sfmt_generator_advance_streams(&g, 77); }},
    {"loaded_and_drawn",
     [](sfmt_generator &g) {
         const std::vector<uint32_t> words = saved(g);
         sfmt_generator_load(&g, words.data());
         sfmt_generator_next64(&g);
     }},
};

INSTANTIATE_TEST_SUITE_P(Operations, EveryReachedState, testing::ValuesIn(reached_states),
                         [](const testing::TestParamInfo<reached_state> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
