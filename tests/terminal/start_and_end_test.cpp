// How the game takes its terminal and gives it back, on a pseudo-terminal:
// before its first output, with standard output closed or many descriptors
// open at the start, when the failure's line cannot be written, and at the
// generator's assertion stop.
#include "case_name.h"
#include "child_process.h"
#include "game_screen.h"
#include "key_codes.h"
#include "pty_session.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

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

// Keys typed before the program starts wait in the terminal's input queue;
// taking the key-reading mode must keep them. The echo is off from the
// start, so that what shows is the game's alone.
TEST(TerminalStart, KeysTypedBeforeTheProgramStartsAreKeys) {
    session_options options;
    options.typed_before_start = "Qk";
    struct termios before = starting_modes();
    before.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    pty_session session;
    ASSERT_TRUE(session.start(before, options));
    expect_clean_exit(session, before, model_screen({'Q', 'k'}));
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
    expect_failure_exit(session, c.hang_up, "Qk");
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminalFailureUnheard, ::testing::ValuesIn(UNHEARD), case_name());

// The process of another game started in the background, read from the
// file it was written to.
pid_t read_pid(const std::string &path) {
    std::ifstream file(path);
    long pid = 0;
    file >> pid;
    return static_cast<pid_t>(pid);
}

// Two games on one terminal in one process group: the first takes the
// key-reading mode, the second starts in it. The first ends while the
// second plays and gives the terminal its modes back; the second, ending
// later, must not put the first one's key-reading mode back over them.
TEST(TerminalStart, SecondGameOnTheTerminalLeavesTheModesAlone) {
    char pid_path[] = "/tmp/tsukuru-first-game-XXXXXX";
    const int pid_file = mkstemp(pid_path);
    ASSERT_GE(pid_file, 0);
    close(pid_file);
    // The shell waits until the first game holds the terminal, then becomes
    // the second game.
    session_options options;
    options.program = "/bin/sh";
    options.arguments = {"-c",
                         "\"$0\" & echo $! >\"$1\"\n"
                         "until stty -a | grep -q -- -icanon; do sleep 0.01; done\n"
                         "exec \"$0\"\n",
                         TSUKURU_PROGRAM, pid_path};
    const struct termios before = starting_modes();
    pty_session session;
    ASSERT_TRUE(session.start(before, options));
    ASSERT_TRUE(session.wait_until_waiting_for_key()) << session.output();
    const pid_t first = read_pid(pid_path);
    unlink(pid_path);
    ASSERT_GT(first, 0);
    ASSERT_EQ(kill(first, SIGTERM), 0);
    const long deadline = monotonic_ms() + WAIT_MS;
    struct termios modes = {};
    while (session.terminal_modes(&modes) && (modes.c_lflag & ICANON) == 0 &&
           monotonic_ms() < deadline) {
        sleep_ms(2);
    }
    ASSERT_NE(modes.c_lflag & ICANON, 0u) << "the first game did not give the modes back";
    // The second game reads in the modes the first one left: a line.
    ASSERT_TRUE(session.type("Q\r"));
    int status = 0;
    ASSERT_TRUE(session.wait_for_exit(&status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    struct termios after = {};
    ASSERT_TRUE(session.terminal_modes(&after));
    EXPECT_EQ(modes_difference(before, after), "");
}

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
