// The known-answer cases of answer_cases.h: what each case draws, and its text.
#include "answer_cases.h"

#include "SFMT.h"
#include "sfmt.hpp"
#include "sfmt_random.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

namespace {

// Draws values from seeded generators, turns them into text and compares them with a recorded
// file. Each row of answer_cases joins a name to a function that sets up a fresh generator from a
// seed and a skip, draws count values and appends their text to out; the macros build such
// functions for single calls, bulk calls and distributions. check_answers reads the file block by
// block, finds the row and start that a header names, runs it and collects the failures, so an
// empty result means that no check failed. The names and the text format are thus part of the
// file's format: changing either needs a new recording.
std::string text(std::uint64_t value) {
    return std::to_string(value);
}
std::string text(std::int64_t value) {
    return std::to_string(value);
}
std::string text(std::uint32_t value) {
    return std::to_string(value);
}
std::string text(int value) {
    return std::to_string(value);
}
std::string text(bool value) {
    return value ? "1" : "0";
}
// Hexadecimal keeps each bit of the number, where std::to_string would round to six decimals and
// hide small differences.
std::string text(double value) {
    return hex_real(value);
}
// A float widens to double without loss, so the text still tells neighbouring floats apart.
std::string text(float value) {
    return hex_real(value);
}

// Returned by value, so each case owns its generator and no case depends on the draws of another.
sfmt_generator start(std::uint32_t seed, std::uint32_t skip) {
    sfmt_generator g;
    sfmt_generator_seed(&g, seed);
    sfmt_generator_advance(&g, skip);
    return g;
}

// Single calls of a C function.
template <typename Draw>
void singles(std::uint32_t seed, std::uint32_t skip, std::size_t count,
             std::vector<std::string> &out, Draw draw) {
    // One generator serves all the calls. If one call took more or fewer outputs than when
    // recorded, the values after it would shift too.
    sfmt_generator g = start(seed, skip);
    for (std::size_t n = 0; n < count; n++) {
        out.push_back(text(draw(&g)));
    }
}

// The expression refers to the generator as g, the inner lambda's parameter. Neither lambda
// captures anything, so it can't use seed, skip or count. Commas are fine inside the call's
// parentheses, but a bare one would split the macro argument.
#define SINGLE(label, expression)                                                                  \
    {                                                                                              \
        label, [](std::uint32_t seed, std::uint32_t skip, std::size_t count,                       \
                  std::vector<std::string> &out) {                                                 \
            singles(seed, skip, count, out, [](sfmt_generator *g) { return expression; });         \
        }                                                                                          \
    }

// One bulk call of count values.
template <typename Value, typename Fill>
void bulk(std::uint32_t seed, std::uint32_t skip, std::size_t count, std::vector<std::string> &out,
          Fill fill) {
    // The whole count goes into one call, so this covers the bulk path and not a loop of single
    // draws. Value has to be named by the caller, as it can't be deduced from fill.
    sfmt_generator g = start(seed, skip);
    std::vector<Value> values(count);
    fill(&g, values.data(), count);
    for (const Value &v : values) {
        out.push_back(text(v));
    }
}

// The call sees g, values and n, the names of the inner lambda's parameters. The type sets both
// the buffer's element and the text overload that prints it.
#define BULK(label, type, call)                                                                    \
    {                                                                                              \
        label, [](std::uint32_t seed, std::uint32_t skip, std::size_t count,                       \
                  std::vector<std::string> &out) {                                                 \
            bulk<type>(seed, skip, count, out,                                                     \
                       [](sfmt_generator *g, type *values, std::size_t n) { call; });              \
        }                                                                                          \
    }

void c_shuffle(std::uint32_t seed, std::uint32_t skip, std::size_t count,
               std::vector<std::string> &out) {
    // The generator runs on from deck to deck, while each deck is put back in order before its
    // shuffle. With a count of 100 the first deck gives 52 values and the second its first 48.
    sfmt_generator g = start(seed, skip);
    // Kept apart from out, which may already hold text, so that size() counts this case's values
    // alone.
    std::vector<std::string> values;
    while (values.size() < count) {
        int deck[52];
        for (int n = 0; n < 52; n++) {
            deck[n] = n;
        }
        sfmt_generator_shuffle(&g, deck, 52, sizeof deck[0]);
        for (int n = 0; n < 52 && values.size() < count; n++) {
            values.push_back(text(deck[n]));
        }
    }
    out.insert(out.end(), values.begin(), values.end());
}

// A C++ distribution over a standard engine.
template <typename Engine, typename Distribution>
void standard(std::uint32_t seed, std::uint32_t skip, std::size_t count,
              std::vector<std::string> &out, Distribution d) {
    // The distribution d also lives through all the draws, so anything it keeps from one draw to
    // the next shows in the values. Its result type picks the text overload: bernoulli gives "1"
    // or "0".
    Engine e(seed);
    e.discard(skip);
    for (std::size_t n = 0; n < count; n++) {
        out.push_back(text(d(e)));
    }
}

// The distribution is built anew inside the lambda each time the case runs, so no state passes
// from one start to the next.
#define OVER(label, engine, distribution)                                                          \
    {                                                                                              \
        label, [](std::uint32_t seed, std::uint32_t skip, std::size_t count,                       \
                  std::vector<std::string> &out) {                                                 \
            standard<engine>(seed, skip, count, out, distribution);                                \
        }                                                                                          \
    }

template <typename Engine>
void standard_shuffle(std::uint32_t seed, std::uint32_t skip, std::size_t count,
                      std::vector<std::string> &out) {
    // The same dealing as in c_shuffle, but through sfmt::shuffle and a standard engine. A partly
    // used last deck is cut at count.
    Engine e(seed);
    e.discard(skip);
    std::vector<std::string> values;
    while (values.size() < count) {
        int deck[52];
        for (int n = 0; n < 52; n++) {
            deck[n] = n;
        }
        sfmt::shuffle(deck, deck + 52, e);
        for (int n = 0; n < 52 && values.size() < count; n++) {
            values.push_back(text(deck[n]));
        }
    }
    out.insert(out.end(), values.begin(), values.end());
}

// The lowest value can't be written as one literal: the minus sign is applied to
// 9223372036854775808, which does not fit the type.
constexpr std::int64_t INT64_LOWEST = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t INT64_HIGHEST = std::numeric_limits<std::int64_t>::max();

} // namespace

// Splits an IEEE double into sign, exponent and fraction and writes them exactly, without the C
// library's formatting. 10.5 is 1.3125 times 2 to the 3rd, so its biased exponent is 1026 and its
// fraction 5/16, which gives "0x1.5p+3". Negative zero keeps its sign as "-0x0p+0".
std::string hex_real(double value) {
    std::uint64_t bits;
    // Copying the bytes is the defined way to read the bits; a cast pointer would break the
    // aliasing rules.
    std::memcpy(&bits, &value, sizeof bits);
    std::string s = bits >> 63 != 0 ? "-" : "";
    const int biased = static_cast<int>(bits >> 52 & 0x7ff);
    std::uint64_t fraction = bits & 0x000fffffffffffffULL;
    // All exponent bits set means infinity or NaN. The sign is kept, but a NaN's other bits are
    // not shown.
    if (biased == 0x7ff) {
        return s + (fraction != 0 ? "nan" : "inf");
    }
    int exponent = biased - 1023;
    s += biased == 0 ? "0x0" : "0x1";
    // Subnormal numbers have a leading 0 and the exponent -1022, not the -1023 that the
    // subtraction gives. Zero is written with exponent 0.
    if (biased == 0) {
        exponent = fraction == 0 ? 0 : -1022;
    }
    // Needed for more than the point: with a fraction of 0 the loop that strips zeros would not
    // end.
    if (fraction != 0) {
        s += '.';
        // 52 fraction bits make 13 hex digits. Each trailing zero removed lowers the count, while
        // leading zeros stay counted and are printed: 1.00390625 ends with fraction 1 and 2
        // digits, giving "0x1.01p+0".
        int digits = 13;
        while (fraction % 16 == 0) {
            fraction /= 16;
            digits--;
        }
        static const char hex[] = "0123456789abcdef";
        for (int d = digits - 1; d >= 0; d--) {
            s += hex[fraction >> (4 * d) & 15];
        }
    }
    s += 'p';
    s += exponent < 0 ? '-' : '+';
    s += std::to_string(exponent < 0 ? -exponent : exponent);
    return s;
}

// Seed and skip of each start. After skipping 623, std::mt19937 has one output left of its first
// block of 624, so the draws run into the next block.
const answer_start answer_starts[] = {{1, 0}, {20261220, 1}, {4294967295U, 623}};
const std::size_t answer_start_count = sizeof answer_starts / sizeof answer_starts[0];

// The file is matched by name, so the order of rows is free, but a name must be unique because the
// first match is taken.
const answer_case answer_cases[] = {
    SINGLE("below32 0", sfmt_generator_below32(g, 0)),
    SINGLE("below32 6", sfmt_generator_below32(g, 6)),
    SINGLE("below32 1000", sfmt_generator_below32(g, 1000)),
    SINGLE("below32 2147483649", sfmt_generator_below32(g, 2147483649U)),
    SINGLE("below32 4294967295", sfmt_generator_below32(g, 4294967295U)),
    SINGLE("below64 0", sfmt_generator_below64(g, 0)),
    SINGLE("below64 6", sfmt_generator_below64(g, 6)),
    SINGLE("below64 4294967297", sfmt_generator_below64(g, 4294967297ULL)),
    SINGLE("below64 9223372036854775809", sfmt_generator_below64(g, 9223372036854775809ULL)),
    SINGLE("below64 18446744073709551615", sfmt_generator_below64(g, 18446744073709551615ULL)),
    SINGLE("between 1 6", sfmt_generator_between(g, 1, 6)),
    SINGLE("between 6 1", sfmt_generator_between(g, 6, 1)),
    SINGLE("between -1000000 1000000", sfmt_generator_between(g, -1000000, 1000000)),
    SINGLE("between -2147483648 2147483647",
           sfmt_generator_between(g, -2147483647 - 1, 2147483647)),
    SINGLE("between -1099511627776 1099511627776",
           sfmt_generator_between(g, -1099511627776LL, 1099511627776LL)),
    SINGLE("between min max", sfmt_generator_between(g, INT64_LOWEST, INT64_HIGHEST)),
    SINGLE("next_double", sfmt_generator_next_double(g)),
    SINGLE("normal", sfmt_generator_normal(g)),
    SINGLE("exponential", sfmt_generator_exponential(g)),
    {"shuffle 52", c_shuffle},
    BULK("generate32", std::uint32_t, sfmt_generator_generate32(g, values, n)),
    BULK("generate64", std::uint64_t, sfmt_generator_generate64(g, values, n)),
    BULK("fill_below32 6", std::uint32_t, sfmt_generator_fill_below32(g, values, n, 6)),
    BULK("fill_below32 2147483649", std::uint32_t,
         sfmt_generator_fill_below32(g, values, n, 2147483649U)),
    BULK("fill_double", double, sfmt_generator_fill_double(g, values, n)),
    BULK("fill_normal", double, sfmt_generator_fill_normal(g, values, n)),
    BULK("fill_exponential", double, sfmt_generator_fill_exponential(g, values, n)),
    OVER("mt19937 uniform_int<int> 1 6", std::mt19937, sfmt::uniform_int_distribution<int>(1, 6)),
    OVER("mt19937 uniform_int<int64_t> min max", std::mt19937,
         sfmt::uniform_int_distribution<std::int64_t>(INT64_LOWEST, INT64_HIGHEST)),
    OVER("mt19937 uniform_real<double> -1 3", std::mt19937,
         sfmt::uniform_real_distribution<double>(-1, 3)),
    OVER("mt19937 uniform_real<float> 0 1", std::mt19937,
         sfmt::uniform_real_distribution<float>(0, 1)),
    OVER("mt19937 normal<double> 10 2", std::mt19937, sfmt::normal_distribution<double>(10, 2)),
    OVER("mt19937 normal<float> 0 1", std::mt19937, sfmt::normal_distribution<float>()),
    OVER("mt19937 exponential<double> 0.5", std::mt19937,
         sfmt::exponential_distribution<double>(0.5)),
    OVER("mt19937 bernoulli 0.3", std::mt19937, sfmt::bernoulli_distribution(0.3)),
    {"mt19937 shuffle 52", standard_shuffle<std::mt19937>},
    OVER("mt19937_64 uniform_int<int> 1 6", std::mt19937_64,
         sfmt::uniform_int_distribution<int>(1, 6)),
    OVER("mt19937_64 uniform_int<uint64_t> 0 max", std::mt19937_64,
         sfmt::uniform_int_distribution<std::uint64_t>()),
    OVER("mt19937_64 uniform_real<double> 0 1", std::mt19937_64,
         sfmt::uniform_real_distribution<double>()),
    OVER("mt19937_64 normal<double> 0 1", std::mt19937_64, sfmt::normal_distribution<double>()),
    OVER("mt19937_64 exponential<double> 1", std::mt19937_64,
         sfmt::exponential_distribution<double>()),
    {"mt19937_64 shuffle 52", standard_shuffle<std::mt19937_64>},
};
const std::size_t answer_case_count = sizeof answer_cases / sizeof answer_cases[0];

std::vector<std::string> check_answers(const char *path) {
    std::vector<std::string> failures;
    std::ifstream in(path);
    if (!in) {
        failures.push_back(std::string("cannot open ") + path);
        return failures;
    }
    // The file: for each case and start a line "NAME | seed S skip K", then
    // its values, eight a line.
    std::string line;
    std::vector<std::string> expected;
    std::string header;
    // Counts the blocks that named a known case and start, whether or not their values agree.
    std::size_t checked = 0;
    // Checks the block read so far, which is header and expected, both captured by reference.
    // Before the first header there is nothing to check.
    auto compare = [&]() {
        if (header.empty()) {
            return;
        }
        for (std::size_t c = 0; c < answer_case_count; c++) {
            for (std::size_t s = 0; s < answer_start_count; s++) {
                // This name hides the function start within the loop.
                const answer_start &start = answer_starts[s];
                if (header != std::string(answer_cases[c].name) + " | seed " +
                                  std::to_string(start.seed) + " skip " +
                                  std::to_string(start.skip)) {
                    continue;
                }
                std::vector<std::string> actual;
                // Asks for as many values as were recorded, so a short block is still compared and
                // both lists have the same length below.
                answer_cases[c].values(start.seed, start.skip, expected.size(), actual);
                checked++;
                for (std::size_t n = 0; n < expected.size(); n++) {
                    if (actual[n] != expected[n]) {
                        // Only the first difference of a block is reported, since one shifted draw
                        // can change all the values after it.
                        failures.push_back(header + ": value " + std::to_string(n) + " is " +
                                           actual[n] + ", recorded " + expected[n]);
                        return;
                    }
                }
                // Reached when the values agree, so that a block cut short in the file does not
                // pass.
                if (expected.size() != ANSWER_VALUES) {
                    failures.push_back(header + ": " + std::to_string(expected.size()) +
                                       " values recorded");
                }
                return;
            }
        }
        failures.push_back("no such case: " + header);
    };
    while (std::getline(in, line)) {
        // getline removes just the newline. With CRLF line ends the '\r' would stay on the header,
        // and no case would match it.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line.find(" | ") != std::string::npos) {
            // A new header ends the block before it, so compare must run before header and
            // expected are replaced.
            compare();
            header = line;
            expected.clear();
            continue;
        }
        std::istringstream fields(line);
        std::string value;
        while (fields >> value) {
            expected.push_back(value);
        }
    }
    // No header follows the last block, so it is checked here.
    compare();
    // Without this an empty or shortened file would report nothing. 42 cases with 3 starts each
    // make 126 blocks.
    if (checked != answer_case_count * answer_start_count) {
        failures.push_back("the file holds " + std::to_string(checked) + " of the " +
                           std::to_string(answer_case_count * answer_start_count) +
                           " cases and starts");
    }
    return failures;
}
