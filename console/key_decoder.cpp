// The escape sequences that terminals send for keys without a character, and
// the PC extended code each one stands for. Every terminal family has its
// own forms; all of them are listed here, in one place:
//
//   ESC [ A / B / C / D        Up / Down / Right / Left   (xterm, VT100 normal mode)
//   ESC O A / B / C / D        the same                    (application cursor mode)
//   ESC [ H / F, ESC O H / F   Home / End                  (xterm)
//   ESC [ n ~                  VT220 editing and function keys, n below
//   ESC [ [ A .. E             F1..F5                      (the Linux console)
//   ESC O P / Q / R / S        F1..F4                      (xterm, VT100 PF1..PF4)
//   ESC [ Z                    Shift+Tab (0, 15 as on a PC)
//
// Modified keys keep the code of the plain key: xterm puts the modifier in
// a parameter (ESC [ 1 ; 5 A, ESC [ 5 ; 2 ~, ESC O 2 P), rxvt in the final
// byte (ESC [ 5 $ Shift, ESC [ 5 ^ Ctrl, ESC [ 5 @ Ctrl+Shift) or in a
// lower-case letter (ESC [ a .. d Shift+arrows, ESC O a .. d Ctrl+arrows).
// A keypad left in application mode sends ESC O j .. y and ESC O M; those
// are its characters ('*' .. '9', Enter).
//
// Anything else that starts with ESC is one key press of no meaning to the
// game (code 27): Alt+key, unknown finals, sequences cut short.
#include "key_decoder.h"

namespace {

constexpr unsigned char ESC = 0x1B;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_DELETE_BYTE = 127; // what most terminals send for Backspace

// PC extended codes, sent after a leading 0.
constexpr int PC_F1 = 59; // F1..F10 are 59..68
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
constexpr int PC_SHIFT_TAB = 15;

constexpr int NO_KEY = -1;

key_decoding need_more() {
    return {0, 0, {0, 0}};
}

key_decoding single(int consumed, int code) {
    return {consumed, 1, {code, 0}};
}

key_decoding extended(int consumed, int code) {
    return {consumed, 2, {0, code}};
}

// The key press of no meaning: a whole sequence taken as one Esc.
key_decoding unknown(int consumed) {
    return single(consumed, KEY_ESCAPE);
}

// The final letter of ESC [ ... or ESC O ... (xterm, rxvt): arrows, Home,
// End, F1..F4.
int letter_key(unsigned char final) {
    switch (final) {
    case 'A':
    case 'a':
        return PC_UP;
    case 'B':
    case 'b':
        return PC_DOWN;
    case 'C':
    case 'c':
        return PC_RIGHT;
    case 'D':
    case 'd':
        return PC_LEFT;
    case 'H':
        return PC_HOME;
    case 'F':
        return PC_END;
    case 'P':
        return PC_F1;
    case 'Q':
        return PC_F1 + 1;
    case 'R':
        return PC_F1 + 2;
    case 'S':
        return PC_F1 + 3;
    default:
        return NO_KEY;
    }
}

// The number n of the VT220 form ESC [ n ~. 7 and 8 are rxvt's Home and
// End; 25..34 are rxvt's Shift+F3..F10 (its Shift+F1 and F2 send 23 and 24,
// the codes of F11 and F12, and cannot be told from them).
int vt220_key(int number) {
    switch (number) {
    case 1:
    case 7:
        return PC_HOME;
    case 2:
        return PC_INSERT;
    case 3:
        return PC_DELETE;
    case 4:
    case 8:
        return PC_END;
    case 5:
        return PC_PAGE_UP;
    case 6:
        return PC_PAGE_DOWN;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        return PC_F1 + (number - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return PC_F1 + 5 + (number - 17);
    case 23:
        return PC_F11;
    case 24:
        return PC_F12;
    case 25:
    case 26:
        return PC_F1 + 2 + (number - 25);
    case 28:
    case 29:
        return PC_F1 + 4 + (number - 28);
    case 31:
    case 32:
    case 33:
    case 34:
        return PC_F1 + 6 + (number - 31);
    default:
        return NO_KEY;
    }
}

// Characters of a keypad in application mode, sent as ESC O j .. ESC O y.
int keypad_character(unsigned char final) {
    if (final == 'M') {
        return '\r';
    }
    if (final == 'X') {
        return '=';
    }
    if (final >= 'j' && final <= 'y') {
        return "*+,-./0123456789"[final - 'j'];
    }
    return NO_KEY;
}

bool is_parameter_byte(unsigned char byte) {
    return byte >= 0x30 && byte <= 0x3F;
}

bool is_intermediate_byte(unsigned char byte) {
    return byte >= 0x20 && byte <= 0x2F;
}

// ECMA-48 finals, and rxvt's '$', which ends its Shift forms although the
// standard counts it as an intermediate byte.
bool is_final_byte(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7E) || byte == '$';
}

// The first parameter of a CSI sequence, or 0 when there is none. Private
// markers ('<', '=', '>', '?') mean a sequence no key sends: -1.
int first_parameter(const unsigned char *parameters, int length) {
    int number = 0;
    for (int i = 0; i < length && parameters[i] != ';'; i++) {
        if (parameters[i] < '0' || parameters[i] > '9') {
            return -1;
        }
        if (number < 1000) {
            number = number * 10 + (parameters[i] - '0');
        }
    }
    return number;
}

// ESC [ [ x: the Linux console's F1..F5.
key_decoding decode_linux_function_key(const unsigned char *bytes, int length,
                                       bool more_may_follow) {
    if (length < 4) {
        return more_may_follow ? need_more() : unknown(length);
    }
    if (bytes[3] >= 'A' && bytes[3] <= 'E') {
        return extended(4, PC_F1 + (bytes[3] - 'A'));
    }
    return unknown(bytes[3] >= 0x20 && bytes[3] <= 0x7E ? 4 : 3);
}

// ESC [ or ESC O, then parameter and intermediate bytes, then one final
// byte. Too long a sequence is consumed as far as it goes in the bytes at
// hand, so that its tail does not come out as keys of its own.
key_decoding decode_sequence(const unsigned char *bytes, int length, bool more_may_follow) {
    const bool csi = bytes[1] == '[';
    if (csi && length >= 3 && bytes[2] == '[') {
        return decode_linux_function_key(bytes, length, more_may_follow);
    }
    int end = 2;
    while (end < length && !is_final_byte(bytes[end]) &&
           (is_parameter_byte(bytes[end]) || is_intermediate_byte(bytes[end]))) {
        end++;
    }
    if (end == length || !is_final_byte(bytes[end])) {
        if (end < length) {
            return unknown(end); // a byte that cannot be part of the sequence ends it
        }
        if (more_may_follow && length < KEY_SEQUENCE_MAX) {
            return need_more();
        }
        return unknown(length);
    }
    const int consumed = end + 1;
    if (consumed > KEY_SEQUENCE_MAX) {
        return unknown(consumed);
    }
    const unsigned char final = bytes[end];
    const int parameter = first_parameter(bytes + 2, end - 2);
    if (parameter < 0) {
        return unknown(consumed);
    }
    if (!csi) {
        const int character = keypad_character(final);
        if (character != NO_KEY && end == 2) {
            return single(consumed, character);
        }
        // ESC O a..d are rxvt's Ctrl+arrows; in ESC [ they are Shift+arrows.
        const int key = letter_key(final);
        return key == NO_KEY ? unknown(consumed) : extended(consumed, key);
    }
    if (final == '~' || final == '$' || final == '^' || final == '@') {
        const int key = vt220_key(parameter);
        return key == NO_KEY ? unknown(consumed) : extended(consumed, key);
    }
    if (final == 'Z') {
        return extended(consumed, PC_SHIFT_TAB);
    }
    const int key = letter_key(final);
    return key == NO_KEY ? unknown(consumed) : extended(consumed, key);
}

} // namespace

key_decoding key_decode(const unsigned char *bytes, int length, bool more_may_follow) {
    if (bytes[0] != ESC) {
        return single(1, bytes[0] == KEY_DELETE_BYTE ? KEY_BACKSPACE : bytes[0]);
    }
    if (length == 1) {
        return more_may_follow ? need_more() : single(1, KEY_ESCAPE);
    }
    if (bytes[1] == ESC) {
        return single(1, KEY_ESCAPE); // the second Esc starts a key press of its own
    }
    if (bytes[1] == '[' || bytes[1] == 'O') {
        return decode_sequence(bytes, length, more_may_follow);
    }
    return unknown(2); // Alt+key
}
