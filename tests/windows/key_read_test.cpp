// The console layer on a real console: programs run in a pseudo console, and
// the test types into it the bytes a terminal sends, which the console turns
// into key events.
#include "case_name.h"
#include "read_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdio.h>
#include <string>
#include <windows.h>

namespace {

struct key_case {
    const char *name;
    const char *typed;             // what a terminal sends for the key
    const char *expected;          // the codes read
    bool wine_delivers;            // Wine's pseudo console drops or mangles some input
    const char *child_option = ""; // given to the child after its count and file
};

const key_case KEY_CASES[] = {
    {"letter", "a", "97", true},
    {"upper_case_q", "Q", "81", true},
    {"enter", "\r", "13", true},
    {"backspace", "\x7f", "8", true},
    {"tab", "\t", "9", true},
    {"escape", "\x1b", "27", true},
    {"cursor_up", "\x1b[A", "0 72", true},
    {"cursor_down", "\x1b[B", "0 80", true},
    {"cursor_left", "\x1b[D", "0 75", true},
    {"cursor_right", "\x1b[C", "0 77", true},
    {"home", "\x1b[H", "0 71", true},
    {"end", "\x1b[F", "0 79", true},
    {"page_up", "\x1b[5~", "0 73", true},
    {"page_down", "\x1b[6~", "0 81", true},
    {"insert", "\x1b[2~", "0 82", true},
    {"delete", "\x1b[3~", "0 83", true},
    {"f1", "\x1bOP", "0 59", true},
    {"f10", "\x1b[21~", "0 68", true},
    {"f11", "\x1b[23~", "0 133", true},
    {"f12", "\x1b[24~", "0 134", true},
    {"ctrl_up_as_up", "\x1b[1;5A", "0 72", true},
    {"keys_in_a_row", "z\x1b[6~x", "122 0 81 120", true},
    {"ctrl_c_is_a_key", "\x03", "3", false},
    // A character beyond ASCII is one code, the first of its code page 932
    // bytes, never a command's: あ is 82 A0, ｑ 82 91, ゲ 83 51 (51 is Q).
    {"hiragana_a_as_one_code", "\xe3\x81\x82", "130", false},
    // Given as key events, each followed by an a: nothing of the character is
    // left for the read after it.
    {"hiragana_a_given_as_a_key_event", "", "130 97", true, "inject=3042,61"},
    {"full_width_q_given_as_a_key_event", "", "130 97", true, "inject=FF51,61"},
    {"katakana_ge_given_as_a_key_event", "", "131 97", true, "inject=30B2,61"},
    {"emoji_given_as_surrogates", "", "63 97", true, "inject=D83D,DE00,61"},
    // An Alt code is its character alone: keypad 3 among its digits is not
    // Page Down, whose second code 81 would quit.
    {"alt_code_on_the_keypad", "", "113 97", true, "inject=alt+113=71,61"},
    // A character beyond the keyboard's, pasted as two Alt codes, one for
    // each half of its UTF-16 pair.
    {"emoji_pasted_as_two_alt_codes", "", "63 97", true, "inject=alt+55357=D83D,alt+56832=DE00,61"},
    // A Ctrl+C that comes as a console event is the key 3, not the end.
    {"ctrl_c_event_is_a_key", "", "3", true, "ctrl-c-event"},
    // Virtual-terminal input is turned off while the game reads keys, so F2
    // is a key event and not ESC O Q, whose Q would quit.
    {"f2_with_virtual_terminal_input_left_on", "\x1bOQ", "0 60", true, "vt-input"},
};

void PrintTo(const key_case &key, std::ostream *out) {
    *out << key.name << " (expects " << key.expected << ")";
}

bool under_wine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

using create_pseudo_console_function = HRESULT(WINAPI *)(COORD, HANDLE, HANDLE, DWORD, HPCON *);
using close_pseudo_console_function = void(WINAPI *)(HPCON);

// What the console showed: the bytes of its rendering, collected by a thread
// so that the console never blocks on a full pipe.
struct shown_text {
    HANDLE pipe;
    CRITICAL_SECTION lock;
    std::string bytes;
};

DWORD WINAPI collect(void *argument) {
    shown_text &shown = *static_cast<shown_text *>(argument);
    char block[4096];
    DWORD count = 0;
    while (ReadFile(shown.pipe, block, sizeof block, &count, nullptr) && count > 0) {
        EnterCriticalSection(&shown.lock);
        shown.bytes.append(block, count);
        LeaveCriticalSection(&shown.lock);
    }
    return 0;
}

struct console_run {
    bool started;
    DWORD exit_status;
    std::string shown; // the console's rendering, with its escape sequences
};

// Runs command_line in a new pseudo console, types `typed` into it once
// ready() holds (or after five seconds), and waits for the program's end;
// with no_standard_output, the program starts without standard handles.
template <typename Ready>
console_run run_once_in_pseudo_console(std::string command_line, const std::string &typed,
                                       Ready ready, bool no_standard_output) {
    console_run run{false, ~DWORD{0}, {}};
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const auto create_pseudo_console = reinterpret_cast<create_pseudo_console_function>(
        reinterpret_cast<void *>(GetProcAddress(kernel, "CreatePseudoConsole")));
    const auto close_pseudo_console = reinterpret_cast<close_pseudo_console_function>(
        reinterpret_cast<void *>(GetProcAddress(kernel, "ClosePseudoConsole")));
    HANDLE typed_read, typed_write, shown_write;
    shown_text shown{nullptr, {}, {}};
    if (create_pseudo_console == nullptr || close_pseudo_console == nullptr ||
        !CreatePipe(&typed_read, &typed_write, nullptr, 0)) {
        return run;
    }
    if (!CreatePipe(&shown.pipe, &shown_write, nullptr, 0)) {
        return run;
    }
    HPCON console = nullptr;
    const HRESULT created =
        create_pseudo_console(COORD{80, 25}, typed_read, shown_write, 0, &console);
    CloseHandle(typed_read);
    CloseHandle(shown_write);
    if (created != S_OK) {
        return run;
    }
    InitializeCriticalSection(&shown.lock);
    const HANDLE collector = CreateThread(nullptr, 0, collect, &shown, 0, nullptr);

    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::string attributes(size, '\0');
    STARTUPINFOEXA startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(&attributes[0]);
    if (no_standard_output) {
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES; // and each of them null
    }
    PROCESS_INFORMATION child{};
    run.started =
        InitializeProcThreadAttributeList(startup.lpAttributeList, 1, 0, &size) &&
        UpdateProcThreadAttribute(startup.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE,
                                  console, sizeof console, nullptr, nullptr) &&
        CreateProcessA(nullptr, &command_line[0], nullptr, nullptr, FALSE,
                       EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr, &startup.StartupInfo,
                       &child);
    if (run.started) {
        for (int tries = 0; tries < 200 && !ready(); ++tries) {
            Sleep(25);
        }
        Sleep(200);
        DWORD written = 0;
        WriteFile(typed_write, typed.data(), static_cast<DWORD>(typed.size()), &written, nullptr);
        if (WaitForSingleObject(child.hProcess, 20000) != WAIT_OBJECT_0) {
            TerminateProcess(child.hProcess, 99);
            WaitForSingleObject(child.hProcess, 5000);
            ADD_FAILURE() << command_line << " still waited for a key";
        }
        GetExitCodeProcess(child.hProcess, &run.exit_status);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
        DeleteProcThreadAttributeList(startup.lpAttributeList);
    }
    CloseHandle(typed_write);
    close_pseudo_console(console);
    WaitForSingleObject(collector, 5000);
    CloseHandle(collector);
    CloseHandle(shown.pipe);
    DeleteCriticalSection(&shown.lock);
    run.shown = shown.bytes;
    return run;
}

// The same, tried again when the program could not be started: under Wine
// a new pseudo console now and then refuses its first process.
template <typename Ready>
console_run run_in_pseudo_console(const std::string &command_line, const std::string &typed,
                                  Ready ready, bool no_standard_output = false) {
    console_run run = run_once_in_pseudo_console(command_line, typed, ready, no_standard_output);
    for (int attempt = 1; attempt < 3 && !run.started; ++attempt) {
        Sleep(200);
        run = run_once_in_pseudo_console(command_line, typed, ready, no_standard_output);
    }
    return run;
}

bool have_pseudo_consoles() {
    return GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreatePseudoConsole") != nullptr;
}

std::string count_codes(const char *expected) {
    int count = 1;
    for (const char *c = expected; *c != '\0'; ++c) {
        count += *c == ' ';
    }
    return std::to_string(count);
}

class key_read : public testing::TestWithParam<key_case> {};

// The codes of the key, the key-reading mode held while the child reads, and
// the console's mode back as it was once the child has ended.
TEST_P(key_read, delivers_the_codes_and_restores_the_modes) {
    const key_case &key = GetParam();
    if (!key.wine_delivers && under_wine()) {
        GTEST_SKIP() << "Wine's pseudo console does not pass this input on";
    }
    if (!have_pseudo_consoles()) {
        GTEST_SKIP() << "this Windows has no pseudo consoles";
    }
    const std::string codes_path = std::string("key_read_") + key.name + ".txt";
    DeleteFileA(codes_path.c_str());
    const std::string command_line = std::string("\"") + KEY_CODES_CHILD_EXE + "\" " +
                                     count_codes(key.expected) + " " + codes_path + " " +
                                     key.child_option;
    // Ctrl+C is a key only while the read waits; before, it would stop the
    // child. The child marks the file just before its first read.
    const console_run run = run_in_pseudo_console(command_line, key.typed,
                                                  [&] { return !read_file(codes_path).empty(); });

    ASSERT_TRUE(run.started);
    EXPECT_EQ(read_file(codes_path),
              std::string("waiting: ") + key.expected + " mode-held modes-restored");
    EXPECT_EQ(run.exit_status, 0U);
}

// The game on a console: its status shows before the key wait, in UTF-16
// whatever the console's code page (the pseudo console renders it as UTF-8);
// Q and one more key end it with status 0.
TEST(console_game, shows_the_status_and_ends_after_q_and_a_key) {
    if (!have_pseudo_consoles()) {
        GTEST_SKIP() << "this Windows has no pseudo consoles";
    }
    const console_run run =
        run_in_pseudo_console(std::string("\"") + TSUKURU_EXE + "\"", "Qa", [] { return true; });

    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exit_status, 0U);
    if (under_wine()) {
        return; // Wine's pseudo console renders nothing back
    }
    for (const char *line :
         {"進み具合:0 残り時間:20時間 EXパワー:7", "次の難度9, 次のダイス:2d6",
          "z で作る x で力を入れる c でコーヒーを飲む", "press any key to exit."}) {
        EXPECT_NE(run.shown.find(line), std::string::npos) << line << "\nin: " << run.shown;
    }
}

// Started without a standard output, the game does not play on unheard and
// end with status 0: its output fails as a closed one does.
TEST(console_game, without_a_standard_output_ends_with_status_1) {
    if (!have_pseudo_consoles()) {
        GTEST_SKIP() << "this Windows has no pseudo consoles";
    }
    const console_run run = run_in_pseudo_console(
        std::string("\"") + TSUKURU_EXE + "\"", "Qa", [] { return true; }, true);

    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exit_status, 1U);
}

INSTANTIATE_TEST_SUITE_P(keys, key_read, testing::ValuesIn(KEY_CASES), case_name());

} // namespace
