// Starts the Windows programs without a console, with standard output and
// standard error going to files, and checks the bytes they wrote and how they
// ended.
//
// The game is the build tree's, or the one that the environment variable
// TSUKURU_EXE names (such as the tsukuru.exe of an unpacked release archive).
#include "read_file.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <windows.h>

namespace {

std::string game_program() {
    const char *chosen = getenv("TSUKURU_EXE");
    return chosen != nullptr && chosen[0] != '\0' ? chosen : TSUKURU_EXE;
}

struct run_result {
    DWORD exit_status;
    std::string output; // standard output, byte for byte
    std::string errors; // standard error, byte for byte
};

HANDLE inheritable_file(const char *path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Runs program detached from any console (so a key read has nothing to
// read, also when the test itself runs in one), standard input from NUL.
run_result run_detached(const std::string &program, const std::string &name) {
    const std::string output_path = name + ".out";
    const std::string errors_path = name + ".err";
    HANDLE input = inheritable_file("NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE output = inheritable_file(output_path.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE errors = inheritable_file(errors_path.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    EXPECT_NE(output, INVALID_HANDLE_VALUE);
    EXPECT_NE(errors, INVALID_HANDLE_VALUE);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    PROCESS_INFORMATION process{};
    std::string command_line = "\"" + program + "\"";
    run_result result{~DWORD{0}, {}, {}};
    if (CreateProcessA(program.c_str(), &command_line[0], nullptr, nullptr, TRUE, DETACHED_PROCESS,
                       nullptr, nullptr, &startup, &process)) {
        if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
            GetExitCodeProcess(process.hProcess, &result.exit_status);
        } else {
            TerminateProcess(process.hProcess, 99);
            ADD_FAILURE() << program << " did not end within a minute";
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else {
        ADD_FAILURE() << "cannot start " << program << " (error " << GetLastError() << ")";
    }
    CloseHandle(input);
    CloseHandle(output);
    CloseHandle(errors);
    result.output = read_file(output_path);
    result.errors = read_file(errors_path);
    return result;
}

std::string from_hex(const char *hex) {
    std::string bytes;
    for (const char *digit = hex; digit[0] != '\0' && digit[1] != '\0'; digit += 2) {
        bytes += static_cast<char>(std::stoi(std::string(digit, 2), nullptr, 16));
    }
    return bytes;
}

// Without a console the first key read fails, so the game writes the first
// status and ends with status 1; redirected, the texts are their code page
// 932 bytes and each line ends in CR LF.
TEST(windows_program, first_status_to_a_file_then_exit_on_the_failed_key_read) {
    const run_result run = run_detached(game_program(), "first_status");

    // 進み具合:0 残り時間:20時間 EXパワー:7
    const std::string line1 = from_hex("906982dd8bef8d873a30208e6382e88e9e8ad43a32308e9e8ad4"
                                       "2045588370838f815b3a370d0a");
    // 次の難度9, 次のダイス:2d6
    const std::string line2 = from_hex("8e9f82cc93ef9378392c208e9f82cc835f834383583a3264360d0a");
    // z で作る x で力を入れる c でコーヒーを飲む
    const std::string line3 = from_hex("7a2082c58dec82e920782082c597cd82f093fc82ea82e9"
                                       "20632082c58352815b8371815b82f088f982de0d0a");
    EXPECT_EQ(run.output, line1 + line2 + line3);
    EXPECT_EQ(run.exit_status, 1U);
    // One line that says what went wrong, worded as on POSIX, and nothing else.
    const std::string reason = "tsukuru: cannot read a key: no console (CreateFileW CONIN$: error ";
    EXPECT_EQ(run.errors.substr(0, reason.size()), reason) << run.errors;
    ASSERT_FALSE(run.errors.empty());
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
}

// The report's CR LF pairs reach standard error as they are (a text-mode
// stream would double each CR), and nothing buffered is flushed.
TEST(windows_program, assertion_stop_writes_its_report_raw_and_ends_with_3) {
    const run_result run = run_detached(ASSERTION_STOP_CHILD_EXE, "assertion_stop");

    EXPECT_EQ(run.exit_status, 3U);
    EXPECT_EQ(run.output, "");
    const std::string head = "\r\nAssertion failed: initialized, file SFMT, line ";
    const std::string tail = "\r\n\r\nAbnormal program termination\r\n";
    ASSERT_GT(run.errors.size(), head.size() + tail.size()) << run.errors;
    EXPECT_EQ(run.errors.substr(0, head.size()), head);
    EXPECT_EQ(run.errors.substr(run.errors.size() - tail.size()), tail);
    const std::string line =
        run.errors.substr(head.size(), run.errors.size() - head.size() - tail.size());
    EXPECT_EQ(line.find_first_not_of("0123456789"), std::string::npos) << line;
}

} // namespace
