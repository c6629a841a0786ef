// The codes that console_read_key returns, in one place for both platforms,
// the decoder from terminal bytes, the fuzz targets and the tests.
//
// A key that yields a character gives that character's code: ASCII as it is,
// and a character of several bytes (UTF-8, or code page 932 under a
// Shift_JIS locale and on Windows) its first byte, 128 to 255, so that no
// such character ever reads as a command of the game. A key that yields no
// character gives KEY_EXTENDED and then, at the next read, its code from the
// PC keyboard's set (PC_... below).
#ifndef TSUKURU_KEY_CODES_H
#define TSUKURU_KEY_CODES_H

// Keys with a character that the console names.
constexpr int KEY_CTRL_C = 3;
constexpr int KEY_BACKSPACE = 8; // also what a terminal's DEL (127) gives
constexpr int KEY_TAB = 9;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESCAPE = 27;

// A key press that the console reads whole but cannot name: an unknown or
// unfinished escape sequence, Alt with a key, a terminal's report (a mouse
// report; an OSC, DCS, SOS, PM or APC string). The same code as a lone Esc.
constexpr int KEY_UNKNOWN = KEY_ESCAPE;

// The first of the two codes of a key without a character.
constexpr int KEY_EXTENDED = 0;

// PC extended codes, the second code of a key without a character.
constexpr int PC_SHIFT_TAB = 15;
constexpr int PC_F1 = 59; // F1..F10 are 59..68
constexpr int PC_F10 = 68;
constexpr int PC_HOME = 71;
constexpr int PC_UP = 72;
constexpr int PC_PAGE_UP = 73;
constexpr int PC_LEFT = 75;
constexpr int PC_RIGHT = 77;
constexpr int PC_END = 79;
constexpr int PC_DOWN = 80;
constexpr int PC_PAGE_DOWN = 81;
constexpr int PC_INSERT = 82;
constexpr int PC_DELETE = 83;
constexpr int PC_F11 = 133;
constexpr int PC_F12 = 134;

#endif
