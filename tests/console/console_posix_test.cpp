// The console's output and clock in a real process: buffering when
// redirected, the flush at exit, a text too long for the format buffer, an
// output that cannot be written, and the calendar time at the edges of a
// 32-bit count of seconds.
#include "case_name.h"
#include "child_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

struct probe_run {
    bool finished;
    int status;
    std::string out;
    std::string err;
};

// Runs the probe with standard output into a pipe (or onto the file at
// output_path) and standard error into a pipe; killed after 15 s.
probe_run run_probe(const char *what, const std::vector<std::string> &additions = {},
                    const char *output_path = nullptr) {
    probe_run run = {false, 0, "", ""};
    std::vector<std::string> environment = child_environment(additions);
    std::vector<char *> envp = environment_pointers(environment);
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0) {
        return run;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        const int output = output_path != nullptr ? open(output_path, O_WRONLY) : out[1];
        dup2(output, STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        for (int fd : {out[0], out[1], err[0], err[1]}) {
            close(fd);
        }
        char name[] = "console_probe";
        char *argv[] = {name, const_cast<char *>(what), nullptr};
        execve(CONSOLE_PROBE, argv, envp.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    const long deadline = monotonic_ms() + 15000;
    run.finished =
        read_to_end(out[0], &run.out, deadline) && read_to_end(err[0], &run.err, deadline);
    close(out[0]);
    close(err[0]);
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

// Output that cannot be written ends the program with status 1 and one line,
// whether the fault shows at the flush of the exit or at a full block.
struct unwritable_case {
    const char *name;
    const char *probe; // what the probe program does
};

void PrintTo(const unwritable_case &c, std::ostream *os) {
    *os << c.name;
}

class UnwritableOutput : public ::testing::TestWithParam<unwritable_case> {};

TEST_P(UnwritableOutput, EndsWithStatus1) {
    const probe_run run = run_probe(GetParam().probe, {}, "/dev/full");
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
    EXPECT_EQ(run.err, "tsukuru: cannot write the output "
                       "(write standard output: No space left on device)\n");
}

INSTANTIATE_TEST_SUITE_P(ConsoleOutput, UnwritableOutput,
                         ::testing::Values(unwritable_case{"print_then_exit", "print-then-exit"},
                                           unwritable_case{"print_then_vanish",
                                                           "print-then-vanish"}),
                         case_name());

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
    if (!faketime_installed()) {
        GTEST_SKIP() << "libfaketime is not installed";
    }
    const probe_run run = run_probe("time", faked_clock(GetParam().faked_time));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.out, std::to_string(GetParam().expected) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Edges, CalendarTime, ::testing::ValuesIn(CLOCK_CASES), case_name());

} // namespace
