// How the game takes its terminal and gives it back, on a pseudo-terminal:
// before its first output, with standard output closed or many descriptors
// open at the start, when the failure's line cannot be written, and at the
// generator's assertion stop.
#include "case_name.h"
#include "game_screen.h"
#include "key_codes.h"
#include "pty_session.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

// The terminal's output is suspended from the start, so the game cannot get
// its first screen out: keys typed meanwhile must already meet the
// key-reading mode, neither echoed nor taken as a signal (Ctrl+C).
TEST(TerminalStart, KeysTypedBeforeTheFirstScreenAreKeys) {
    session_options options;
    options.output_suspended = true;
    const struct termios before = starting_modes();
    pty_session session;
    ASSERT_TRUE(session.start(before, options));
    ASSERT_TRUE(session.wait_for_key_mode()) << "the terminal is not taken before the output";
    EXPECT_EQ(session.output(), "");
    ASSERT_TRUE(session.type("x\x03Q"));
    ASSERT_TRUE(session.resume_output());
    ASSERT_TRUE(session.type_keys({"k"})) << session.output();
    expect_clean_exit(session, before, model_screen({'x', KEY_CTRL_C, 'Q', 'k'}));
}

// `tsukuru >&-`: the terminal must not become standard output; the game
// plays unseen and ends as output that cannot be written does.
TEST(TerminalStart, ClosedStandardOutputIsAnOutputFailure) {
    session_options options;
    options.close_stdout = true;
    options.stderr_to_pipe = true;
    const struct termios before = starting_modes();
    pty_session session;
    ASSERT_TRUE(session.start(before, options));
    ASSERT_TRUE(session.wait_until_waiting_for_key());
    ASSERT_TRUE(session.type("Qk"));
    int status = 0;
    ASSERT_TRUE(session.wait_for_exit(&status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    EXPECT_EQ(session.read_stderr(),
              "tsukuru: cannot write the output (write standard output: Bad file descriptor)\n");
    EXPECT_EQ(session.output(), "") << "nothing on the terminal";
    struct termios after = {};
    ASSERT_TRUE(session.terminal_modes(&after));
    EXPECT_EQ(modes_difference(before, after), "");
}

struct unheard_case {
    const char *name;
    bool hang_up;       // the terminal goes away during a wait, its signal ignored
    const char *output; // else standard output to this file, and "Qk" typed
};

void PrintTo(const unheard_case &c, std::ostream *out) {
    *out << c.name;
}

const unheard_case UNHEARD[] = {
    {"read_fails", true, nullptr},
    {"output_fails", false, "/dev/full"},
};

class TerminalFailureUnheard : public ::testing::TestWithParam<unheard_case> {};

// The failure's line cannot be written either (standard error a pipe
// without a reader): the status is still 1, not death by SIGPIPE.
TEST_P(TerminalFailureUnheard, StillEndsWithStatus1) {
    const unheard_case &c = GetParam();
    session_options options;
    options.ignored_signal = c.hang_up ? SIGHUP : 0;
    options.stderr_without_reader = true;
    options.output_path = c.output;
    pty_session session;
    ASSERT_TRUE(session.start(starting_modes(), options));
    ASSERT_TRUE(session.wait_until_waiting_for_key());
    if (c.hang_up) {
        session.hang_up();
    } else {
        ASSERT_TRUE(session.type("Qk"));
    }
    int status = 0;
    ASSERT_TRUE(session.wait_for_exit(&status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminalFailureUnheard, ::testing::ValuesIn(UNHEARD), case_name());

// The generator's assertion stop ends the process at once, without exit
// routines; the console's hook gives the terminal its modes back first.
TEST(TerminalEnd, AssertionStopRestoresTheModes) {
    session_options options;
    options.program = CONSOLE_PROBE;
    options.arguments = {"stop-after-a-key"};
    options.stderr_to_pipe = true;
    const struct termios before = starting_modes();
    pty_session session;
    ASSERT_TRUE(session.start(before, options));
    ASSERT_TRUE(session.type_keys({"k"}));
    int status = 0;
    ASSERT_TRUE(session.wait_for_exit(&status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "status " << status;
    EXPECT_EQ(session.read_stderr().find("\r\nAssertion failed: initialized, file SFMT"), 0u);
    struct termios after = {};
    ASSERT_TRUE(session.terminal_modes(&after));
    EXPECT_EQ(modes_difference(before, after), "");
}

// Descriptors beyond what select can wait on (FD_SETSIZE, 1024): the
// terminal and the wake-up pipe are opened above them.
TEST(TerminalStart, ManyOpenDescriptorsDoNotKeepTheGameFromStarting) {
    constexpr int OPEN = 1100;
    struct rlimit limit = {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < OPEN + 16) {
        GTEST_SKIP() << "the hard limit of open files is " << limit.rlim_max;
    }
    session_options options;
    options.open_descriptors = OPEN;
    const struct termios before = starting_modes();
    pty_session session;
    ASSERT_TRUE(session.start(before, options));
    ASSERT_TRUE(session.type_keys({"Q", "k"})) << session.output();
    expect_clean_exit(session, before, model_screen({'Q', 'k'}));
}

} // namespace
