// Stops and continues of the game on a pseudo-terminal: a stop while the
// game's output is blocked, with keys typed ahead.
#include "child_process.h"
#include "game_screen.h"
#include "pty_session.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

namespace {

// The terminal stops taking the game's output (the test reads none of it)
// while keys are typed ahead until it takes no more: the game is blocked in
// a write with keys in its buffer and in the terminal. A stop then is taken
// there and then, with the modes back while stopped; continued, the game
// goes on with every key typed ahead, none lost to the suspension.
TEST(TerminalSuspension, StopWhileTheOutputIsBlockedKeepsEveryKeyTypedAhead) {
    const struct termios before = starting_modes();
    pty_session session;
    ASSERT_TRUE(session.start(before));
    ASSERT_TRUE(session.wait_until_waiting_for_key());
    const size_t typed = session.type_until_full('a');
    ASSERT_GT(typed, 0u);
    ASSERT_EQ(kill(session.pid(), SIGTSTP), 0);
    int status = 0;
    ASSERT_TRUE(session.wait_for_stop(&status, WAIT_MS, false)) << "the stop was not taken";
    struct termios stopped = {};
    ASSERT_TRUE(session.terminal_modes(&stopped));
    EXPECT_EQ(modes_difference(before, stopped), "");
    ASSERT_EQ(kill(session.pid(), SIGCONT), 0);
    ASSERT_TRUE(session.wait_until_waiting_for_key(4 * WAIT_MS));
    ASSERT_TRUE(session.type_keys({"Q", "k"}));
    std::vector<int> codes(typed, 'a');
    codes.insert(codes.end(), {'Q', 'k'});
    expect_clean_exit(session, before, model_screen(codes));
}

} // namespace
