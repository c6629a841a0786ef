// The hook that the assertion stop calls before it writes: called first,
// once, also when it stops itself; not called once set back to none.
#include "SFMT.h"
#include "case_name.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

sfmt_generator unseeded; // zero, so unseeded

const char REPORT[] = "\r\nAssertion failed: initialized, file SFMT, line [0-9]+\r\n\r\n"
                      "Abnormal program termination\r\n";

void say_hook() {
    const ssize_t ignored = write(STDERR_FILENO, "hook", 4);
    (void)ignored;
}

// A hook that stops in turn: the stop it causes must not call it again.
void stop_in_hook() {
    say_hook();
    (void)sfmt_generator_next32(&unseeded);
}

struct hook_case {
    const char *name;
    void (*hook)();
    const char *report; // what standard error holds, as a regular expression
};

void PrintTo(const hook_case &c, std::ostream *out) {
    *out << c.name;
}

const std::string WITH_HOOK = std::string("^hook") + REPORT + "$";
const std::string WITHOUT_HOOK = std::string("^") + REPORT + "$";

const hook_case HOOKS[] = {
    {"called_before_the_report", say_hook, WITH_HOOK.c_str()},
    {"called_once_when_it_stops_itself", stop_in_hook, WITH_HOOK.c_str()},
    {"none", nullptr, WITHOUT_HOOK.c_str()},
};

class StopHook : public ::testing::TestWithParam<hook_case> {};

#ifndef SFMT_DEATH_TEST_STYLE
#define SFMT_DEATH_TEST_STYLE "threadsafe"
#endif

TEST_P(StopHook, RunsBeforeTheReport) {
    GTEST_FLAG_SET(death_test_style, SFMT_DEATH_TEST_STYLE);
    const hook_case &c = GetParam();
    EXPECT_EXIT(
        {
            sfmt_set_stop_hook(say_hook);
            sfmt_set_stop_hook(c.hook); // the last one set counts
            (void)sfmt_generator_next32(&unseeded);
        },
        ::testing::ExitedWithCode(3), c.report);
}

INSTANTIATE_TEST_SUITE_P(Hooks, StopHook, ::testing::ValuesIn(HOOKS), case_name());

} // namespace
