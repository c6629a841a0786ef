// The model of the game's screen and the check of a clean end; see
// game_screen.h.
#include "game_screen.h"

#include "child_process.h"
#include "cp932.h"
#include "key_codes.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/wait.h>

namespace {

// Builds the text expected from a game and holds the real program in a pseudo-terminal session
// against such text. model_screen works from key codes alone, while replay_recorded_game starts a
// session and types the codes, leaving the end for its caller to check, as expect_clean_exit does.
// A failed ASSERT returns only from the helper it stands in, so the calling test runs on unless it
// checks for that.
std::string format(const char *text, int a, int b = 0, int c = 0) {
    char line[256];
    snprintf(line, sizeof line, text, a, b, c);
    return line;
}

} // namespace

std::string model_screen(const std::vector<int> &codes) {
    int ex_power = 7;
    int power_ups = 0;
    int hours_left = 20;
    int dice = 2;
    size_t next = 0;
    // Uses up one code, whatever it is, but none past the end, so next never exceeds codes.size()
    // and the equality test in the loop is enough.
    const auto wait = [&] { next += next < codes.size() ? 1 : 0; };
    std::string shown;
    for (;;) {
        shown += format(TEXT_STATUS, 0, hours_left, ex_power) + format(TEXT_NEXT_ROLL, 9, dice, 6) +
                 TEXT_MENU;
        if (next == codes.size()) {
            return shown; // still waiting
        }
        const int code = codes[next++];
        EXPECT_NE(code, 'z') << "the model plays no roll";
        if (code == 'Q' || code == 'z') {
            break;
        }
        // Four x in a row leave dice at 5 and ex_power at 4: the fourth only shows the status
        // again.
        if (code == 'x' && ex_power > 0 && power_ups < 3) {
            dice++;
            power_ups++;
            ex_power--;
        }
        if (code == 'c') {
            shown += TEXT_COFFEE;
            wait();
            ex_power++;
            // With coffee alone this takes 40 codes, two for each cup; the ending's three waits
            // make it 43.
            if (--hours_left == 0) {
                shown += format(TEXT_FINAL_PROGRESS, 0);
                wait();
                shown += TEXT_RESULT_IS;
                wait();
                shown += TEXT_NOTHING_MADE;
                wait();
                break;
            }
        }
    }
    return shown + TEXT_EXIT_PROMPT;
}

std::string to_cp932(const std::string &text) {
    std::string out(text.size(), '\0');
    // The UTF-8 length is room enough, as a three-byte kanji becomes two bytes; the string then
    // shrinks to the count returned.
    out.resize(static_cast<size_t>(cp932_from_utf8(text.data(), static_cast<int>(text.size()),
                                                   &out[0], static_cast<int>(out.size()))));
    return out;
}

void expect_clean_exit(pty_session &session, const struct termios &before,
                       const std::string &expected) {
    int status = 0;
    ASSERT_TRUE(session.wait_for_exit(&status)) << "still running; shown so far:\n"
                                                << session.output();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // Compared only now because wait_for_exit also collects what was still unread when the program
    // ended.
    EXPECT_EQ(session.output(), as_terminal_shows(expected));
    struct termios after = {};
    ASSERT_TRUE(session.terminal_modes(&after));
    EXPECT_EQ(modes_difference(before, after), "");
}

void replay_recorded_game(pty_session &session, const struct termios &modes,
                          session_options options, uint32_t seed, const std::vector<int> &codes) {
    ASSERT_LT(seed, 86400u);
    char clock[32];
    // Seed 3661 gives 01:01:01.
    snprintf(clock, sizeof clock, "1970-01-01 %02u:%02u:%02u", seed / 3600, seed / 60 % 60,
             seed % 60);
    // Replaces any environment the caller put in options.
    options.environment = faked_clock(clock);
    std::vector<std::string> keys;
    for (int code : codes) {
        ASSERT_TRUE(code >= 0 && code < 128 && code != 27) << code;
        keys.push_back(code == KEY_BACKSPACE ? std::string("\x7f")
                                             : std::string(1, static_cast<char>(code)));
    }
    ASSERT_TRUE(session.start(modes, options));
    // Returns once the last key is typed, without waiting for its answer.
    ASSERT_TRUE(session.type_keys(keys)) << "shown so far:\n" << session.output();
}

void expect_failure_exit(pty_session &session, bool hang_up, const std::string &typed) {
    // Makes sure the failure meets the program in a key read, not during its start.
    ASSERT_TRUE(session.wait_until_waiting_for_key());
    if (hang_up) {
        session.hang_up();
    } else {
        ASSERT_TRUE(session.type(typed));
    }
    int status = 0;
    ASSERT_TRUE(session.wait_for_exit(&status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
}
