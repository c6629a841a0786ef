// The real program on a pseudo-terminal: what a player sees for the keys
// typed, the terminal left as it was, the ways a read can fail, the signals
// that end a wait, and one whole game against its transcript.
#include "child_process.h"
#include "cp932.h"
#include "pty_session.h"
#include "recorded_game.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string FIRST_STATUS = "進み具合:0 残り時間:20時間 EXパワー:7\n"
                                 "次の難度9, 次のダイス:2d6\n"
                                 "z で作る x で力を入れる c でコーヒーを飲む\n";
const std::string EXIT_PROMPT = "\n\npress any key to exit.\n";

std::string repeated(const std::string &text, int times) {
    std::string result;
    for (int i = 0; i < times; i++) {
        result += text;
    }
    return result;
}

// The program has ended with status 0, having shown exactly `expected`
// (UTF-8 with line feeds, as the terminal shows it) and restored the modes.
void expect_clean_exit(pty_session &session, const struct termios &before,
                       const std::string &expected) {
    int status = 0;
    ASSERT_TRUE(session.wait_for_exit(&status)) << "still running; shown so far:\n"
                                                << session.output();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(session.output(), as_terminal_shows(expected));
    struct termios after = {};
    ASSERT_TRUE(session.terminal_modes(&after));
    EXPECT_EQ(modes_difference(before, after), "");
}

TEST(TerminalGame, QuitAtTheFirstStatus) {
    const struct termios before = starting_modes();
    pty_session session;
    ASSERT_TRUE(session.start(before));
    ASSERT_TRUE(session.type_keys({"Q", "k"}));
    expect_clean_exit(session, before, FIRST_STATUS + EXIT_PROMPT);
}

// Page Down is 0 and then 81, the code of Q: the 0 shows the status again,
// the 81 quits.
TEST(TerminalGame, PageDownQuitsAfterOneMoreStatus) {
    const struct termios before = starting_modes();
    pty_session session;
    ASSERT_TRUE(session.start(before));
    ASSERT_TRUE(session.type_keys({"\x1b[6~", "k"}));
    expect_clean_exit(session, before, repeated(FIRST_STATUS, 2) + EXIT_PROMPT);
}

// Keys typed faster than the game asks for them are all kept, in order.
TEST(TerminalGame, KeysTypedAheadAreAllRead) {
    const struct termios before = starting_modes();
    pty_session session;
    ASSERT_TRUE(session.start(before));
    ASSERT_TRUE(session.wait_until_waiting_for_key());
    ASSERT_TRUE(session.type("aaaQk"));
    expect_clean_exit(session, before, repeated(FIRST_STATUS, 4) + EXIT_PROMPT);
}

// Enter, Backspace, Ctrl+C, Ctrl+S, Ctrl+Z and a lone Esc are keys like any
// other: each shows the status again and none stops or suspends the game.
TEST(TerminalGame, ControlKeysAreKeys) {
    const struct termios before = starting_modes();
    pty_session session;
    ASSERT_TRUE(session.start(before));
    ASSERT_TRUE(
        session.type_keys({"\r", "\x7f", "\x03", "\x13", "\x11", "\x1a", "\x1b", "Q", "k"}));
    expect_clean_exit(session, before, repeated(FIRST_STATUS, 8) + EXIT_PROMPT);
}

// An Alt+Q or an unknown sequence ending in z is one key press, not a quit
// or a roll.
TEST(TerminalGame, UnknownSequencesAreNoCommand) {
    const struct termios before = starting_modes();
    pty_session session;
    ASSERT_TRUE(session.start(before));
    ASSERT_TRUE(session.type_keys({"\x1bQ", "\x1b[z", "\x1bOz", "Q", "k"}));
    expect_clean_exit(session, before, repeated(FIRST_STATUS, 4) + EXIT_PROMPT);
}

// The bytes a terminal sends for a key of that code, one code each.
std::string key_bytes(int code) {
    return code == 8 ? std::string("\x7f") : std::string(1, static_cast<char>(code));
}

// One whole game with the clock held at the transcript's seed: every status,
// roll, message and the verdict, key by key.
TEST(TerminalGame, WholeGameMatchesItsTranscript) {
    if (!faketime_installed()) {
        GTEST_SKIP() << "libfaketime is not installed";
    }
    const recorded_game game = read_recorded_game(RECORDED_GAMES_DIR "/120-and-above.txt");
    ASSERT_FALSE(game.keys.empty());
    ASSERT_LT(game.seed, 86400u);
    char clock[32];
    snprintf(clock, sizeof clock, "1970-01-01 %02u:%02u:%02u", game.seed / 3600,
             game.seed / 60 % 60, game.seed % 60);
    session_options options;
    options.environment = faked_clock(clock);
    std::vector<std::string> keys; // the last one answers the exit prompt
    for (int code : game.keys) {
        ASSERT_TRUE(code >= 0 && code < 128 && code != 27) << code;
        keys.push_back(key_bytes(code));
    }
    const struct termios before = starting_modes();
    pty_session session;
    ASSERT_TRUE(session.start(before, options));
    ASSERT_TRUE(session.type_keys(keys)) << "shown so far:\n" << session.output();
    expect_clean_exit(session, before, game.output);
}

std::string to_cp932(const std::string &text) {
    std::string out(text.size(), '\0');
    out.resize(static_cast<size_t>(cp932_from_utf8(text.data(), static_cast<int>(text.size()),
                                                   &out[0], static_cast<int>(out.size()))));
    return out;
}

// Under a Shift_JIS locale the terminal receives code page 932 bytes. The
// locale is built for the test into a directory of its own.
TEST(TerminalGame, ShiftJisLocaleGetsCodePage932) {
    const std::string localedef = LOCALEDEF_PROGRAM;
    char directory_template[] = "/tmp/tsukuru-locale-XXXXXX";
    if (localedef.empty() || mkdtemp(directory_template) == nullptr) {
        GTEST_SKIP() << "localedef is not available";
    }
    const std::string directory = directory_template;
    const std::string command = localedef + " -f SHIFT_JIS -i ja_JP --no-warnings=ascii " +
                                directory + "/ja_JP.SJIS >/dev/null 2>&1";
    (void)system(command.c_str());
    struct stat found = {};
    if (stat((directory + "/ja_JP.SJIS/LC_CTYPE").c_str(), &found) != 0) {
        std::filesystem::remove_all(directory);
        GTEST_SKIP() << "no Shift_JIS locale could be built (locales package missing?)";
    }
    session_options options;
    options.environment = {"LOCPATH=" + directory, "LC_ALL=ja_JP.SJIS"};
    const struct termios before = starting_modes();
    {
        pty_session session;
        ASSERT_TRUE(session.start(before, options));
        ASSERT_TRUE(session.type_keys({"Q", "k"}));
        expect_clean_exit(session, before, to_cp932(FIRST_STATUS) + EXIT_PROMPT);
    }
    std::filesystem::remove_all(directory);
}

// A locale asked for but not installed here still names the character set
// its user's terminal expects; only a Shift_JIS one gets code page 932.
TEST(TerminalGame, UninstalledLocaleNamesTheCharacterSet) {
    const struct {
        std::vector<std::string> environment;
        bool cp932;
    } cases[] = {
        {{"LOCPATH=/nonexistent", "LC_ALL=ja_JP.SJIS"}, true},
        {{"LOCPATH=/nonexistent", "LC_ALL=", "LC_CTYPE=ja_JP.Shift_JIS@x", "LANG=C.UTF-8"}, true},
        {{"LOCPATH=/nonexistent", "LC_ALL=", "LANG=ja_JP.cp932"}, true},
        {{"LOCPATH=/nonexistent", "LC_ALL=ja_JP.UTF-8"}, false},
        {{"LOCPATH=/nonexistent", "LC_ALL=ja_JP.eucJP"}, false},
        {{"LOCPATH=/nonexistent", "LC_ALL=ja_JP"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.environment[1] + " " + (c.environment.size() > 2 ? c.environment[2] : ""));
        session_options options;
        options.environment = c.environment;
        const struct termios before = starting_modes();
        pty_session session;
        ASSERT_TRUE(session.start(before, options));
        ASSERT_TRUE(session.type_keys({"Q", "k"}));
        expect_clean_exit(session, before,
                          (c.cp932 ? to_cp932(FIRST_STATUS) : FIRST_STATUS) + EXIT_PROMPT);
    }
}

// No controlling terminal: one line naming the cause, status 1, and the
// status lines shown before still flushed to the redirected output.
TEST(TerminalFailure, NoControllingTerminalEndsWithStatus1) {
    const detached_run run = run_without_terminal();
    ASSERT_TRUE(run.finished) << "did not end; stderr: " << run.err;
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
    EXPECT_EQ(run.err, "tsukuru: cannot read a key: no controlling terminal "
                       "(/dev/tty: No such device or address)\n");
    EXPECT_EQ(run.out, FIRST_STATUS);
}

// The terminal goes away during a wait (its hang-up signal ignored): the
// read fails with a message and status 1 instead of looping.
TEST(TerminalFailure, HangUpEndsWithStatus1) {
    session_options options;
    options.ignored_signal = SIGHUP;
    options.stderr_to_pipe = true;
    pty_session session;
    ASSERT_TRUE(session.start(starting_modes(), options));
    ASSERT_TRUE(session.wait_until_waiting_for_key());
    session.hang_up();
    int status = 0;
    ASSERT_TRUE(session.wait_for_exit(&status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    const std::string message = session.read_stderr();
#if defined(__linux__)
    EXPECT_EQ(message, "tsukuru: cannot read a key: the terminal hung up "
                       "(read /dev/tty: Input/output error)\n");
#else
    EXPECT_EQ(message.rfind("tsukuru: cannot read a key: ", 0), 0u) << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
#endif
}

class TerminalSignal : public ::testing::TestWithParam<int> {};

// A signal from outside during a wait: the modes come back, then the
// process ends by that very signal.
TEST_P(TerminalSignal, EndsTheProcessWithModesRestored) {
    const struct termios before = starting_modes();
    pty_session session;
    ASSERT_TRUE(session.start(before));
    ASSERT_TRUE(session.wait_until_waiting_for_key());
    ASSERT_EQ(kill(session.pid(), GetParam()), 0);
    int status = 0;
    ASSERT_TRUE(session.wait_for_exit(&status));
    EXPECT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), GetParam());
    struct termios after = {};
    ASSERT_TRUE(session.terminal_modes(&after));
    EXPECT_EQ(modes_difference(before, after), "");
}

std::string signal_name(const ::testing::TestParamInfo<int> &info) {
    switch (info.param) {
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    case SIGINT:
        return "SIGINT";
    default:
        return "SIGQUIT";
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalSignal,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT), signal_name);

// A signal the parent set to be ignored stays ignored: the game goes on.
TEST(TerminalSignalIgnored, IgnoredTerminationSignalStaysIgnored) {
    session_options options;
    options.ignored_signal = SIGTERM;
    const struct termios before = starting_modes();
    pty_session session;
    ASSERT_TRUE(session.start(before, options));
    ASSERT_TRUE(session.wait_until_waiting_for_key());
    ASSERT_EQ(kill(session.pid(), SIGTERM), 0);
    ASSERT_TRUE(session.type_keys({"Q", "k"}));
    expect_clean_exit(session, before, FIRST_STATUS + EXIT_PROMPT);
}

} // namespace
