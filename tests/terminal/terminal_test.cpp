// The real program on a pseudo-terminal: what a player sees for the keys
// typed (against a model of the game without rolls), a paste that arrives
// while the game prints, the terminal left as it was, the ways the program
// ends (a failed read, a full disk, a signal), a stop and a continue, and
// one whole game against its transcript.
#include "case_name.h"
#include "child_process.h"
#include "cp932.h"
#include "game_screen.h"
#include "key_codes.h"
#include "pty_session.h"
#include "recorded_game.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Builds a Shift_JIS locale into a new directory and returns its path, or
// "" when it cannot be built (no localedef or no locale sources).
std::string build_shift_jis_locale() {
    const std::string localedef = LOCALEDEF_PROGRAM;
    char directory_template[] = "/tmp/tsukuru-locale-XXXXXX";
    if (localedef.empty() || mkdtemp(directory_template) == nullptr) {
        return "";
    }
    const std::string directory = directory_template;
    const std::string command = localedef + " -f SHIFT_JIS -i ja_JP --no-warnings=ascii " +
                                directory + "/ja_JP.SJIS >/dev/null 2>&1";
    // localedef exits nonzero for mere warnings while still writing the
    // locale, so its status only tells whether a shell ran at all: the
    // locale's own file decides.
    const bool ran = system(command.c_str()) != -1;
    struct stat found = {};
    if (!ran || stat((directory + "/ja_JP.SJIS/LC_CTYPE").c_str(), &found) != 0) {
        std::filesystem::remove_all(directory);
        return "";
    }
    return directory;
}

struct typing_case {
    const char *name;
    std::vector<std::string> keys; // typed one at a time, each when the game waits
    std::vector<int> codes;        // the codes the game reads for them
    bool shift_jis = false;        // under a Shift_JIS locale: code page 932 both ways
    int byte_gap_ms = 0;           // the bytes of each key this far apart
    bool at_once = false;          // all keys typed at once instead
    bool frozen_clock = false;     // both clocks standing still
};

void PrintTo(const typing_case &c, std::ostream *out) {
    *out << c.name;
}

const std::string OVER_LONG = "\x1b[" + std::string(100, '1') + ";5Q";

const typing_case TYPING[] = {
    {"quit_at_the_first_status", {"Q", "k"}, {'Q', 'k'}},
    // Page Down is 0 and then 81, the code of Q: the 0 shows the status
    // again, the 81 quits.
    {"page_down_quits_after_one_more_status", {"\x1b[6~", "k"}, {KEY_EXTENDED, PC_PAGE_DOWN, 'k'}},
    {"keys_typed_ahead_are_all_read",
     {"a", "a", "a", "Q", "k"},
     {'a', 'a', 'a', 'Q', 'k'},
     false,
     0,
     true},
    // Keys of the terminal's line discipline are keys like any other: none
    // stops, suspends, freezes or edits anything.
    {"control_keys_are_keys",
     {"\r", "\x7f", "\x03", "\x1c", "\x1a", "\x13", "\x11", "\x15", "\x17", "\x16", "\x04", "\x0f",
      "\x12", "\x1b", "Q", "k"},
     {KEY_ENTER, KEY_BACKSPACE, KEY_CTRL_C, 28, 26, 19, 17, 21, 23, 22, 4, 15, 18, KEY_ESCAPE, 'Q',
      'k'}},
    {"unknown_sequences_are_no_command",
     {"\x1bQ", "\x1b[z", "\x1bOz", "Q", "k"},
     {KEY_UNKNOWN, KEY_UNKNOWN, KEY_UNKNOWN, 'Q', 'k'}},
    {"terminal_reports_are_one_key_each",
     {"\x1b[M Qz", "\x1b[<0;81;26M", "\x1b]11;rgb:0000/0000/0000\x1b\\", "\x1bP1$r0m\x1b\\",
      OVER_LONG, "Q", "k"},
     {KEY_UNKNOWN, KEY_UNKNOWN, KEY_UNKNOWN, KEY_UNKNOWN, KEY_UNKNOWN, 'Q', 'k'}},
    // ｑ passes one wait, not three; ゲ is no command.
    {"utf8_characters_are_one_key_each",
     {"c", "ｑ", "ゲ", "x", "Q", "k"},
     {'c', 0xEF, 0xE3, 'x', 'Q', 'k'}},
    // ゲ is 83 51 in code page 932, and 51 the code of Q.
    {"cp932_characters_are_one_key_each",
     {"c", "\x82\x91", "\x83\x51", "Q", "k"},
     {'c', 0x82, 0x83, 'Q', 'k'},
     true},
    // F2 as ESC O Q over a slow link.
    {"slow_function_key_is_not_its_letter",
     {"\x1bOQ", "Q", "k"},
     {KEY_EXTENDED, PC_F1 + 1, 'Q', 'k'},
     false,
     60},
    {"unfinished_sequence_is_one_key", {"\x1b[1;", "Q", "k"}, {KEY_UNKNOWN, 'Q', 'k'}},
    // The wait after Esc ends by the wait's own timer, so that a clock that
    // does not move neither holds it nor joins the next key to the Esc.
    {"lone_escape_with_a_frozen_clock",
     {"\x1b", "\x1b[1;", "Q", "k"},
     {KEY_ESCAPE, KEY_UNKNOWN, 'Q', 'k'},
     false,
     0,
     false,
     true},
    // SOS, PM and APC strings, and a mouse report with UTF-8 coordinates
    // (mode 1005): each is one key press, none of the letters inside acts.
    {"terminal_strings_are_one_key_each",
     {"\x1bXzQ\x1b\\", "\x1b^zxcQ\x1b\\", "\x1b_Gi=1;OK\x1b\\", "\x1b[M \xd0\x90\xd0\x91", "Q",
      "k"},
     {KEY_UNKNOWN, KEY_UNKNOWN, KEY_UNKNOWN, KEY_UNKNOWN, 'Q', 'k'}},
    // ゲ (83 51) over a link slower than the wait for an escape sequence's
    // rest: still one key, never its trail byte's Q.
    {"slow_cp932_character_is_one_key",
     {"c", "\x83\x51", "Q", "k"},
     {'c', 0x83, 'Q', 'k'},
     true,
     700},
};

class TerminalTyping : public ::testing::TestWithParam<typing_case> {
  protected:
    // The Shift_JIS locale, built at the first case that needs it.
    static const std::string &shift_jis_locale() {
        if (!locale_tried_) {
            locale_tried_ = true;
            locale_directory_ = build_shift_jis_locale();
        }
        return locale_directory_;
    }

    static void TearDownTestSuite() {
        if (!locale_directory_.empty()) {
            std::filesystem::remove_all(locale_directory_);
        }
    }

  private:
    static bool locale_tried_;
    static std::string locale_directory_;
};

bool TerminalTyping::locale_tried_ = false;
std::string TerminalTyping::locale_directory_;

TEST_P(TerminalTyping, ShowsWhatTheGameShowsForTheKeys) {
    const typing_case &c = GetParam();
    session_options options;
    if (c.shift_jis) {
        const std::string &directory = shift_jis_locale();
        if (directory.empty()) {
            GTEST_SKIP() << "no Shift_JIS locale could be built (locales package missing?)";
        }
        options.environment = {"LOCPATH=" + directory, "LC_ALL=ja_JP.SJIS"};
    }
    if (c.frozen_clock) {
        if (!faketime_installed()) {
            GTEST_SKIP() << "libfaketime is not installed";
        }
        options.environment = faked_clock("2026-12-21 07:00:00", true);
    }
    const struct termios before = starting_modes();
    pty_session session;
    ASSERT_TRUE(session.start(before, options));
    if (c.at_once) {
        std::string all;
        for (const std::string &key : c.keys) {
            all += key;
        }
        ASSERT_TRUE(session.wait_until_waiting_for_key());
        ASSERT_TRUE(session.type(all));
    } else {
        ASSERT_TRUE(session.type_keys(c.keys, c.byte_gap_ms)) << session.output();
    }
    const std::string screen = model_screen(c.codes);
    expect_clean_exit(session, before, c.shift_jis ? to_cp932(screen) : screen);
}

INSTANTIATE_TEST_SUITE_P(Keys, TerminalTyping, ::testing::ValuesIn(TYPING), case_name());

// A few thousand keys pasted at once, arriving while the game prints, with
// every key of the line discipline mixed in: each is one key, none is
// echoed, edited, taken as a signal or as flow control.
std::string pasted_keys(std::vector<int> *codes) {
    static const char POOL[] = "abqZXC5 x\x03\x1c\x1a\x13\x11\x7f\x15\x17\x16\x04\x0f\x12\r\n\t";
    std::string keys;
    unsigned state = 12345;
    int coffees = 0;
    for (int i = 0; i < 2500; i++) {
        state = state * 1103515245U + 12345U;
        char key = POOL[(state >> 16) % (sizeof POOL - 1)];
        if ((state >> 8) % 97 == 0 && coffees < 15) {
            key = 'c';
            coffees++;
        }
        keys += key;
        codes->push_back(key == '\x7f' ? KEY_BACKSPACE : key);
    }
    keys += "Qk";
    codes->insert(codes->end(), {'Q', 'k'});
    return keys;
}

TEST(TerminalPaste, EveryKeyIsAKeyAndNothingIsEchoed) {
    std::vector<int> codes;
    const std::string keys = pasted_keys(&codes);
    const struct termios before = starting_modes();
    pty_session session;
    ASSERT_TRUE(session.start(before));
    ASSERT_TRUE(session.wait_until_waiting_for_key());
    ASSERT_TRUE(session.paste(keys));
    expect_clean_exit(session, before, model_screen(codes));
}

// One whole game with the clock held at the transcript's seed: every status,
// roll, message and the verdict, key by key.
TEST(TerminalGame, WholeGameMatchesItsTranscript) {
    if (!faketime_installed()) {
        GTEST_SKIP() << "libfaketime is not installed";
    }
    const recorded_game game = read_recorded_game(RECORDED_GAMES_DIR "/120-and-above.txt");
    ASSERT_FALSE(game.keys.empty());
    // The last key answers the exit prompt.
    const struct termios before = starting_modes();
    pty_session session;
    ASSERT_NO_FATAL_FAILURE(replay_recorded_game(session, before, {}, game.seed, game.keys));
    expect_clean_exit(session, before, game.output);
}

// A locale asked for but not installed here still names the character set
// its user's terminal expects; only a Shift_JIS one gets code page 932.
struct locale_case {
    const char *name;
    std::vector<std::string> environment;
    bool cp932;
};

void PrintTo(const locale_case &c, std::ostream *os) {
    *os << c.name;
}

class TerminalLocale : public ::testing::TestWithParam<locale_case> {};

TEST_P(TerminalLocale, UninstalledLocaleNamesTheCharacterSet) {
    const locale_case &c = GetParam();
    const std::string screen = model_screen({'Q', 'k'});
    session_options options;
    options.environment = c.environment;
    const struct termios before = starting_modes();
    pty_session session;
    ASSERT_TRUE(session.start(before, options));
    ASSERT_TRUE(session.type_keys({"Q", "k"}));
    expect_clean_exit(session, before, c.cp932 ? to_cp932(screen) : screen);
}

const locale_case UNINSTALLED_LOCALES[] = {
    {"sjis", {"LOCPATH=/nonexistent", "LC_ALL=ja_JP.SJIS"}, true},
    {"shift_jis_ctype_with_a_modifier",
     {"LOCPATH=/nonexistent", "LC_ALL=", "LC_CTYPE=ja_JP.Shift_JIS@x", "LANG=C.UTF-8"},
     true},
    {"cp932_lang", {"LOCPATH=/nonexistent", "LC_ALL=", "LANG=ja_JP.cp932"}, true},
    {"shift_jisx0213", {"LOCPATH=/nonexistent", "LC_ALL=ja_JP.SHIFT_JISX0213"}, true},
    {"solaris_pck", {"LOCPATH=/nonexistent", "LC_ALL=ja_JP.PCK"}, true},
    {"utf8", {"LOCPATH=/nonexistent", "LC_ALL=ja_JP.UTF-8"}, false},
    {"euc_jp", {"LOCPATH=/nonexistent", "LC_ALL=ja_JP.eucJP"}, false},
    {"no_character_set", {"LOCPATH=/nonexistent", "LC_ALL=ja_JP"}, false},
};

INSTANTIATE_TEST_SUITE_P(Locales, TerminalLocale, ::testing::ValuesIn(UNINSTALLED_LOCALES),
                         case_name());

// No controlling terminal: one line naming the cause, status 1, and the
// status lines shown before still flushed to the redirected output.
TEST(TerminalFailure, NoControllingTerminalEndsWithStatus1) {
    const detached_run run = run_without_terminal();
    ASSERT_TRUE(run.finished) << "did not end; stderr: " << run.err;
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
    EXPECT_EQ(run.err, "tsukuru: cannot read a key: no controlling terminal "
                       "(/dev/tty: No such device or address)\n");
    EXPECT_EQ(run.out, model_screen({}));
}

// The key read fails, and the flush of what was shown before fails too:
// still the one line of the first failure.
TEST(TerminalFailure, NoControllingTerminalWithAFullDiskSaysOneLine) {
    const detached_run run = run_without_terminal(WAIT_MS, {}, "/dev/full");
    ASSERT_TRUE(run.finished) << "did not end; stderr: " << run.err;
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
    EXPECT_EQ(run.err, "tsukuru: cannot read a key: no controlling terminal "
                       "(/dev/tty: No such device or address)\n");
}

struct failure_case {
    const char *name;
    bool hang_up;        // the terminal goes away during a wait, its signal ignored
    const char *output;  // standard output to this file instead
    std::string typed;   // else these keys are typed at the first wait
    std::string message; // the start of the one line on standard error
};

void PrintTo(const failure_case &c, std::ostream *out) {
    *out << c.name;
}

const failure_case FAILURES[] = {
    {"hang_up", true, nullptr, "",
     "tsukuru: cannot read a key: the terminal hung up (read /dev/tty"},
    // The output fills its first block of 512 bytes in mid-game...
    {"full_disk_in_mid_game", false, "/dev/full", std::string(20, 'a') + "Qk",
     "tsukuru: cannot write the output (write standard output: No space left on device)\n"},
    // ...or is flushed at the exit.
    {"full_disk_at_the_exit", false, "/dev/full", "Qk",
     "tsukuru: cannot write the output (write standard output: No space left on device)\n"},
};

class TerminalFailureCases : public ::testing::TestWithParam<failure_case> {};

// A read or a write that cannot go on: one line on standard error, status
// 1, and the terminal as it was, instead of a loop or a game played blind.
TEST_P(TerminalFailureCases, EndsWithStatus1AndTheModesRestored) {
    const failure_case &c = GetParam();
    session_options options;
    options.ignored_signal = c.hang_up ? SIGHUP : 0;
    options.stderr_to_pipe = true;
    options.output_path = c.output;
    const struct termios before = starting_modes();
    pty_session session;
    ASSERT_TRUE(session.start(before, options));
    ASSERT_NO_FATAL_FAILURE(expect_failure_exit(session, c.hang_up, c.typed));
    const std::string message = session.read_stderr();
    EXPECT_EQ(message.substr(0, c.message.size()), c.message) << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
    if (!c.hang_up) {
        EXPECT_EQ(session.output(), "") << "nothing echoed";
        struct termios after = {};
        ASSERT_TRUE(session.terminal_modes(&after));
        EXPECT_EQ(modes_difference(before, after), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminalFailureCases, ::testing::ValuesIn(FAILURES), case_name());

struct signal_case {
    const char *name;
    int number;
};

void PrintTo(const signal_case &c, std::ostream *out) {
    *out << c.name;
}

// Signals whose default action ends the process: the four a terminal sends,
// and a sample of the others (a plain one, a broken pipe, a timer, one
// whose default dumps core, a real-time one).
const signal_case ENDING_SIGNALS[] = {
    {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP},   {"SIGINT", SIGINT},
    {"SIGQUIT", SIGQUIT}, {"SIGUSR1", SIGUSR1}, {"SIGPIPE", SIGPIPE},
    {"SIGALRM", SIGALRM}, {"SIGXCPU", SIGXCPU}, {"SIGRTMIN", SIGRTMIN},
};

class TerminalSignal : public ::testing::TestWithParam<signal_case> {};

// A signal from outside during a wait: the modes come back, then the
// process ends by that very signal.
TEST_P(TerminalSignal, EndsTheProcessWithModesRestored) {
    const struct termios before = starting_modes();
    pty_session session;
    ASSERT_TRUE(session.start(before));
    ASSERT_TRUE(session.wait_until_waiting_for_key());
    ASSERT_EQ(kill(session.pid(), GetParam().number), 0);
    int status = 0;
    ASSERT_TRUE(session.wait_for_exit(&status));
    EXPECT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), GetParam().number);
    struct termios after = {};
    ASSERT_TRUE(session.terminal_modes(&after));
    EXPECT_EQ(modes_difference(before, after), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalSignal, ::testing::ValuesIn(ENDING_SIGNALS), case_name());

// The same while the game is busy printing a paste's answers.
TEST(TerminalSignalWhilePrinting, EndsTheProcessWithModesRestored) {
    const struct termios before = starting_modes();
    pty_session session;
    ASSERT_TRUE(session.start(before));
    ASSERT_TRUE(session.wait_until_waiting_for_key());
    ASSERT_TRUE(session.paste(std::string(2000, 'a')));
    ASSERT_EQ(kill(session.pid(), SIGTERM), 0);
    int status = 0;
    ASSERT_TRUE(session.wait_for_exit(&status));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    struct termios after = {};
    ASSERT_TRUE(session.terminal_modes(&after));
    EXPECT_EQ(modes_difference(before, after), "");
}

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
    expect_clean_exit(session, before, model_screen({'Q', 'k'}));
}

const signal_case STOP_SIGNALS[] = {
    {"SIGTSTP", SIGTSTP},
    {"SIGTTIN", SIGTTIN},
    {"SIGTTOU", SIGTTOU},
};

class TerminalStop : public ::testing::TestWithParam<signal_case> {};

// A stop in mid-wait, with keys just typed: while stopped the terminal has
// its modes back; continued, the game takes the key-reading mode again and
// goes on with every key, none of them echoed.
TEST_P(TerminalStop, RestoresTheModesAndGoesOnWhenContinued) {
    const struct termios before = starting_modes();
    pty_session session;
    ASSERT_TRUE(session.start(before));
    ASSERT_TRUE(session.wait_until_waiting_for_key());
    ASSERT_TRUE(session.type("aaaa"));
    ASSERT_EQ(kill(session.pid(), GetParam().number), 0);
    int status = 0;
    ASSERT_TRUE(session.wait_for_stop(&status)) << "status " << status;
    struct termios stopped = {};
    ASSERT_TRUE(session.terminal_modes(&stopped));
    EXPECT_EQ(modes_difference(before, stopped), "");
    ASSERT_EQ(kill(session.pid(), SIGCONT), 0);
    ASSERT_TRUE(session.type_keys({"Q", "k"}));
    expect_clean_exit(session, before, model_screen({'a', 'a', 'a', 'a', 'Q', 'k'}));
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalStop, ::testing::ValuesIn(STOP_SIGNALS), case_name());

// A foreground job, as a shell runs one, whose parent left SIGCONT ignored:
// the stop is the system's own there, and the continue that ends it must
// still be seen, else the game would take it for a stop that did nothing
// and stop itself again.
TEST(TerminalStopInAJob, ContinueIgnoredFromTheStartStillContinues) {
    if (access("/proc/self/stat", R_OK) != 0) {
        GTEST_SKIP() << "a job's stop shows only in /proc/PID/stat, which this system lacks";
    }
    session_options options;
    options.in_a_job = true;
    options.ignored_signal = SIGCONT;
    const struct termios before = starting_modes();
    pty_session session;
    ASSERT_TRUE(session.start(before, options));
    ASSERT_TRUE(session.wait_until_waiting_for_key());
    ASSERT_EQ(kill(session.pid(), SIGTSTP), 0);
    int status = 0;
    ASSERT_TRUE(session.wait_for_stop(&status));
    ASSERT_EQ(kill(session.pid(), SIGCONT), 0);
    ASSERT_TRUE(session.type_keys({"Q", "k"})) << "stopped again";
    expect_clean_exit(session, before, model_screen({'Q', 'k'}));
}

} // namespace
