// How the game takes its terminal and gives it back, on a pseudo-terminal:
// with many descriptors open at the start.
#include "game_screen.h"
#include "pty_session.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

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
