// The C++ engines: the process-wide sequences through the standard engine
// interface, the engine requirements (seeding, equality, textual state,
// discard), the bulk generate, and no way into the assertion stop.
#include "SFMT.h"
#include "sfmt.hpp"
#include "sfmt_jump.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iomanip>
#include <list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace sfmt_test;
using case_printing::operator<<;

struct seed_case {
    const char *name;
    uint32_t seed;
};

class EngineSeeded : public testing::TestWithParam<seed_case> {};

TEST_P(EngineSeeded, GivesTheProcessWideSequences) {
    const uint32_t seed = GetParam().seed;
    sfmt::engine narrow(seed);
    sfmt_seed(seed);
    for (int n = 0; n < 2 * N32 + 3; n++) {
        ASSERT_EQ(narrow(), sfmt_next32()) << "draw " << n;
    }
    sfmt::engine64 wide(seed);
    sfmt_seed(seed);
    for (int n = 0; n < N32 + 3; n++) {
        ASSERT_EQ(wide(), sfmt_next64()) << "draw " << n;
    }
    narrow.seed(seed + 1);
    narrow.seed(seed);
    EXPECT_EQ(narrow, sfmt::engine(seed));
}

INSTANTIATE_TEST_SUITE_P(Seeds, EngineSeeded,
                         testing::Values(seed_case{"zero", 0U}, seed_case{"one", 1U},
                                         seed_case{"the_default_5489", 5489U},
                                         seed_case{"a_date", 20261220U},
                                         seed_case{"2_to_the_31_minus_1", 0x7fffffffU},
                                         seed_case{"2_to_the_32_minus_1", 0xffffffffU}),
                         case_name());

TEST(Engine, DefaultSeedIs5489) {
    EXPECT_EQ(sfmt::engine::default_seed, 5489U);
    EXPECT_EQ(sfmt::engine64::default_seed, 5489U);
    sfmt::engine e;
    e();
    EXPECT_EQ(sfmt::engine(), sfmt::engine(5489U));
    EXPECT_NE(e, sfmt::engine());
    e.seed();
    EXPECT_EQ(e, sfmt::engine());
    EXPECT_EQ(sfmt::engine64(), sfmt::engine64(5489U));
    EXPECT_EQ(sfmt::engine::min(), 0U);
    EXPECT_EQ(sfmt::engine::max(), 0xffffffffU);
    EXPECT_EQ(sfmt::engine64::max(), 0xffffffffffffffffULL);
}

// A 64-bit seed above 2^32 - 1 keeps both halves, through the array seeding.
TEST(Engine, WideSeedsKeepBothHalves) {
    const uint32_t halves[] = {0x89abcdefU, 0x01234567U};
    sfmt_seed_array(halves, 2);
    sfmt::engine64 e(0x0123456789abcdefULL);
    for (int n = 0; n < 5; n++) {
        ASSERT_EQ(e(), sfmt_next64());
    }
    EXPECT_NE(sfmt::engine64(0x100000000ULL), sfmt::engine64(0U));
}

// Seeding from a seed sequence takes 624 of its words through the array
// seeding; the same sequence gives the same engine.
TEST(Engine, SeedSequenceSeedingIsDeterministic) {
    std::seed_seq q{1U, 2U, 3U};
    std::vector<uint32_t> words(N32);
    q.generate(words.begin(), words.end());
    sfmt_seed_array(words.data(), N32);
    sfmt::engine e(q);
    sfmt::engine64 e64(q);
    std::seed_seq same{1U, 2U, 3U};
    EXPECT_EQ(e, sfmt::engine(same));
    sfmt_generator expected;
    sfmt_generator_seed_array(&expected, words.data(), N32);
    for (int n = 0; n < N32 + 5; n++) {
        ASSERT_EQ(e(), sfmt_next32());
        ASSERT_EQ(e64(), sfmt_generator_next64(&expected));
    }
    std::seed_seq other{1U, 2U, 4U};
    e.seed(other);
    EXPECT_NE(e, sfmt::engine(same));
    // A non-const engine is copied, not taken for a seed sequence.
    sfmt::engine copy(e);
    EXPECT_EQ(copy, e);
}

// Equal histories give equal engines, different ones do not; a copy is an
// engine of its own.
TEST(Engine, EqualityFollowsTheHistory) {
    sfmt::engine a(7), b(7);
    for (int n = 0; n < 1000; n++) {
        a();
        b();
        ASSERT_EQ(a, b);
    }
    b();
    EXPECT_NE(a, b);
    a();
    EXPECT_EQ(a, b);
    sfmt::engine c = a;
    c();
    EXPECT_NE(a, c);
    EXPECT_EQ(a(), b());
}

template <typename Engine>
std::string text_of(const Engine &e) {
    std::ostringstream out;
    out << e;
    return out.str();
}

// The textual state is the saved words, in decimal with single spaces; it
// reads back into an engine with the same future, and the stream keeps its
// own formatting.
struct draws_case {
    const char *name;
    int draws;
};

class EngineTextualState : public testing::TestWithParam<draws_case> {};

TEST_P(EngineTextualState, RoundTrips) {
    const int draws = GetParam().draws;
    sfmt::engine e(42);
    sfmt::engine64 e64(42);
    for (int n = 0; n < draws; n++) {
        e();
        e64();
    }
    std::ostringstream out;
    out << std::hex << std::setfill('*') << std::right;
    out.width(12);
    out << e;
    EXPECT_TRUE((out.flags() & std::ios_base::hex) != 0);
    EXPECT_EQ(out.fill(), '*');
    const std::string text = out.str();
    std::istringstream words_in(text);
    int count = 0;
    unsigned long long word = 0;
    while (words_in >> word) {
        count++;
    }
    EXPECT_EQ(count, SFMT_SAVED_WORDS);
    EXPECT_EQ(text.find("  "), std::string::npos);

    sfmt::engine back(1);
    std::istringstream in(text);
    in >> std::hex >> back;
    EXPECT_FALSE(in.fail());
    EXPECT_EQ(back, e);
    EXPECT_EQ(back(), e());

    sfmt::engine64 back64(1);
    std::istringstream in64(text_of(e64));
    in64 >> back64;
    EXPECT_FALSE(in64.fail());
    EXPECT_EQ(back64, e64);
    EXPECT_EQ(back64(), e64());
}

INSTANTIATE_TEST_SUITE_P(AfterDraws, EngineTextualState,
                         testing::Values(draws_case{"none", 0}, draws_case{"one", 1},
                                         draws_case{"two", 2}, draws_case{"311", 311},
                                         draws_case{"623", 623}, draws_case{"624", 624},
                                         draws_case{"1300", 1300}),
                         case_name());

// A well-formed textual state.
std::string good_text() {
    return text_of(sfmt::engine(3));
}

// The good text with its n-th number replaced.
std::string with_word(int n, const std::string &word) {
    std::istringstream in(good_text());
    std::string out, token;
    for (int k = 0; in >> token; k++) {
        out += (k == n ? word : token) + " ";
    }
    return out;
}

struct malformed_case {
    const char *name;
    std::string (*text)();
    bool refused_by_engine; // every case is refused by engine64
};

class EngineMalformedState : public testing::TestWithParam<malformed_case> {};

// A malformed textual state sets failbit and leaves the engine unchanged.
TEST_P(EngineMalformedState, IsRefused) {
    const malformed_case &c = GetParam();
    const std::string text = c.text();
    sfmt::engine e(9);
    e();
    const sfmt::engine before = e;
    std::istringstream in(text);
    in >> e;
    EXPECT_EQ(in.fail(), c.refused_by_engine);
    if (c.refused_by_engine) {
        EXPECT_EQ(e, before);
    }
    sfmt::engine64 e64(9);
    const sfmt::engine64 before64 = e64;
    std::istringstream in64(text);
    in64 >> e64;
    EXPECT_TRUE(in64.fail());
    EXPECT_EQ(e64, before64);
    EXPECT_EQ(e64(), sfmt::engine64(9)()); // and it still draws
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EngineMalformedState,
    testing::Values(malformed_case{"empty", [] { return std::string(); }, true},
                    malformed_case{"one_word_short",
                                   [] {
                                       const std::string good = good_text();
                                       return good.substr(0, good.rfind(' '));
                                   },
                                   true},
                    malformed_case{"a_word_that_is_no_number", [] { return with_word(17, "x"); },
                                   true},
                    malformed_case{"a_negative_word", [] { return with_word(17, "-1"); }, true},
                    // Signs, which the extraction of an unsigned number would take: "-0" as
                    // 0, "+5" as 5.
                    malformed_case{"minus_zero", [] { return with_word(17, "-0"); }, true},
                    malformed_case{"a_plus_sign", [] { return with_word(17, "+5"); }, true},
                    malformed_case{"a_word_above_2_to_the_32_minus_1",
                                   [] { return with_word(17, "4294967296"); }, true},
                    malformed_case{"idx_625", [] { return with_word(N32, "625"); }, true},
                    malformed_case{"seeded_flag_2", [] { return with_word(N32 + 1, "2"); }, true},
                    malformed_case{"unseeded", [] { return with_word(N32 + 1, "0"); }, true},
                    malformed_case{"all_zero",
                                   [] {
                                       std::string s;
                                       for (int n = 0; n < N32; n++) {
                                           s += "0 ";
                                       }
                                       return s + "624 1";
                                   },
                                   true},
                    malformed_case{"odd_idx", [] { return with_word(N32, "3"); }, false}),
    case_name());

// The largest word, 2^32 - 1, is a word of the textual state like any other.
TEST(Engine, TextualStateTakesTheLargestWord) {
    const std::string text = with_word(17, "4294967295");
    sfmt::engine e(1);
    sfmt::engine64 e64(1);
    std::istringstream in(text);
    std::istringstream in64(text);
    in >> e;
    in64 >> e64;
    ASSERT_FALSE(in.fail());
    ASSERT_FALSE(in64.fail());
    EXPECT_EQ(saved(e.c_generator())[17], 0xffffffffU);
    EXPECT_EQ(text_of(e) + " ", text);
    EXPECT_EQ(text_of(e64), text_of(e));
}

class EngineDiscard : public testing::TestWithParam<draws_case> {};

// discard(n) equals n calls, across block ends, from several read positions.
TEST_P(EngineDiscard, EqualsThatManyCalls) {
    const int start = GetParam().draws;
    for (const unsigned long long n : {0ULL, 1ULL, 2ULL, 3ULL, 311ULL, 312ULL, 313ULL, 623ULL,
                                       624ULL, 625ULL, 1248ULL, 5000ULL, 100001ULL}) {
        sfmt::engine e(11);
        sfmt::engine64 e64(11);
        for (int k = 0; k < start; k++) {
            e();
            e64();
        }
        sfmt::engine called = e;
        sfmt::engine64 called64 = e64;
        for (unsigned long long k = 0; k < n; k++) {
            called();
            called64();
        }
        e.discard(n);
        e64.discard(n);
        ASSERT_EQ(e, called) << "by " << n;
        ASSERT_EQ(e64, called64) << "by " << n;
        ASSERT_EQ(e(), called()) << "by " << n;
        ASSERT_EQ(e64(), called64()) << "by " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(AfterDraws, EngineDiscard,
                         testing::Values(draws_case{"none", 0}, draws_case{"one", 1},
                                         draws_case{"311", 311}, draws_case{"623", 623}),
                         case_name());

// advance(n) is discard(n), in the engine's own results: over a distance that
// jumps it equals the calls, and beyond any loop it equals the generator's
// advance by n words, or 2n for 64-bit results; streams are the generator's.
TEST(Engine, AdvanceCountsTheEnginesOwnResults) {
    // Just past the distance from which the library jumps, in words; the
    // calls are stood for by the block-by-block advance (which the jump
    // tests hold to single draws), one for both engines.
    const unsigned long long far =
        sfmt_detail::jump_threshold_blocks(sfmt_detail::fastest_product_path()) * N32 + 6;
    const unsigned long long far64 = far / 2;
    sfmt::engine e(21);
    sfmt::engine64 e64(21);
    e();
    e();
    e64(); // both at word 2
    ASSERT_EQ(saved(e.c_generator()), saved(e64.c_generator()));
    sfmt_generator renewed = e.c_generator();
    ASSERT_EQ(
        sfmt_detail::advance_words(&renewed, far, UINT64_MAX, sfmt_detail::product_path::comb), 0);
    const std::vector<uint32_t> called = saved(renewed);
    sfmt::engine discarded = e;
    sfmt::engine64 discarded64 = e64;
    discarded.discard(far);
    discarded64.discard(far64);
    e.advance(far);
    e64.advance(far64);
    EXPECT_EQ(saved(e.c_generator()), called);
    EXPECT_EQ(saved(e64.c_generator()), called);
    EXPECT_EQ(saved(discarded.c_generator()), called);
    EXPECT_EQ(saved(discarded64.c_generator()), called);

    for (const unsigned long long n : {(1ULL << 40) + 1, 1ULL << 63, (1ULL << 63) + 3, ~0ULL}) {
        sfmt::engine a(22);
        sfmt::engine64 a64(22);
        sfmt_generator words = a.c_generator();
        sfmt_generator words64 = a64.c_generator();
        a.advance(n);
        a64.advance(n);
        sfmt_generator_advance(&words, n);
        sfmt_generator_advance(&words64, n);
        sfmt_generator_advance(&words64, n);
        EXPECT_EQ(a(), sfmt_generator_next32(&words)) << "by " << n;
        EXPECT_EQ(a64(), sfmt_generator_next64(&words64)) << "by " << n;
    }

    sfmt::engine s(23);
    sfmt::engine64 s64(23);
    sfmt_generator streams = s.c_generator();
    s.advance_streams(5);
    s64.advance_streams(5);
    sfmt_generator_advance_streams(&streams, 5);
    const uint32_t low = sfmt_generator_next32(&streams);
    EXPECT_EQ(s(), low);
    EXPECT_EQ(s64(), low | static_cast<uint64_t>(sfmt_generator_next32(&streams)) << 32);
}

// generate writes what single calls would, into any range, from any
// position, through the fills where they apply; the call after it goes on.
template <typename Engine>
void check_generate(int start, size_t size) {
    using word = typename Engine::result_type;
    Engine e(2718);
    for (int k = 0; k < start; k++) {
        e();
    }
    Engine single = e;
    std::vector<word> expected(size);
    for (word &w : expected) {
        w = single();
    }

    Engine by_pointer = e;
    std::vector<word> array(size + 1, 0);
    by_pointer.generate(array.data(), array.data() + size);
    EXPECT_EQ(std::vector<word>(array.begin(), array.begin() + static_cast<long>(size)), expected);
    EXPECT_EQ(array[size], word{0}) << "wrote past the end";
    EXPECT_EQ(by_pointer, single);
    // Equal, and also the same state written out, as after single calls.
    std::ostringstream written;
    std::ostringstream written_by_single;
    written << by_pointer;
    written_by_single << single;
    EXPECT_EQ(written.str(), written_by_single.str());

    Engine by_vector = e;
    std::vector<word> vector(size);
    by_vector.generate(vector.begin(), vector.end());
    EXPECT_EQ(vector, expected);
    EXPECT_EQ(by_vector, single);

    Engine by_list = e;
    std::list<word> list(size);
    by_list.generate(list.begin(), list.end());
    EXPECT_EQ(std::vector<word>(list.begin(), list.end()), expected);
    EXPECT_EQ(by_list(), single());
}

struct generate_case {
    std::string name;
    int start;
    size_t size;
};

std::vector<generate_case> generate_cases() {
    std::vector<generate_case> cases;
    for (const int start : {0, 1, 2, 311, 623, 624}) {
        for (const size_t size : {0U, 1U, 3U, 311U, 312U, 313U, 623U, 624U, 625U, 10000U}) {
            cases.push_back(
                {"from_" + std::to_string(start) + "_size_" + std::to_string(size), start, size});
        }
    }
    return cases;
}

class EngineGenerate : public testing::TestWithParam<generate_case> {};

TEST_P(EngineGenerate, EqualsSingleCalls) {
    check_generate<sfmt::engine>(GetParam().start, GetParam().size);
    check_generate<sfmt::engine64>(GetParam().start, GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(Ranges, EngineGenerate, testing::ValuesIn(generate_cases()), case_name());

// The engines with the standard library's algorithms and distributions:
// the same engine gives the same draws, and they land where they should.
TEST(Engine, WorksWithTheStandardDistributions) {
    sfmt::engine a(5), b(5);
    std::uniform_int_distribution<int> die(1, 6);
    std::array<int, 6> counts{};
    for (int n = 0; n < 6000; n++) {
        const int face = die(a);
        ASSERT_EQ(face, die(b));
        ASSERT_GE(face, 1);
        ASSERT_LE(face, 6);
        counts[static_cast<size_t>(face - 1)]++;
    }
    for (const int count : counts) {
        EXPECT_GT(count, 800);
        EXPECT_LT(count, 1200);
    }
    sfmt::engine64 wide(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int n = 0; n < 1000; n++) {
        const double x = unit(wide);
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
    }
}

} // namespace
