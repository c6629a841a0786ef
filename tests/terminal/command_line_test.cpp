// The program's arguments: --help and --version answer and end at once, any
// other argument is refused with status 2, and none of them reads a key or
// changes the terminal, with or without one.
#include "case_name.h"
#include "pty_session.h"

#include <SFMT.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>
#include <vector>

namespace {

#define STRINGIFY_VALUE(x) #x
#define STRINGIFY(x) STRINGIFY_VALUE(x)

const std::string VERSION_TEXT = "tsukuru " TSUKURU_VERSION "\nsfmt library " STRINGIFY(
    SFMT_VERSION_MAJOR) "." STRINGIFY(SFMT_VERSION_MINOR) "." STRINGIFY(SFMT_VERSION_PATCH) "\n";

struct argument_case {
    const char *name;
    std::vector<std::string> arguments;
    int status;
    std::string out;                 // standard output exactly, or
    std::vector<std::string> within; // what standard output holds, when out is ""
    std::string err;                 // standard error exactly
};

void PrintTo(const argument_case &c, std::ostream *out) {
    *out << c.name;
}

// What a player needs from the help: the keys, the two ways a quit comes,
// the exit statuses and where to read on.
const std::vector<std::string> HELP_HOLDS = {
    "Usage: tsukuru [--help | --version]\n",
    "  z  make: roll the dice",
    "  x  put in effort",
    "  c  drink coffee",
    "  Q  quit at once",
    "Page Down quits too",
    "after a message, any key goes on",
    "Exit status: 0",
    "1 when a key cannot be read",
    "2 for a wrong argument",
    "man 6 tsukuru",
};

std::string refused(const std::string &shown) {
    return "tsukuru: unknown argument '" + shown + "' (try 'tsukuru --help')\n";
}

const argument_case ARGUMENTS[] = {
    {"help", {"--help"}, 0, "", HELP_HOLDS, ""},
    {"version", {"--version"}, 0, VERSION_TEXT, {}, ""},
    {"version_then_help", {"--version", "--help"}, 0, VERSION_TEXT, {}, ""},
    {"short_option", {"-h"}, 2, "", {}, refused("-h")},
    {"misspelt", {"--versions"}, 2, "", {}, refused("--versions")},
    {"lone_dashes", {"--"}, 2, "", {}, refused("--")},
    {"empty", {""}, 2, "", {}, refused("")},
    // Every argument is checked before any is acted on.
    {"help_then_unknown", {"--help", "extra"}, 2, "", {}, refused("extra")},
    // What would steer the terminal, or is not ASCII, is shown as bytes.
    {"escape_sequence", {"\x1b[2J\\"}, 2, "", {}, refused("\\x1B[2J\\x5C")},
    {"not_ascii", {"\xe4\xbd\x9c"}, 2, "", {}, refused("\\xE4\\xBD\\x9C")},
};

class ProgramArguments : public ::testing::TestWithParam<argument_case> {};

void expect_output(const argument_case &c, const std::string &out) {
    if (c.within.empty()) {
        EXPECT_EQ(out, c.out);
        return;
    }
    for (const std::string &part : c.within) {
        EXPECT_NE(out.find(part), std::string::npos) << "missing: " << part << "\nin:\n" << out;
    }
}

// Without a controlling terminal a key read would fail with status 1, so the
// answer shows that the terminal is never needed.
TEST_P(ProgramArguments, AnswersWithoutATerminal) {
    const argument_case &c = GetParam();
    const detached_run run = run_without_terminal(WAIT_MS, c.arguments);
    ASSERT_TRUE(run.finished) << "did not end; stderr: " << run.err;
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == c.status) << run.status;
    expect_output(c, run.out);
    EXPECT_EQ(run.err, c.err);
}

// On a terminal: the same answer, no key waited for, the modes untouched.
TEST_P(ProgramArguments, LeavesTheTerminalAlone) {
    const argument_case &c = GetParam();
    session_options options;
    options.arguments = c.arguments;
    options.stderr_to_pipe = true;
    const struct termios before = starting_modes();
    pty_session session;
    ASSERT_TRUE(session.start(before, options));
    int status = 0;
    ASSERT_TRUE(session.wait_for_exit(&status)) << "still running; shown:\n" << session.output();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << status;
    std::string out = session.output();
    // The terminal shows each line feed as CR LF.
    for (size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at)) {
        out.erase(at, 1);
    }
    expect_output(c, out);
    EXPECT_EQ(session.read_stderr(), c.err);
    struct termios after = {};
    ASSERT_TRUE(session.terminal_modes(&after));
    EXPECT_EQ(modes_difference(before, after), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramArguments, ::testing::ValuesIn(ARGUMENTS), case_name());

} // namespace
