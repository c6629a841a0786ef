// Every precondition stop, in the order the operations test them: the exact
// report on standard error, exit status 3, and output still buffered in
// stdout is lost. Each case runs in a fresh process (the "threadsafe" death
// test style re-executes this binary; under an emulator the child is forked
// from a parent that draws nothing), so the generator starts unseeded.
// The checks hold in every build type: the stop does not depend on NDEBUG.
#include "SFMT.h"
#include "inline_draws.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <tuple>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

uint32_t words[1300];
uint64_t values[700];

// The operations that can stop, through one of the ways a program reaches
// them: the process-wide calls, the process-wide inline draws compiled as C,
// or a generator value.
struct generator_api {
    const char *name;
    void (*seed)(uint32_t seed);
    uint32_t (*next32)();
    uint64_t (*next64)();
    void (*fill32)(uint32_t *array, int32_t size);
    void (*fill64)(uint64_t *array, int32_t size);
    double (*next_double)();
    float (*next_float)();
};

sfmt_generator value; // zero, so unseeded, like the process-wide one

const generator_api APIS[] = {
    {"calls", sfmt_seed, sfmt_next32, sfmt_next64, sfmt_fill32, sfmt_fill64, sfmt_next_double,
     sfmt_next_float},
    {"inline_from_c", sfmt_seed, inline_next32, inline_next64, sfmt_fill32, sfmt_fill64,
     inline_next_double, inline_next_float},
    {"value", [](uint32_t seed) { sfmt_generator_seed(&value, seed); },
     [] { return sfmt_generator_next32(&value); }, [] { return sfmt_generator_next64(&value); },
     [](uint32_t *array, int32_t size) { sfmt_generator_fill32(&value, array, size); },
     [](uint64_t *array, int32_t size) { sfmt_generator_fill64(&value, array, size); },
     [] { return sfmt_generator_next_double(&value); },
     [] { return sfmt_generator_next_float(&value); }},
};

// What a case does before the call that stops, and the call.
enum class operation { next32, next64, fill32, fill64, next_double, next_float };

struct stop_case {
    const char *name;
    bool seeded;    // seeded with 1 first
    int next32s;    // then this many 32-bit draws
    int next64s;    // and this many 64-bit draws
    operation call; // then the call that stops
    int32_t size;   // its size, for a fill
    const char *condition;
};

void PrintTo(const generator_api &g, std::ostream *os) {
    *os << g.name;
}

void PrintTo(const stop_case &c, std::ostream *os) {
    *os << c.name << " (\"" << c.condition << "\")";
}

void run(const stop_case &c, const generator_api &g) {
    if (c.seeded) {
        g.seed(1);
    }
    for (int n = 0; n < c.next32s; n++) {
        g.next32();
    }
    for (int n = 0; n < c.next64s; n++) {
        g.next64();
    }
    switch (c.call) {
    case operation::next32:
        g.next32();
        break;
    case operation::next64:
        g.next64();
        break;
    case operation::fill32:
        g.fill32(words, c.size);
        break;
    case operation::fill64:
        g.fill64(values, c.size);
        break;
    case operation::next_double:
        g.next_double();
        break;
    case operation::next_float:
        g.next_float();
        break;
    }
}

using op = operation;

// In the failure table's order: next32, next64 1-2, fill32 1-4, fill64 1-4;
// then the real numbers, which test only the first. A bad size on an
// unseeded or a partly read generator shows that the earlier test comes
// first; 623 draws leave an odd idx at the end of the block, where the test
// comes before any renewal.
// clang-format off
const stop_case CASES[] = {
    // name                                      seeded 32s 64s call        size  condition
    {"next32_unseeded",                          false, 0,   0, op::next32,      0, "initialized"},
    {"next64_unseeded",                          false, 0,   0, op::next64,      0, "initialized"},
    {"next64_after_one_next32",                  true,  1,   0, op::next64,      0, "idx % 2 == 0"},
    {"next64_after_623_next32",                  true,  623, 0, op::next64,      0, "idx % 2 == 0"},
    {"fill32_unseeded_with_a_bad_size",          false, 0,   0, op::fill32,    626, "initialized"},
    {"fill32_unseeded_with_a_small_size",        false, 0,   0, op::fill32,     -4, "initialized"},
    {"fill32_after_623_next32",                  true,  623, 0, op::fill32,    624, "idx == N32"},
    {"fill32_after_one_next32_with_a_bad_size",  true,  1,   0, op::fill32,    626, "idx == N32"},
    {"fill32_size_626",                          true,  0,   0, op::fill32,    626, "size % 4 == 0"},
    {"fill32_size_minus_3",                      true,  0,   0, op::fill32,     -3, "size % 4 == 0"},
    {"fill32_size_620",                          true,  0,   0, op::fill32,    620, "size >= N32"},
    {"fill32_size_0",                            true,  0,   0, op::fill32,      0, "size >= N32"},
    {"fill32_size_minus_4",                      true,  0,   0, op::fill32,     -4, "size >= N32"},
    {"fill64_unseeded_with_a_bad_size",          false, 0,   0, op::fill64,    313, "initialized"},
    {"fill64_unseeded_with_a_small_size",        false, 0,   0, op::fill64,     -2, "initialized"},
    {"fill64_after_623_next32",                  true,  623, 0, op::fill64,    312, "idx == N32"},
    {"fill64_after_one_next64_with_a_bad_size",  true,  0,   1, op::fill64,    313, "idx == N32"},
    {"fill64_size_313",                          true,  0,   0, op::fill64,    313, "size % 2 == 0"},
    {"fill64_size_minus_1",                      true,  0,   0, op::fill64,     -1, "size % 2 == 0"},
    {"fill64_size_310",                          true,  0,   0, op::fill64,    310, "size >= N64"},
    {"fill64_size_minus_2",                      true,  0,   0, op::fill64,     -2, "size >= N64"},
    {"next_double_unseeded",                     false, 0,   0, op::next_double, 0, "initialized"},
    {"next_float_unseeded",                      false, 0,   0, op::next_float,  0, "initialized"},
};
// clang-format on

#ifdef _WIN32
// GoogleTest reads the captured stream back in text mode there, which folds
// each CR LF into LF; tests/windows checks the raw bytes of a stopped program.
const std::string NEWLINE = "\n";
#else
const std::string NEWLINE = "\r\n";
#endif

// The whole of standard error must be the report for the condition, byte for
// byte; only the line number is left open, as one or more decimal digits.
class stop_report : public testing::MatcherInterface<const std::string &> {
  public:
    explicit stop_report(const std::string &condition)
        : head_(NEWLINE + "Assertion failed: " + condition + ", file SFMT, line "),
          tail_(NEWLINE + NEWLINE + "Abnormal program termination" + NEWLINE) {}

    bool MatchAndExplain(const std::string &text,
                         testing::MatchResultListener *listener) const override {
        *listener << "which is " << testing::PrintToString(text);
        if (text.size() <= head_.size() + tail_.size() ||
            text.compare(0, head_.size(), head_) != 0 ||
            text.compare(text.size() - tail_.size(), tail_.size(), tail_) != 0) {
            return false;
        }
        for (size_t n = head_.size(); n < text.size() - tail_.size(); n++) {
            if (!std::isdigit(static_cast<unsigned char>(text[n]))) {
                return false;
            }
        }
        return true;
    }

    void DescribeTo(std::ostream *os) const override {
        *os << "is exactly " << testing::PrintToString(head_) << " + digits + "
            << testing::PrintToString(tail_);
    }

  private:
    std::string head_;
    std::string tail_;
};

// Sends stdout to the captured stderr and leaves text in its buffer: if the
// stop flushed buffered output, that text would show up in the report.
void with_unflushed_output(const stop_case &c, const generator_api &g) {
    std::fflush(stdout);
    dup2(fileno(stderr), fileno(stdout));
    std::printf("buffered, never flushed");
    run(c, g);
}

class AssertionStop : public testing::TestWithParam<std::tuple<generator_api, stop_case>> {};

// Each case in a process of its own that has touched no generator: a
// re-executed child, or where the build says so a forked one.
#ifndef SFMT_DEATH_TEST_STYLE
#define SFMT_DEATH_TEST_STYLE "threadsafe"
#endif

TEST_P(AssertionStop, ReportsTheConditionAndExitsWithStatus3) {
    GTEST_FLAG_SET(death_test_style, SFMT_DEATH_TEST_STYLE);
    const generator_api &g = std::get<0>(GetParam());
    const stop_case &c = std::get<1>(GetParam());
    EXPECT_EXIT(with_unflushed_output(c, g), testing::ExitedWithCode(3),
                testing::Matcher<const std::string &>(new stop_report(c.condition)));
}

INSTANTIATE_TEST_SUITE_P(
    FailureTable, AssertionStop,
    testing::Combine(testing::ValuesIn(APIS), testing::ValuesIn(CASES)),
    [](const testing::TestParamInfo<std::tuple<generator_api, stop_case>> &info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

#ifndef _WIN32
// A standard error whose reader has gone: the report cannot be written, and
// the stop still ends the process with status 3 rather than by SIGPIPE.
TEST(AssertionStopWithoutAReader, StillExitsWithStatus3) {
    GTEST_FLAG_SET(death_test_style, SFMT_DEATH_TEST_STYLE);
    EXPECT_EXIT(
        {
            int ends[2];
            if (pipe(ends) != 0) {
                std::abort();
            }
            close(ends[0]);
            dup2(ends[1], STDERR_FILENO);
            sfmt_next32();
        },
        testing::ExitedWithCode(3), "");
}
#endif

} // namespace
