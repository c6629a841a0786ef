// The distributions of sfmt.hpp as a C++ program sees them, compiled for
// C++11, C++17 and C++20 with strict warnings as errors: every class with
// every member used once, over sfmt's engines and the standard's.
#include "sfmt.hpp"
#include "sfmt_random.h"

#include <cstdint>
#include <random>
#include <sstream>
#include <vector>

namespace {

// Takes the distribution by value, so its draws leave the caller's object as it was, but the
// engine by reference, so they move on the sequence the next distribution reads.
template <typename Distribution, typename Engine>
double use_distribution(Distribution d, Engine &e) {
    typedef typename Distribution::param_type param_type;
    const param_type p = d.param();
    Distribution copy(p);
    copy.param(p);
    copy.reset();
    std::stringstream text;
    text << d;
    text >> copy;
    // Compared before the draws below, as a draw may change what a distribution holds; the result
    // only adds 1 or 0 to the sum.
    const bool same = d == copy && !(d != copy) && p == copy.param() && !(p != copy.param());
    // One draw uses the stored parameters, the other those passed, here equal. The factor 0 calls
    // min() without counting it: a die from 1 to 6 adds 1 * 0.
    return static_cast<double>(d(e)) + static_cast<double>(d(e, p)) +
           static_cast<double>(d.min()) * 0 + static_cast<double>(same);
}

template <typename Engine>
double use_all(Engine &e) {
    sfmt::uniform_int_distribution<int> die(1, 6);
    // The standard doesn't define its own uniform_int_distribution for 8-bit types, so this
    // instance asks more of sfmt's class.
    sfmt::uniform_int_distribution<std::int8_t> small(-3, 3);
    sfmt::uniform_int_distribution<unsigned long long> wide;
    sfmt::uniform_real_distribution<double> unit;
    sfmt::uniform_real_distribution<float> unit_float(0.0f, 2.0f);
    sfmt::normal_distribution<double> normal(0.0, 2.0);
    sfmt::normal_distribution<float> normal_float;
    sfmt::exponential_distribution<double> exponential(3.0);
    sfmt::exponential_distribution<float> exponential_float;
    sfmt::bernoulli_distribution coin;
    std::vector<int> deck(52);
    sfmt::shuffle(deck.begin(), deck.end(), e);
    sfmt::shuffle(deck.data(), deck.data() + deck.size(), e);
    // C++ leaves the order of these draws from e open, so the sum serves to use each result, not
    // to be compared with a fixed value.
    return use_distribution(die, e) + use_distribution(small, e) + use_distribution(wide, e) +
           use_distribution(unit, e) + use_distribution(unit_float, e) +
           use_distribution(normal, e) + use_distribution(normal_float, e) +
           use_distribution(exponential, e) + use_distribution(exponential_float, e) +
           use_distribution(coin, e) + static_cast<double>(die.a() + die.b()) + unit.a() +
           normal.mean() + normal.stddev() + exponential.lambda() + coin.p();
}

} // namespace

double sfmt_distributions_check() {
    sfmt::engine e;
    sfmt::engine64 e64;
    std::mt19937 mt;
    std::mt19937_64 mt64;
    sfmt_generator g;
    // g is declared without an initial value, so seeding must come before the draws.
    sfmt_generator_seed(&g, 1);
    uint32_t words[8];
    uint64_t pairs[8];
    double reals[8];
    int deck[4] = {1, 2, 3, 4};
    sfmt_generator_generate32(&g, words, 8);
    sfmt_generator_generate64(&g, pairs, 8);
    sfmt_generator_fill_below32(&g, words, 8, 6);
    sfmt_generator_fill_double(&g, reals, 8);
    sfmt_generator_fill_normal(&g, reals, 8);
    sfmt_generator_fill_exponential(&g, reals, 8);
    // Takes the element count and the size of one element, as qsort does, not the size of the
    // whole array.
    sfmt_generator_shuffle(&g, deck, 4, sizeof deck[0]);
    return use_all(e) + use_all(e64) + use_all(mt) + use_all(mt64) +
           static_cast<double>(sfmt_generator_below32(&g, 6) + sfmt_generator_below64(&g, 6)) +
           static_cast<double>(sfmt_generator_between(&g, -5, 5)) + sfmt_generator_normal(&g) +
           sfmt_generator_exponential(&g);
}
