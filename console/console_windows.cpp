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
// character gives that character's code (code page 932 bytes, one per read,
// beyond ASCII); one that yields none gives 0 and then the PC keyboard's
// extended code, which for these keys is their scan code.
#include "console.h"

#include "cp932.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

namespace {

// Longest message written in one piece; longer ones are cut short.
constexpr int MESSAGE_MAX = 1024;
constexpr int OUTPUT_BLOCK = 512;

struct output_state {
    bool probed;
    bool to_console; // else to a file or pipe, block-buffered
    HANDLE handle;   // null when the process has no standard output
    char block[OUTPUT_BLOCK];
    int used;
};

// What one key press still has to deliver: the codes of the press, the
// index of the next one, and how many repeats of the whole press follow
// (a held key arrives as one event with a repeat count).
struct key_state {
    HANDLE input; // CONIN$, opened at the first read and kept
    int codes[2];
    int count;
    int next;
    int repeats_left;
    WCHAR high_surrogate; // first half of a character beyond the BMP
};

output_state output;
key_state keys;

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

void write_bytes(const char *bytes, int length) {
    while (output.handle != nullptr && length > 0) {
        DWORD written = 0;
        if (!WriteFile(output.handle, bytes, static_cast<DWORD>(length), &written, nullptr) ||
            written == 0) {
            return; // a closed pipe or a full disk: the game goes on unheard
        }
        bytes += written;
        length -= static_cast<int>(written);
    }
}

void flush_block() {
    write_bytes(output.block, output.used);
    output.used = 0;
}

void buffer_byte(char byte) {
    if (output.used == OUTPUT_BLOCK) {
        flush_block();
    }
    output.block[output.used++] = byte;
}

void write_console(const WCHAR *text, int length) {
    while (length > 0) {
        DWORD written = 0;
        if (!WriteConsoleW(output.handle, text, static_cast<DWORD>(length), &written, nullptr) ||
            written == 0) {
            return;
        }
        text += written;
        length -= static_cast<int>(written);
    }
}

// Writes UTF-8 text to the console line by line, each line feed as CR LF.
void print_to_console(const char *text, int length) {
    static WCHAR wide[MESSAGE_MAX];
    int start = 0;
    while (start < length) {
        int end = start;
        while (end < length && text[end] != '\n') {
            ++end;
        }
        if (end > start) {
            const int count =
                MultiByteToWideChar(CP_UTF8, 0, text + start, end - start, wide, MESSAGE_MAX);
            write_console(wide, count);
        }
        if (end < length) {
            write_console(L"\r\n", 2);
        }
        start = end + 1;
    }
}

// Writes UTF-8 text to the block buffer as code page 932, each line feed as
// CR LF. Code page 932 never takes more bytes than UTF-8 for a character.
void print_to_file(const char *text, int length) {
    static char converted[MESSAGE_MAX];
    const int count = cp932_from_utf8(text, length, converted, MESSAGE_MAX);
    for (int i = 0; i < count; ++i) {
        if (converted[i] == '\n') {
            buffer_byte('\r');
        }
        buffer_byte(converted[i]);
    }
}

void flush_output() {
    if (output.probed && !output.to_console) {
        flush_block();
    }
}

[[noreturn]] void fail_key_read(const char *what) {
    const unsigned long error = GetLastError();
    fprintf(stderr, "tsukuru: cannot read keys from the console: %s (error %lu)\n", what, error);
    console_exit(1);
}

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
        return 133; // F11
    case 0x58:
        return 134; // F12
    default:
        return scan;
    }
}

// Sets the codes of one character: itself when ASCII, else its code page
// 932 bytes.
void take_character(unsigned long code_point) {
    char utf8[4];
    int length;
    if (code_point < 0x80) {
        keys.codes[0] = static_cast<int>(code_point);
        keys.count = 1;
        return;
    }
    if (code_point < 0x800) {
        utf8[0] = static_cast<char>(0xC0 | (code_point >> 6));
        utf8[1] = static_cast<char>(0x80 | (code_point & 0x3F));
        length = 2;
    } else if (code_point < 0x10000) {
        utf8[0] = static_cast<char>(0xE0 | (code_point >> 12));
        utf8[1] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        utf8[2] = static_cast<char>(0x80 | (code_point & 0x3F));
        length = 3;
    } else {
        utf8[0] = static_cast<char>(0xF0 | (code_point >> 18));
        utf8[1] = static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        utf8[2] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        utf8[3] = static_cast<char>(0x80 | (code_point & 0x3F));
        length = 4;
    }
    char bytes[2];
    keys.count = cp932_from_utf8(utf8, length, bytes, 2);
    for (int i = 0; i < keys.count; ++i) {
        keys.codes[i] = static_cast<unsigned char>(bytes[i]);
    }
}

// Turns one input event into the codes of a key press; false when the event
// is no key press (a release, a modifier alone, a mouse or focus event).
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
    keys.count = 0;
    keys.next = 0;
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
                       (unit - 0xDC00));
        keys.high_surrogate = 0;
        return keys.count > 0;
    }
    keys.high_surrogate = 0;
    if (unit != 0) {
        take_character(unit);
        return keys.count > 0;
    }
    // Some consoles (Wine's, reading a terminal) leave out the character of
    // these keys.
    switch (key.wVirtualKeyCode) {
    case VK_ESCAPE:
        take_character(27);
        return true;
    case VK_RETURN:
        take_character(13);
        return true;
    case VK_BACK:
        take_character(8);
        return true;
    case VK_TAB:
        take_character(9);
        return true;
    default:
        break;
    }
    if (is_modifier_alone(key.wVirtualKeyCode)) {
        return false;
    }
    const int code = extended_code(key);
    if (code == 0) {
        return false; // nothing to tell the key by
    }
    keys.codes[0] = 0;
    keys.codes[1] = code;
    keys.count = 2;
    return true;
}

bool have_pending_code() {
    if (keys.next < keys.count) {
        return true;
    }
    if (keys.repeats_left > 0) {
        --keys.repeats_left;
        keys.next = 0;
        return keys.count > 0;
    }
    return false;
}

// Waits for the next key press with line editing, echo and Ctrl+C handling
// off, and puts the console's modes back as they were before returning.
void wait_for_key_press() {
    if (keys.input == nullptr) {
        // CreateFileW rather than the standard input handle, so that
        // redirected input does not stand in for the keyboard.
        const HANDLE input =
            CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, 0, nullptr);
        if (input == INVALID_HANDLE_VALUE) {
            fail_key_read("no console to read (CONIN$ cannot be opened)");
        }
        keys.input = input;
    }
    DWORD saved_mode = 0;
    if (!GetConsoleMode(keys.input, &saved_mode)) {
        fail_key_read("CONIN$ is not a console");
    }
    const DWORD key_mode = saved_mode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT |
                                                            ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
    if (!SetConsoleMode(keys.input, key_mode)) {
        fail_key_read("the console's input mode cannot be set");
    }
    for (;;) {
        INPUT_RECORD event;
        DWORD count = 0;
        if (!ReadConsoleInputW(keys.input, &event, 1, &count)) {
            const DWORD error = GetLastError();
            SetConsoleMode(keys.input, saved_mode);
            SetLastError(error);
            fail_key_read("reading the console failed");
        }
        if (count == 1 && take_event(event)) {
            const WORD repeats = event.Event.KeyEvent.wRepeatCount;
            keys.repeats_left = repeats > 1 ? repeats - 1 : 0;
            break;
        }
    }
    SetConsoleMode(keys.input, saved_mode);
}

} // namespace

void console_print(const char *format, ...) {
    static char message[MESSAGE_MAX];
    if (!output.probed) {
        probe_output();
    }
    va_list arguments;
    va_start(arguments, format);
    const int wanted = vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    if (wanted <= 0) {
        return;
    }
    const int length = wanted < MESSAGE_MAX ? wanted : MESSAGE_MAX - 1;
    if (output.to_console) {
        print_to_console(message, length);
    } else {
        print_to_file(message, length);
    }
}

int console_read_key(void) {
    if (!have_pending_code()) {
        wait_for_key_press();
    }
    return keys.codes[keys.next++];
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
    exit(status);
}
