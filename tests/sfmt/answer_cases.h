// The known answers of the distributions: every C function of sfmt_random.h
// and every C++ distribution over std::mt19937 and std::mt19937_64, each from
// a few fixed seeds, as text. record_answers writes them to
// data/distribution-answers.txt once; the tests compare what the library
// gives today, on every path and platform and with every caller's flags.
#ifndef SFMT_ANSWER_CASES_H
#define SFMT_ANSWER_CASES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct answer_case {
    const char *name;
    // Appends count values, drawn from a generator seeded with seed and then
    // moved on by skip 32-bit outputs.
    void (*values)(std::uint32_t seed, std::uint32_t skip, std::size_t count,
                   std::vector<std::string> &out);
};

struct answer_start {
    std::uint32_t seed;
    std::uint32_t skip;
};

extern const answer_case answer_cases[];
extern const std::size_t answer_case_count;
extern const answer_start answer_starts[];
extern const std::size_t answer_start_count;
constexpr std::size_t ANSWER_VALUES = 1000;

// A double as a hexadecimal floating-point constant, as glibc's "%a" writes
// it ("0x1.8p+1", "-0x0p+0"), made here so that every C library writes the
// same text.
std::string hex_real(double value);

// Reads the file; returns the failures, one line each (none: all agree).
std::vector<std::string> check_answers(const char *path);

#endif
