// The console on Windows.
//
// Output goes to the standard output handle below the C runtime. On a
// console it is written as UTF-16 with WriteConsoleW, so the texts show as
// they are whatever code page the console is set to; redirected to a file or
// a pipe it is written as code page 932 bytes, the bytes the game's texts
// are defined as. Either way a line feed goes out as CR LF, as from a
// text-mode stream.
//
// Keys are read as console input events from CONIN$, which is the console
// itself even when standard input is redirected. A key press that yields a
// character gives that character's code: itself in ASCII, else the first of
// its code page 932 bytes ('?' for one that code page 932 lacks); one that
// yields none gives 0 and then the PC keyboard's extended code, which for
// these keys is their scan code.
//
// The console keeps the Ctrl+C of a key typed ahead for the process whose
// input mode is in force when the key arrives, so the key-reading mode is
// entered at the start (console_start, or else the first call) and held
// until the process ends, as on POSIX;
// every way out puts the saved mode back (console_exit, a failure, the
// console's close and break events).
#include "console.h"

#include "SFMT.h"
#include "console_shared.h"
#include "cp932.h"
#include "failure.h"
#include "key_codes.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#ifndef ENABLE_VIRTUAL_TERMINAL_INPUT
#define ENABLE_VIRTUAL_TERMINAL_INPUT 0x0200
#endif

namespace {

struct output_state {
    bool probed;
    bool to_console;                  // else to a file or pipe, block-buffered
    HANDLE handle;                    // null when the process has no standard output
    char converted[CONSOLE_TEXT_MAX]; // code page 932 never takes more bytes than UTF-8
    WCHAR wide[CONSOLE_TEXT_MAX];     // nor UTF-16 more units
};

struct key_state {
    HANDLE input; // CONIN$, opened at the first read and kept
    bool held;    // the console is in the key-reading mode until the process ends
    DWORD saved_mode;
    key_queue queue;      // what the last key press still has to deliver
    WCHAR high_surrogate; // first half of a character beyond the BMP
};

output_state output;
key_state keys;

// --- Leaving ----------------------------------------------------------------

// The console's input mode back as it was, for good.
void leave_key_mode() {
    if (keys.held) {
        keys.held = false;
        // Keys still unread are the game's, not the next program's.
        FlushConsoleInputBuffer(keys.input);
        SetConsoleMode(keys.input, keys.saved_mode);
    }
}

// Ctrl+C as an event rather than a key (sent by another program, or by a
// console that takes it from a terminal's interrupt key, as Wine's does) is
// the key it stands for: a press of code 3 put into the input, read in turn
// like any other. The console closing, or Ctrl+Break, ends the process: the
// mode goes back first, and the default handling follows.
BOOL WINAPI on_console_event(DWORD event) {
    if (event == CTRL_C_EVENT && keys.held) {
        INPUT_RECORD press = {};
        press.EventType = KEY_EVENT;
        press.Event.KeyEvent.bKeyDown = TRUE;
        press.Event.KeyEvent.wRepeatCount = 1;
        press.Event.KeyEvent.wVirtualKeyCode = 'C';
        press.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
        press.Event.KeyEvent.uChar.UnicodeChar = KEY_CTRL_C;
        DWORD written = 0;
        if (WriteConsoleInputW(keys.input, &press, 1, &written) && written == 1) {
            return TRUE;
        }
    }
    leave_key_mode();
    return FALSE;
}

[[noreturn]] void fail(const char *what, const char *cause, const char *call) {
    char detail[32];
    snprintf(detail, sizeof detail, "error %lu", GetLastError());
    console_fail(what, cause, call, detail);
}

[[noreturn]] void fail_key_read(const char *cause, const char *call) {
    fail(FAILURE_READ_KEY, cause, call);
}

[[noreturn]] void fail_write(const char *call) {
    fail(FAILURE_WRITE_OUTPUT, nullptr, call);
}

// --- Output -------------------------------------------------------------

void probe_output() {
    output.probed = true;
    output.handle = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output.handle == INVALID_HANDLE_VALUE) {
        output.handle = nullptr;
    }
    DWORD mode = 0;
    output.to_console = output.handle != nullptr && GetFileType(output.handle) == FILE_TYPE_CHAR &&
                        GetConsoleMode(output.handle, &mode);
}

void write_console(const WCHAR *text, int length) {
    while (length > 0) {
        DWORD written = 0;
        if (!WriteConsoleW(output.handle, text, static_cast<DWORD>(length), &written, nullptr) ||
            written == 0) {
            fail_write("WriteConsoleW standard output");
        }
        text += written;
        length -= static_cast<int>(written);
    }
}

// Writes UTF-8 text to the console line by line, each line feed as CR LF.
void print_to_console(const char *text, int length) {
    int start = 0;
    while (start < length) {
        int end = start;
        while (end < length && text[end] != '\n') {
            ++end;
        }
        if (end > start) {
            const int count = MultiByteToWideChar(CP_UTF8, 0, text + start, end - start,
                                                  output.wide, CONSOLE_TEXT_MAX);
            write_console(output.wide, count);
        }
        if (end < length) {
            write_console(L"\r\n", 2);
        }
        start = end + 1;
    }
}

// Writes UTF-8 text to the block buffer as code page 932, each line feed as
// CR LF.
void print_to_file(const char *text, int length) {
    const int count = cp932_from_utf8(text, length, output.converted, CONSOLE_TEXT_MAX);
    int start = 0;
    for (int i = 0; i < count; ++i) {
        if (output.converted[i] == '\n') {
            output_block_add(output.converted + start, i - start);
            output_block_add("\r", 1);
            start = i;
        }
    }
    output_block_add(output.converted + start, count - start);
}

void flush_output() {
    if (output.probed && !output.to_console) {
        output_block_flush();
    }
}

// --- Key read -----------------------------------------------------------

bool is_modifier_alone(WORD key) {
    switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
    case VK_PROCESSKEY: // an input method at work; its characters come later
        return true;
    default:
        return false;
    }
}

// A keypad digit pressed while Alt is held: part of a character typed by
// its number, which arrives with the release of Alt (see take_event). Such
// a press is no key of its own; read as one, keypad 3 would be Page Down,
// whose 81 is the quit command. Only the digits count (Num Lock on): with
// Num Lock off the keypad's keys are the cursor keys' own codes, which a
// console reading a terminal (Wine's) also gives Alt with the grey cursor
// keys, without the enhanced-key flag that would tell them apart.
bool is_alt_code_digit(const KEY_EVENT_RECORD &key) {
    return (key.dwControlKeyState & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0 &&
           key.wVirtualKeyCode >= VK_NUMPAD0 && key.wVirtualKeyCode <= VK_NUMPAD9;
}

// The extended code of a key that yields no character. The scan code is
// that code for the cursor, editing and F1 to F10 keys; the grey cursor
// block differs from the keypad only by a flag, and gets the same codes.
int extended_code(const KEY_EVENT_RECORD &key) {
    int scan = key.wVirtualScanCode;
    if (scan == 0) {
        scan = static_cast<int>(MapVirtualKeyW(key.wVirtualKeyCode, MAPVK_VK_TO_VSC));
    }
    switch (scan) {
    case 0x57:
        return PC_F11;
    case 0x58:
        return PC_F12;
    default:
        return scan;
    }
}

// The one code of a character: itself when ASCII, else its first code page
// 932 byte, or '?' when code page 932 has no such character.
void take_character(unsigned long code_point, int repeats) {
    const long bytes = cp932_encode(code_point);
    const int code = bytes < 0 ? '?' : static_cast<int>(bytes > 0xFF ? bytes >> 8 : bytes);
    key_queue_put(&keys.queue, &code, 1, repeats);
}

// Turns one input event into the codes of a key press, given as often as
// the event repeats it (a held key arrives as one event with a repeat
// count); false when the event is no key press (a release, a modifier
// alone, a mouse or focus event).
bool take_event(const INPUT_RECORD &event) {
    if (event.EventType != KEY_EVENT) {
        return false;
    }
    const KEY_EVENT_RECORD &key = event.Event.KeyEvent;
    const WCHAR unit = key.uChar.UnicodeChar;
    // A character typed as Alt + keypad digits arrives with the release of Alt.
    const bool alt_typed = !key.bKeyDown && key.wVirtualKeyCode == VK_MENU && unit != 0;
    if (!key.bKeyDown && !alt_typed) {
        return false;
    }
    const int repeats = key.wRepeatCount > 1 ? key.wRepeatCount - 1 : 0;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        keys.high_surrogate = unit;
        return false;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (keys.high_surrogate == 0) {
            return false;
        }
        take_character(0x10000 +
                           ((static_cast<unsigned long>(keys.high_surrogate) - 0xD800) << 10) +
                           (unit - 0xDC00),
                       repeats);
        keys.high_surrogate = 0;
        return true;
    }
    // A pending first half survives what takes no key (a modifier, the
    // digits of an Alt code): a console pastes a character beyond the
    // keyboard's as two Alt codes, one for each half.
    if (unit != 0) {
        keys.high_surrogate = 0;
        take_character(unit, repeats);
        return true;
    }
    if (is_modifier_alone(key.wVirtualKeyCode) || is_alt_code_digit(key)) {
        return false;
    }
    keys.high_surrogate = 0;
    // Some consoles (Wine's, reading a terminal) leave out the character of
    // these keys.
    switch (key.wVirtualKeyCode) {
    case VK_ESCAPE:
        take_character(KEY_ESCAPE, repeats);
        return true;
    case VK_RETURN:
        take_character(KEY_ENTER, repeats);
        return true;
    case VK_BACK:
        take_character(KEY_BACKSPACE, repeats);
        return true;
    case VK_TAB:
        take_character(KEY_TAB, repeats);
        return true;
    default:
        break;
    }
    const int code = extended_code(key);
    if (code == 0) {
        return false; // nothing to tell the key by
    }
    const int codes[2] = {KEY_EXTENDED, code};
    key_queue_put(&keys.queue, codes, 2, repeats);
    return true;
}

// The first read: CONIN$ opened (rather than the standard input handle, so
// that redirected input does not stand in for the keyboard) and put in the
// key-reading mode: no line editing, no echo, no Ctrl+C handling, and no
// virtual-terminal input, so that cursor and function keys arrive as key
// events (with it, F2 would arrive as ESC O Q) even when a parent program
// left that flag on.
// False, with *cause and *call, when there is no console to take.
bool enter_key_mode(const char **cause, const char **call) {
    const HANDLE input =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE) {
        *cause = "no console";
        *call = "CreateFileW CONIN$";
        return false;
    }
    keys.input = input;
    if (!GetConsoleMode(input, &keys.saved_mode)) {
        *cause = "CONIN$ is not a console";
        *call = "GetConsoleMode CONIN$";
        return false;
    }
    const DWORD key_mode =
        keys.saved_mode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT |
                                              ENABLE_ECHO_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT);
    if (!SetConsoleMode(input, key_mode)) {
        *cause = "the console's input mode cannot be set";
        *call = "SetConsoleMode CONIN$";
        return false;
    }
    keys.held = true;
    SetConsoleCtrlHandler(on_console_event, TRUE);
    atexit(leave_key_mode);
    return true;
}

// Whether console_start has run, and why it could not take the console.
struct start_record {
    bool started;
    bool failed;
    const char *cause;
    const char *call;
    DWORD error;
};

start_record start;

void wait_for_key_press() {
    console_start();
    if (start.failed) {
        SetLastError(start.error);
        fail_key_read(start.cause, start.call);
    }
    for (;;) {
        INPUT_RECORD event;
        DWORD count = 0;
        if (!ReadConsoleInputW(keys.input, &event, 1, &count)) {
            fail_key_read("the console cannot be read", "ReadConsoleInputW CONIN$");
        }
        if (count == 1 && take_event(event)) {
            return;
        }
    }
}

} // namespace

void console_platform_write_output(const char *bytes, int length) {
    if (output.handle == nullptr && length > 0) {
        // Started without a standard output: as a closed one, the game does
        // not play on unheard.
        console_fail(FAILURE_WRITE_OUTPUT, "no standard output", "GetStdHandle STD_OUTPUT_HANDLE",
                     nullptr);
    }
    while (length > 0) {
        DWORD written = 0;
        if (!WriteFile(output.handle, bytes, static_cast<DWORD>(length), &written, nullptr) ||
            written == 0) {
            fail_write("WriteFile standard output");
        }
        bytes += written;
        length -= static_cast<int>(written);
    }
}

void console_platform_write_error(const char *bytes, int length) {
    fwrite(bytes, 1, static_cast<size_t>(length), stderr);
    fflush(stderr);
}

void console_platform_give_back() {
    leave_key_mode();
}

void console_start(void) {
    if (start.started) {
        return;
    }
    start.started = true;
    if (!output.probed) {
        probe_output();
    }
    start.failed = !enter_key_mode(&start.cause, &start.call);
    start.error = start.failed ? GetLastError() : 0;
    // The generator's assertion stop ends the process without exit
    // routines: it gives the mode back through this hook.
    sfmt_set_stop_hook(leave_key_mode);
}

void console_print(const char *format, ...) {
    if (!output.probed) {
        probe_output();
    }
    va_list arguments;
    va_start(arguments, format);
    int length = 0;
    const char *text = console_format(&length, format, arguments);
    va_end(arguments);
    if (length == 0) {
        return;
    }
    if (output.to_console) {
        print_to_console(text, length);
    } else {
        print_to_file(text, length);
    }
}

int console_read_key(void) {
    int code = 0;
    while (!key_queue_take(&keys.queue, &code)) {
        wait_for_key_press();
    }
    return code;
}

int64_t console_calendar_time(void) {
    // FILETIME counts 100 ns ticks since 1601-01-01 UTC.
    constexpr int64_t TICKS_PER_SECOND = 10000000;
    constexpr int64_t TICKS_1601_TO_1970 = 116444736000000000;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const uint64_t ticks = (static_cast<uint64_t>(now.dwHighDateTime) << 32) |
                           static_cast<uint64_t>(now.dwLowDateTime);
    if (ticks < static_cast<uint64_t>(TICKS_1601_TO_1970)) {
        return -1;
    }
    const uint64_t seconds = (ticks - static_cast<uint64_t>(TICKS_1601_TO_1970)) / TICKS_PER_SECOND;
    if (seconds > 0x7FFFFFFF) {
        return -1;
    }
    return static_cast<int64_t>(seconds);
}

void console_exit(int status) {
    flush_output();
    leave_key_mode();
    exit(status);
}
