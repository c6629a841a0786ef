// The distributions' values against the known answers recorded in
// data/distribution-answers.txt: every C function from three starts (one of
// them at an odd position, one a word before the end of a block) and every
// C++ distribution over the standard's Mersenne Twisters, whose outputs the
// standard fixes. Run on every path, and in the cross builds on every
// platform.
#include "answer_cases.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(KnownAnswers, EveryFunctionGivesTheRecordedValues) {
    for (const std::string &failure : check_answers(SFMT_ANSWERS)) {
        ADD_FAILURE() << failure;
    }
}

TEST(KnownAnswers, RealsAreWrittenAsPrintfWritesThem) {
    struct case_ {
        double value;
        const char *text;
    };
    const case_ cases[] = {
        {1.0, "0x1p+0"},
        {-0.0, "-0x0p+0"},
        {0.0, "0x0p+0"},
        {3.0, "0x1.8p+1"},
        {0.1, "0x1.999999999999ap-4"},
        {std::ldexp(1.0, -1074), "0x0.0000000000001p-1022"},
        {-std::ldexp(1.0, 1023) * 1.5, "-0x1.8p+1023"},
    };
    for (const case_ &c : cases) {
        EXPECT_EQ(hex_real(c.value), c.text);
    }
}

} // namespace
