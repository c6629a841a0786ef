// Stops and continues of the game on a pseudo-terminal: continues that come
// right after stops.
#include "child_process.h"
#include "game_screen.h"
#include "pty_session.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>

#include <fstream>
#include <string>

namespace {

// The state letter of a process in /proc: 'T' when stopped.
char process_state(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(file, stat);
    const size_t name_end = stat.rfind(')');
    return name_end != std::string::npos && name_end + 2 < stat.size() ? stat[name_end + 2] : '?';
}

// Spins, for gaps shorter than a sleep can be.
void spin_us(long microseconds) {
    struct timespec start = {};
    struct timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    do {
        clock_gettime(CLOCK_MONOTONIC, &now);
    } while ((now.tv_sec - start.tv_sec) * 1000000L + (now.tv_nsec - start.tv_nsec) / 1000 <
             microseconds);
}

// A continue cancels a stop that has not been taken yet: stops and
// continues up to half a millisecond apart never leave the game stopped.
TEST(TerminalSuspension, ContinueRightAfterAStopLeavesTheGameRunning) {
    const struct termios before = starting_modes();
    pty_session session;
    ASSERT_TRUE(session.start(before));
    ASSERT_TRUE(session.wait_until_waiting_for_key());
    for (int i = 0; i < 200; i++) {
        ASSERT_EQ(kill(session.pid(), SIGTSTP), 0);
        spin_us(i * 37 % 500);
        ASSERT_EQ(kill(session.pid(), SIGCONT), 0);
        sleep_ms(5);
        ASSERT_NE(process_state(session.pid()), 'T') << "left stopped after pair " << i;
    }
    sleep_ms(50);
    ASSERT_NE(process_state(session.pid()), 'T') << "left stopped";
    ASSERT_TRUE(session.type_keys({"Q", "k"}));
    expect_clean_exit(session, before, model_screen({'Q', 'k'}));
}

} // namespace
