// The game on terminals narrower and wider than its lines: whole recorded
// games played at 40 and at 200 columns, their output laid out on a screen
// of that width as a terminal wraps it (a full-width character takes two
// columns and is never cut), and every line read back whole from the rows.
#include "case_name.h"
#include "child_process.h"
#include "game_screen.h"
#include "pty_session.h"
#include "recorded_game.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The widest line the game writes, in columns: the menu. A terminal at least
// this wide shows every line on one row.
constexpr int WIDEST_LINE_COLUMNS = 42;

// Columns a character takes on a terminal: two for the wide and full-width
// characters of East Asian scripts, one for the rest (the ambiguous ones
// such as the ellipsis and the horizontal bar included, as most terminals
// show them outside CJK fonts).
int columns_of(char32_t c) {
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
                      (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
                      (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
                      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                      (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                      (c >= 0xFFE0 && c <= 0xFFE6);
    return wide ? 2 : 1;
}

// The next UTF-8 character of text at *at, moving *at past it; a byte that
// starts no valid character is taken as one character of its own value.
char32_t next_character(const std::string &text, size_t *at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(*at);
    const int length = first < 0x80    ? 1
                       : first >= 0xF0 ? 4
                       : first >= 0xE0 ? 3
                       : first >= 0xC0 ? 2
                                       : 1;
    if (*at + static_cast<size_t>(length) > text.size()) {
        return byte((*at)++);
    }
    char32_t c = length == 1 ? first : first & (0x3F >> (length - 1));
    for (int i = 1; i < length; i++) {
        c = c << 6 | (byte(*at + static_cast<size_t>(i)) & 0x3F);
    }
    *at += static_cast<size_t>(length);
    return c;
}

int line_columns(const std::string &line) {
    int columns = 0;
    for (size_t at = 0; at < line.size();) {
        columns += columns_of(next_character(line, &at));
    }
    return columns;
}

struct screen_row {
    std::string text;
    int columns = 0;
    bool continued = false; // the line before it was wrapped into it
};

// The rows a terminal `width` columns wide shows for the output: LF goes to
// the next row, and a character that does not fit in what is left of a row
// starts the next one. What would overwrite a row or move the cursor (text
// after a CR, other control characters) is counted in *stray.
std::vector<screen_row> lay_out(const std::string &shown, int width, int *stray) {
    std::vector<screen_row> rows(1);
    bool returned = false; // a CR came since the last LF
    for (size_t at = 0; at < shown.size();) {
        const size_t start = at;
        const char32_t c = next_character(shown, &at);
        if (c == '\r') {
            returned = true;
            continue;
        }
        if (c == '\n') {
            rows.emplace_back();
            returned = false;
            continue;
        }
        if (returned || c < 0x20 || c == 0x7F) {
            ++*stray;
            continue;
        }
        const int columns = columns_of(c);
        if (rows.back().columns + columns > width) {
            rows.emplace_back();
            rows.back().continued = true;
        }
        rows.back().text.append(shown, start, at - start);
        rows.back().columns += columns;
    }
    return rows;
}

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

struct width_case {
    const char *name;
    const char *recording;
    unsigned short columns;
};

void PrintTo(const width_case &c, std::ostream *out) {
    *out << c.name;
}

const width_case WIDTHS[] = {
    {"below_100_at_40_columns", "below-100.txt", 40},
    {"from_100_to_119_at_40_columns", "100-to-119.txt", 40},
    {"120_and_above_at_40_columns", "120-and-above.txt", 40},
    {"below_100_at_200_columns", "below-100.txt", 200},
    {"from_100_to_119_at_200_columns", "100-to-119.txt", 200},
    {"120_and_above_at_200_columns", "120-and-above.txt", 200},
};

class ScreenWidth : public ::testing::TestWithParam<width_case> {};

TEST_P(ScreenWidth, EveryLineShowsWhole) {
    if (!faketime_installed()) {
        GTEST_SKIP() << "libfaketime is not installed";
    }
    const width_case &c = GetParam();
    const recorded_game game =
        read_recorded_game(std::string(RECORDED_GAMES_DIR "/") + c.recording);
    ASSERT_FALSE(game.keys.empty());
    session_options options;
    options.columns = c.columns;
    pty_session session;
    ASSERT_NO_FATAL_FAILURE(
        replay_recorded_game(session, starting_modes(), options, game.seed, game.keys));
    int status = 0;
    ASSERT_TRUE(session.wait_for_exit(&status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    // The width changes nothing the game writes...
    EXPECT_EQ(session.output(), as_terminal_shows(game.output));

    // ...and on the screen each line is its rows joined again, no row wider
    // than the terminal and no character cut.
    int stray = 0;
    const std::vector<screen_row> rows = lay_out(session.output(), c.columns, &stray);
    EXPECT_EQ(stray, 0);
    std::vector<std::string> rejoined;
    int widest = 0;
    bool wrapped = false;
    for (const screen_row &row : rows) {
        EXPECT_LE(row.columns, c.columns) << row.text;
        if (row.continued) {
            wrapped = true;
            rejoined.back() += row.text;
        } else {
            rejoined.push_back(row.text);
        }
        widest = std::max(widest, line_columns(rejoined.back()));
    }
    EXPECT_EQ(rejoined, lines_of(game.output));
    EXPECT_EQ(widest, WIDEST_LINE_COLUMNS);
    EXPECT_EQ(wrapped, c.columns < WIDEST_LINE_COLUMNS);
}

INSTANTIATE_TEST_SUITE_P(Games, ScreenWidth, ::testing::ValuesIn(WIDTHS), case_name());

} // namespace
