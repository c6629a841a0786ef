// Both headers as a C++ program sees them, compiled for C++11, C++17 and
// C++20 with strict warnings as errors: every operation and every member of
// the engines used once, and in C++20 the standard's concept checked.
#include "SFMT.h"
#include "sfmt.hpp"

#include <algorithm>
#include <cstdint>
#include <list>
#include <random>
#include <sstream>
#include <vector>

#if __cplusplus >= 202002L
#include <concepts>
// The concept needs min() and max() to be constant expressions with min() below max(), and a call
// to return an unsigned integer. It exists only from C++20 on, so older builds skip both checks.
static_assert(std::uniform_random_bit_generator<sfmt::engine>, "engine is a URBG");
static_assert(std::uniform_random_bit_generator<sfmt::engine64>, "engine64 is a URBG");
#endif

namespace {

template <typename Engine>
int use_engine() {
    typedef typename Engine::result_type word;
    static_assert(Engine::min() == 0, "min");
    static_assert(Engine::max() == static_cast<word>(~word{0}), "max");
    Engine a;
    Engine b(1U);
    std::seed_seq q{1, 2, 3};
    Engine c(q);
    a.seed();
    a.seed(2U);
    a.seed(q);
    a.discard(10);
    a.advance(10);
    a.advance_streams(1);
    std::vector<word> vector(700);
    // 700 words run past one block of 624 32-bit words. The three calls try class iterators, raw
    // pointers and, with the list, storage that isn't contiguous.
    a.generate(vector.begin(), vector.end());
    a.generate(vector.data(), vector.data() + vector.size());
    std::list<word> list(3);
    a.generate(list.begin(), list.end());
    std::stringstream text;
    text << a;
    text >> b;
    std::uniform_int_distribution<int> die(1, 6);
    std::uniform_real_distribution<double> unit;
    std::shuffle(vector.begin(), vector.end(), c);
    const word defaulted = Engine::default_seed;
    // Binding a reference odr-uses the static member, so before C++17 it needs a definition
    // outside the class or the link may fail; the copy above needs only the value.
    const word &by_reference = Engine::default_seed;
    return (a == b) + (a != c) + die(a) + static_cast<int>(unit(b)) + static_cast<int>(a() % 2U) +
           static_cast<int>(defaulted + by_reference);
}

} // namespace

int sfmt_header_cxx_check() {
    sfmt_generator g = {};
    sfmt_generator_seed(&g, 1U);
    double sum = sfmt_generator_next_double(&g) + sfmt_generator_next_float(&g);
    sum += static_cast<double>(sfmt_generator_next32(&g));
    sum += static_cast<double>(sfmt_generator_next64(&g));
    // The process-wide generator has a state of its own, so seeding g doesn't seed it.
    sfmt_seed(1U);
    sum += static_cast<double>(sfmt_next32()) + sfmt_next_double();
    return use_engine<sfmt::engine>() + use_engine<sfmt::engine64>() + static_cast<int>(sum);
}
