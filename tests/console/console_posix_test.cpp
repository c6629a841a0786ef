// The console's output and clock in a real process: buffering when
// redirected, the flush at exit, a text too long for the format buffer, and
// the calendar time at the edges of a 32-bit count of seconds.
#include <gtest/gtest.h>

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char **environ;

namespace {

struct probe_run {
    bool finished;
    int status;
    std::string out;
};

long now_ms() {
    struct timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// Runs the probe with standard output into a pipe; killed after 15 s.
probe_run run_probe(const char *what, const std::vector<std::string> &additions = {}) {
    probe_run run = {false, 0, ""};
    // Each name once: the C library reads the first entry of a name, the
    // dynamic loader the last, so an inherited LD_PRELOAD (as under memcheck)
    // must not stand beside the one added here.
    std::vector<std::string> environment = additions;
    environment.push_back("LC_ALL=C.UTF-8");
    const auto named = [&environment](const std::string &entry) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        for (const std::string &present : environment) {
            if (present.compare(0, name.size(), name) == 0) {
                return true;
            }
        }
        return false;
    };
    for (char **entry = environ; *entry != nullptr; entry++) {
        if (!named(*entry)) {
            environment.push_back(*entry);
        }
    }
    std::vector<char *> envp;
    for (std::string &entry : environment) {
        envp.push_back(&entry[0]);
    }
    envp.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) {
        return run;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        char name[] = "console_probe";
        char *argv[] = {name, const_cast<char *>(what), nullptr};
        execve(CONSOLE_PROBE, argv, envp.data());
        _exit(127);
    }
    close(out[1]);
    const long deadline = now_ms() + 15000;
    for (;;) {
        struct pollfd ready = {out[0], POLLIN, 0};
        const long left = deadline - now_ms();
        if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) <= 0) {
            break;
        }
        char buffer[4096];
        const ssize_t count = read(out[0], buffer, sizeof buffer);
        if (count <= 0) {
            run.finished = true;
            break;
        }
        run.out.append(buffer, static_cast<size_t>(count));
    }
    close(out[0]);
    if (!run.finished) {
        kill(pid, SIGKILL);
    }
    waitpid(pid, &run.status, 0);
    return run;
}

TEST(ConsoleOutput, ExitFlushesAndGivesTheStatus) {
    const probe_run run = run_probe("print-then-exit");
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 7) << run.status;
    EXPECT_EQ(run.out, "abc 7\n");
}

// Redirected, the output goes out in whole blocks of 512 bytes: of 600
// bytes, an end without flushing leaves exactly the first block written.
TEST(ConsoleOutput, RedirectedOutputIsBufferedInBlocksOf512) {
    const probe_run run = run_probe("print-then-vanish");
    ASSERT_TRUE(run.finished);
    std::string first_block;
    for (int i = 0; i < 6; i++) {
        first_block += std::string(100, static_cast<char>('a' + i));
    }
    first_block.resize(512);
    EXPECT_EQ(run.out, first_block);
}

// A text beyond the format buffer is cut after its last whole character.
TEST(ConsoleOutput, TooLongTextEndsOnAWholeCharacter) {
    const probe_run run = run_probe("long-text");
    ASSERT_TRUE(run.finished);
    ASSERT_GT(run.out.size(), 4000u);
    ASSERT_LT(run.out.size(), 4096u);
    EXPECT_EQ(run.out.size() % 3, 1u);
    EXPECT_EQ(run.out.substr(run.out.size() - 3), "あ");
    EXPECT_EQ(run.out[0], 'a');
}

struct clock_case {
    const char *name;
    const char *faked_time; // UTC
    long long expected;
};

const clock_case CLOCK_CASES[] = {
    {"five_seconds_after_1970", "1970-01-01 00:00:05", 5},
    {"last_second_of_32_bits", "2038-01-19 03:14:07", 2147483647LL},
    {"first_second_beyond_32_bits", "2038-01-19 03:14:08", -1},
    {"year_2100", "2100-01-01 00:00:00", -1},
    {"before_1970", "1969-12-31 23:59:59", -1},
};

class CalendarTime : public ::testing::TestWithParam<clock_case> {};

TEST_P(CalendarTime, SecondsOrMinusOne) {
    const std::string faketime = FAKETIME_LIBRARY;
    if (faketime.empty() || access(faketime.c_str(), R_OK) != 0) {
        GTEST_SKIP() << "libfaketime is not installed";
    }
    const char *asan_options = getenv("ASAN_OPTIONS");
    const probe_run run = run_probe(
        "time", {"LD_PRELOAD=" + faketime, std::string("FAKETIME=") + GetParam().faked_time,
                 "TZ=UTC", "DONT_FAKE_MONOTONIC=1", "FAKETIME_DONT_FAKE_MONOTONIC=1",
                 std::string("ASAN_OPTIONS=") + (asan_options ? asan_options : "") +
                     ":verify_asan_link_order=0"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.out, std::to_string(GetParam().expected) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Edges, CalendarTime, ::testing::ValuesIn(CLOCK_CASES),
                         [](const ::testing::TestParamInfo<clock_case> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
