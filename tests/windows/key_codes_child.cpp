// Reads a given number of key codes through the console layer and writes
// them, in decimal, to a file, one after another as they come; then whether
// the key-reading mode was held during the reads, and, after console_exit,
// whether the console's input mode was back as before. With "vt-input" it
// first turns the console's virtual-terminal input on, as a parent program
// may leave it; with "inject=U,U,..." it first puts key presses of those
// UTF-16 units (in hexadecimal) into its console's input itself, where a
// unit written as alt+DIGITS=U is typed as an Alt code: Alt held, the
// digits on the keypad, and U given with the release of Alt; with
// "ctrl-c-event" it first raises a Ctrl+C console event, as another program
// or a terminal's interrupt key may. Started by
// key_read_test in a pseudo console whose input the test writes.
#include "console.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#ifndef ENABLE_VIRTUAL_TERMINAL_INPUT
#define ENABLE_VIRTUAL_TERMINAL_INPUT 0x0200
#endif

namespace {

FILE *codes = nullptr;
DWORD mode_before = 0;

HANDLE open_input() {
    return CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

DWORD input_mode() {
    const HANDLE input = open_input();
    DWORD mode = 0;
    GetConsoleMode(input, &mode);
    CloseHandle(input);
    return mode;
}

// Registered before the first key read, so it runs after the console has
// given its mode back.
void write_whether_restored() {
    fputs(input_mode() == mode_before ? " modes-restored" : " modes-changed", codes);
    fclose(codes);
}

constexpr DWORD MAX_EVENTS = 64;

void add_key_event(INPUT_RECORD *events, DWORD *count, bool down, WORD virtual_key, WORD scan,
                   DWORD control_state, unsigned long unit) {
    INPUT_RECORD &event = events[(*count)++];
    event = INPUT_RECORD{};
    event.EventType = KEY_EVENT;
    event.Event.KeyEvent.bKeyDown = down;
    event.Event.KeyEvent.wRepeatCount = 1;
    event.Event.KeyEvent.wVirtualKeyCode = virtual_key;
    event.Event.KeyEvent.wVirtualScanCode = scan;
    event.Event.KeyEvent.dwControlKeyState = control_state;
    event.Event.KeyEvent.uChar.UnicodeChar = static_cast<WCHAR>(unit);
}

// The events of an Alt code as the console delivers them: the keypad's
// presses carry no character, the release of Alt carries the one typed.
char *add_alt_code(INPUT_RECORD *events, DWORD *count, const char *digits) {
    // The keypad's scan codes of 0 to 9 (with Num Lock on).
    static const WORD KEYPAD_SCAN[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                         0x4C, 0x4D, 0x47, 0x48, 0x49};
    add_key_event(events, count, true, VK_MENU, 0x38, LEFT_ALT_PRESSED, 0);
    const char *next = digits;
    for (; *next >= '0' && *next <= '9' && *count + 3 <= MAX_EVENTS; next++) {
        const int digit = *next - '0';
        for (int down = 1; down >= 0; down--) {
            add_key_event(events, count, down != 0, static_cast<WORD>(VK_NUMPAD0 + digit),
                          KEYPAD_SCAN[digit], LEFT_ALT_PRESSED | NUMLOCK_ON, 0);
        }
    }
    char *end = nullptr;
    const unsigned long unit = strtoul(*next == '=' ? next + 1 : next, &end, 16);
    add_key_event(events, count, false, VK_MENU, 0x38, 0, unit);
    return end;
}

// A key press and release of each UTF-16 unit, as a keyboard layout or an
// input method delivers characters.
void inject_characters(const char *units) {
    INPUT_RECORD events[MAX_EVENTS];
    DWORD count = 0;
    for (const char *next = units; *next != '\0' && count + 2 <= MAX_EVENTS;) {
        char *end = nullptr;
        if (strncmp(next, "alt+", 4) == 0) {
            end = add_alt_code(events, &count, next + 4);
        } else {
            const unsigned long unit = strtoul(next, &end, 16);
            for (int down = 1; down >= 0; down--) {
                add_key_event(events, &count, down != 0, 0, 0, 0, unit);
            }
        }
        next = *end == ',' ? end + 1 : end;
    }
    const HANDLE input = open_input();
    DWORD written = 0;
    WriteConsoleInputW(input, events, count, &written);
    CloseHandle(input);
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        fputs("usage: key_codes_child <count> <file> [vt-input | inject=U,U,... | ctrl-c-event]\n",
              stderr);
        return 2;
    }
    const int count = atoi(argv[1]);
    codes = fopen(argv[2], "w");
    if (codes == nullptr) {
        return 2;
    }
    if (argc > 3 && strncmp(argv[3], "inject=", 7) == 0) {
        inject_characters(argv[3] + 7);
    }
    if (argc > 3 && strcmp(argv[3], "vt-input") == 0) {
        const HANDLE input = open_input();
        DWORD mode = 0;
        GetConsoleMode(input, &mode);
        SetConsoleMode(input, mode | ENABLE_VIRTUAL_TERMINAL_INPUT);
        CloseHandle(input);
    }
    mode_before = input_mode();
    atexit(write_whether_restored);
    if (argc > 3 && strcmp(argv[3], "ctrl-c-event") == 0) {
        console_start();
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    }
    fputs("waiting:", codes);
    fflush(codes);
    for (int i = 0; i < count; ++i) {
        fprintf(codes, " %d", console_read_key());
        fflush(codes);
    }
    const DWORD taken_off = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                            ENABLE_VIRTUAL_TERMINAL_INPUT;
    fputs((input_mode() & taken_off) == 0 ? " mode-held" : " mode-lost", codes);
    console_exit(0);
}
