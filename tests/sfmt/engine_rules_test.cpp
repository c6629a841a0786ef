// The engines take only what the standard's engines take: a seed sequence
// is never an engine, a class derived from one or a type convertible to the
// result type; generate() writes only into elements that hold every result
// exactly; and the stream operators put the stream's format back on every
// way out, also when the stream throws.
#include "sfmt.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <ios>
#include <list>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

struct derived_engine : sfmt::engine {
    using sfmt::engine::engine;
};
struct derived_engine64 : sfmt::engine64 {
    using sfmt::engine64::engine64;
};

enum plain_seed : std::uint32_t { plain_seed_value = 20261220U };
struct converts_to_seed {
    operator std::uint32_t() const {
        return 4357U;
    }
};
struct not_a_seed_sequence {};

// ---- Seed sequences ---------------------------------------------------------

// Copying: an engine, const or not, or a derived one, is copied.
static_assert(std::is_constructible<sfmt::engine, derived_engine &>::value, "slicing copy");
static_assert(std::is_constructible<sfmt::engine64, derived_engine64 &>::value, "slicing copy");
// Never across widths, in either direction.
static_assert(!std::is_constructible<sfmt::engine64, sfmt::engine &>::value, "no cross seeding");
static_assert(!std::is_constructible<sfmt::engine, sfmt::engine64 &>::value, "no cross seeding");
static_assert(!std::is_constructible<sfmt::engine64, derived_engine &>::value, "no cross seeding");
// A type convertible to the result type seeds as its value.
static_assert(std::is_constructible<sfmt::engine, plain_seed &>::value, "an enumeration seeds");
static_assert(std::is_constructible<sfmt::engine64, plain_seed &>::value, "an enumeration seeds");
static_assert(std::is_constructible<sfmt::engine, converts_to_seed &>::value, "a conversion seeds");
// A class with no generate member is no seed sequence; std::seed_seq is one.
static_assert(!std::is_constructible<sfmt::engine, not_a_seed_sequence &>::value, "no generate");
static_assert(std::is_constructible<sfmt::engine, std::seed_seq &>::value, "a seed sequence");
static_assert(std::is_constructible<sfmt::engine64, std::seed_seq &>::value, "a seed sequence");

template <typename Engine, typename Argument, typename = void>
struct can_seed_with : std::false_type {};
template <typename Engine, typename Argument>
struct can_seed_with<Engine, Argument,
                     decltype(std::declval<Engine &>().seed(std::declval<Argument &>()))>
    : std::true_type {};

static_assert(!can_seed_with<sfmt::engine, derived_engine>::value, "an engine is no seed");
static_assert(!can_seed_with<sfmt::engine64, sfmt::engine>::value, "an engine is no seed");
static_assert(can_seed_with<sfmt::engine, plain_seed>::value, "an enumeration seeds");
static_assert(can_seed_with<sfmt::engine64, std::seed_seq>::value, "a seed sequence seeds");

TEST(EngineSeeding, ADerivedEngineIsCopiedNotDrawnFrom) {
    derived_engine d(99);
    d();
    const derived_engine before = d;
    sfmt::engine copy(d);
    EXPECT_EQ(copy, d);
    EXPECT_EQ(d, before) << "the source was drawn from";

    derived_engine64 d64(99);
    sfmt::engine64 copy64(d64);
    EXPECT_EQ(copy64, d64);
    EXPECT_EQ(copy64(), d64());
}

TEST(EngineSeeding, ConvertibleTypesSeedAsTheirValue) {
    plain_seed value = plain_seed_value;
    EXPECT_EQ(sfmt::engine(value), sfmt::engine(20261220U));
    EXPECT_EQ(sfmt::engine64(value), sfmt::engine64(20261220U));
    converts_to_seed converts;
    EXPECT_EQ(sfmt::engine(converts), sfmt::engine(4357U));
    sfmt::engine e;
    e.seed(value);
    EXPECT_EQ(e, sfmt::engine(20261220U));
}

// ---- generate() ---------------------------------------------------------------

template <typename Engine, typename Iterator, typename = void>
struct can_generate_into : std::false_type {};
template <typename Engine, typename Iterator>
struct can_generate_into<Engine, Iterator,
                         decltype(std::declval<Engine &>().generate(std::declval<Iterator>(),
                                                                    std::declval<Iterator>()))>
    : std::true_type {};

// 32-bit results fit into wider integers, signed ones with 32 value bits or
// more, and double; not into narrower integers, int32_t, bool or float.
static_assert(can_generate_into<sfmt::engine, std::uint32_t *>::value, "exact");
static_assert(can_generate_into<sfmt::engine, std::uint64_t *>::value, "wider");
static_assert(can_generate_into<sfmt::engine, std::int64_t *>::value, "wider");
static_assert(can_generate_into<sfmt::engine, double *>::value, "53 digits");
static_assert(can_generate_into<sfmt::engine, std::list<std::uint32_t>::iterator>::value, "exact");
static_assert(!can_generate_into<sfmt::engine, std::uint16_t *>::value, "narrower");
static_assert(!can_generate_into<sfmt::engine, std::int32_t *>::value, "31 value bits");
static_assert(!can_generate_into<sfmt::engine, float *>::value, "24 digits");
static_assert(!can_generate_into<sfmt::engine, bool *>::value, "one bit");
static_assert(!can_generate_into<sfmt::engine, std::deque<std::uint8_t>::iterator>::value,
              "narrower");
// 64-bit results fit only into 64-bit unsigned integers (and wider).
static_assert(can_generate_into<sfmt::engine64, std::uint64_t *>::value, "exact");
static_assert(can_generate_into<sfmt::engine64, std::vector<std::uint64_t>::iterator>::value,
              "exact");
static_assert(!can_generate_into<sfmt::engine64, std::uint32_t *>::value, "low halves");
static_assert(!can_generate_into<sfmt::engine64, std::int64_t *>::value, "63 value bits");
static_assert(!can_generate_into<sfmt::engine64, double *>::value, "rounds");
static_assert(!can_generate_into<sfmt::engine64, std::vector<std::uint32_t>::iterator>::value,
              "low halves");

TEST(EngineGenerate, WiderElementsTakeTheExactResults) {
    sfmt::engine e(7), single(7);
    std::vector<double> reals(700);
    e.generate(reals.begin(), reals.end());
    for (const double r : reals) {
        ASSERT_EQ(r, static_cast<double>(single()));
    }
    EXPECT_EQ(e, single);
}

// ---- Stream state -------------------------------------------------------------

std::string saved_text(const sfmt::engine &e) {
    std::ostringstream out;
    out << e;
    return out.str();
}

// A seeded state of 624 zeros, which the load refuses.
std::string zero_state_text() {
    std::string text;
    for (int n = 0; n < 624; n++) {
        text += "0 ";
    }
    return text + "624 1";
}

const std::ios_base::fmtflags ODD_FLAGS = std::ios_base::hex | std::ios_base::showbase |
                                          std::ios_base::uppercase | std::ios_base::right |
                                          std::ios_base::boolalpha;

struct read_case {
    const char *name;
    std::string text;
    std::ios_base::iostate exceptions;
    bool throws;
};

// A failing case prints its name (and not the bytes of the struct).
void PrintTo(const read_case &c, std::ostream *os) {
    *os << c.name;
}

class EngineStream : public testing::TestWithParam<read_case> {};

// Whether the read succeeds, fails quietly or throws, the flags and the fill
// character are those the stream had before.
TEST_P(EngineStream, ReadPutsTheFormatBack) {
    const read_case &c = GetParam();
    std::istringstream in(c.text);
    in.flags(ODD_FLAGS);
    in.fill('*');
    in.exceptions(c.exceptions);
    sfmt::engine e(3);
    bool threw = false;
    try {
        in >> e;
    } catch (const std::ios_base::failure &) {
        threw = true;
    }
    EXPECT_EQ(threw, c.throws);
    EXPECT_EQ(in.flags(), ODD_FLAGS);
    EXPECT_EQ(in.fill(), '*');
}

const read_case read_cases[] = {
    {"good_state", saved_text(sfmt::engine(11)), std::ios_base::goodbit, false},
    {"good_state_with_exceptions", saved_text(sfmt::engine(11)), std::ios_base::failbit, false},
    {"malformed_quietly", "1 2 x", std::ios_base::goodbit, false},
    {"malformed_throws", "1 2 x", std::ios_base::failbit, true},
    {"sign_throws", "-1", std::ios_base::failbit, true},
    {"refused_by_the_load_throws", zero_state_text(), std::ios_base::failbit, true},
    {"empty_throws_at_the_end", "", std::ios_base::failbit | std::ios_base::eofbit, true},
};

INSTANTIATE_TEST_SUITE_P(Reads, EngineStream, testing::ValuesIn(read_cases),
                         [](const testing::TestParamInfo<read_case> &info) {
                             return std::string(info.param.name);
                         });

// A stream buffer that takes nothing: every write fails.
struct refusing_buffer : std::streambuf {
    int_type overflow(int_type) override {
        return traits_type::eof();
    }
};

TEST(EngineStreamWrite, PutsTheFormatBackWhenTheWriteThrows) {
    refusing_buffer buffer;
    std::ostream out(&buffer);
    out.flags(ODD_FLAGS);
    out.fill('*');
    out.exceptions(std::ios_base::badbit);
    EXPECT_THROW(out << sfmt::engine(1), std::ios_base::failure);
    EXPECT_EQ(out.flags(), ODD_FLAGS);
    EXPECT_EQ(out.fill(), '*');
}

} // namespace
