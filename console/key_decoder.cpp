// The bytes that terminals send for keys, and the codes each one gives.
// Every terminal family has its own forms; all of them are listed here, in
// one place, and SEQUENCE_KEYS below holds the same list row by row:
//
//   ESC [ A / B / C / D        Up / Down / Right / Left     (xterm, VT100 normal mode)
//   ESC O A / B / C / D        the same                     (application cursor mode)
//   ESC [ a / b / c / d        Shift+arrows                 (rxvt)
//   ESC O a / b / c / d        Ctrl+arrows                  (rxvt)
//   ESC [ H / F, ESC O H / F   Home / End                   (xterm)
//   ESC [ P / Q / R / S        F1..F4 with a modifier       (xterm: ESC [ 1 ; 2 P)
//   ESC O P / Q / R / S        F1..F4                       (xterm, VT100 PF1..PF4)
//   ESC [ Z                    Shift+Tab (0, 15 as on a PC)
//   ESC [ n ~                  VT220 editing and function keys: n = 1 Home,
//                              2 Insert, 3 Delete, 4 End, 5 Page Up, 6 Page
//                              Down, 7 Home and 8 End (rxvt), 11..15 F1..F5,
//                              17..21 F6..F10, 23 F11, 24 F12, 25..34 rxvt's
//                              Shift+F3..F10 (its Shift+F1 and F2 send 23 and
//                              24, which cannot be told from F11 and F12)
//   ESC [ [ A .. E             F1..F5                       (the Linux console)
//   ESC O j .. y, M, X         a keypad in application mode: '*' .. '9',
//                              Enter, '='
//
// Modified keys keep the code of the plain key: xterm puts the modifier in
// a parameter (ESC [ 1 ; 5 A, ESC [ 5 ; 2 ~, ESC O 2 P), rxvt in the final
// byte of the VT220 form (ESC [ 5 $ Shift, ESC [ 5 ^ Ctrl, ESC [ 5 @
// Ctrl+Shift) or in a lower-case letter (the rxvt rows above).
//
// Read whole as one key press of no meaning (KEY_UNKNOWN), never as the
// letters inside them:
//
//   ESC [ M b x y              a mouse report: three values, each one byte of
//                              any value 32 or more (X10, mode 1000), or one
//                              UTF-8 character of up to two bytes (mode 1005;
//                              a byte C2..DF followed by a continuation byte
//                              is one value, in either mode)
//   ESC [ < b ; x ; y M / m    an SGR mouse report, and every other control
//                              sequence that no row names (private
//                              parameters, sub-parameters, unknown finals)
//   ESC ] ... BEL / ESC \      an OSC string (a terminal's answer)
//   ESC P ... ESC \            a DCS string
//   ESC X ... ESC \            an SOS string
//   ESC ^ ... ESC \            a PM string
//   ESC _ ... ESC \            an APC string (terminals answer in them too)
//   ESC x                      Alt with any other key, x a whole character
//
// A sequence longer than KEY_SEQUENCE_MAX is cut there and its rest taken by
// key_skip_rest; a sequence that stops coming is one key press as far as it
// came. A byte that cannot belong to a sequence ends it and is a key of its
// own.
//
// Without an Esc: DEL (127) is Backspace, 8; a character of several bytes,
// UTF-8 or code page 932, is one key press of its first byte's code; every
// other byte is its own code. A code page 932 lead byte waits for its trail
// byte without a time limit: alone it is no key, and a trail byte read as a
// key of its own could be a command (ゲ is 83 51, and 51 is Q).
#include "key_decoder.h"

#include "key_codes.h"
#include "utf8.h"

namespace {

constexpr unsigned char ESC = 0x1B;
constexpr unsigned char BEL = 0x07;
constexpr unsigned char DEL = 0x7F;

// The introducers after ESC.
constexpr char CSI = '[';
constexpr char SS3 = 'O';
constexpr char LINUX = 'L'; // ESC [ [, the Linux console's function keys

// Which parameters a row takes: any (a modifier, for the letter forms), none
// at all (the keypad), or a first parameter of exactly this number.
constexpr int ANY_PARAMETERS = -1;
constexpr int NO_PARAMETERS = -2;

// Whether a row's code is a plain character (the keypad's) or an extended
// code after KEY_EXTENDED.
enum class gives { extended, character };

struct sequence_key {
    char introducer;
    int number;
    unsigned char final;
    gives kind;
    int code;
};

// clang-format off
constexpr sequence_key SEQUENCE_KEYS[] = {
    {CSI, ANY_PARAMETERS, 'A', gives::extended, PC_UP},
    {CSI, ANY_PARAMETERS, 'B', gives::extended, PC_DOWN},
    {CSI, ANY_PARAMETERS, 'C', gives::extended, PC_RIGHT},
    {CSI, ANY_PARAMETERS, 'D', gives::extended, PC_LEFT},
    {SS3, ANY_PARAMETERS, 'A', gives::extended, PC_UP},
    {SS3, ANY_PARAMETERS, 'B', gives::extended, PC_DOWN},
    {SS3, ANY_PARAMETERS, 'C', gives::extended, PC_RIGHT},
    {SS3, ANY_PARAMETERS, 'D', gives::extended, PC_LEFT},
    {CSI, ANY_PARAMETERS, 'a', gives::extended, PC_UP},
    {CSI, ANY_PARAMETERS, 'b', gives::extended, PC_DOWN},
    {CSI, ANY_PARAMETERS, 'c', gives::extended, PC_RIGHT},
    {CSI, ANY_PARAMETERS, 'd', gives::extended, PC_LEFT},
    {SS3, ANY_PARAMETERS, 'a', gives::extended, PC_UP},
    {SS3, ANY_PARAMETERS, 'b', gives::extended, PC_DOWN},
    {SS3, ANY_PARAMETERS, 'c', gives::extended, PC_RIGHT},
    {SS3, ANY_PARAMETERS, 'd', gives::extended, PC_LEFT},
    {CSI, ANY_PARAMETERS, 'H', gives::extended, PC_HOME},
    {CSI, ANY_PARAMETERS, 'F', gives::extended, PC_END},
    {SS3, ANY_PARAMETERS, 'H', gives::extended, PC_HOME},
    {SS3, ANY_PARAMETERS, 'F', gives::extended, PC_END},
    {CSI, ANY_PARAMETERS, 'P', gives::extended, PC_F1},
    {CSI, ANY_PARAMETERS, 'Q', gives::extended, PC_F1 + 1},
    {CSI, ANY_PARAMETERS, 'R', gives::extended, PC_F1 + 2},
    {CSI, ANY_PARAMETERS, 'S', gives::extended, PC_F1 + 3},
    {SS3, ANY_PARAMETERS, 'P', gives::extended, PC_F1},
    {SS3, ANY_PARAMETERS, 'Q', gives::extended, PC_F1 + 1},
    {SS3, ANY_PARAMETERS, 'R', gives::extended, PC_F1 + 2},
    {SS3, ANY_PARAMETERS, 'S', gives::extended, PC_F1 + 3},
    {CSI, ANY_PARAMETERS, 'Z', gives::extended, PC_SHIFT_TAB},
    {CSI, 1, '~', gives::extended, PC_HOME},
    {CSI, 2, '~', gives::extended, PC_INSERT},
    {CSI, 3, '~', gives::extended, PC_DELETE},
    {CSI, 4, '~', gives::extended, PC_END},
    {CSI, 5, '~', gives::extended, PC_PAGE_UP},
    {CSI, 6, '~', gives::extended, PC_PAGE_DOWN},
    {CSI, 7, '~', gives::extended, PC_HOME},
    {CSI, 8, '~', gives::extended, PC_END},
    {CSI, 11, '~', gives::extended, PC_F1},
    {CSI, 12, '~', gives::extended, PC_F1 + 1},
    {CSI, 13, '~', gives::extended, PC_F1 + 2},
    {CSI, 14, '~', gives::extended, PC_F1 + 3},
    {CSI, 15, '~', gives::extended, PC_F1 + 4},
    {CSI, 17, '~', gives::extended, PC_F1 + 5},
    {CSI, 18, '~', gives::extended, PC_F1 + 6},
    {CSI, 19, '~', gives::extended, PC_F1 + 7},
    {CSI, 20, '~', gives::extended, PC_F1 + 8},
    {CSI, 21, '~', gives::extended, PC_F10},
    {CSI, 23, '~', gives::extended, PC_F11},
    {CSI, 24, '~', gives::extended, PC_F12},
    {CSI, 25, '~', gives::extended, PC_F1 + 2},
    {CSI, 26, '~', gives::extended, PC_F1 + 3},
    {CSI, 28, '~', gives::extended, PC_F1 + 4},
    {CSI, 29, '~', gives::extended, PC_F1 + 5},
    {CSI, 31, '~', gives::extended, PC_F1 + 6},
    {CSI, 32, '~', gives::extended, PC_F1 + 7},
    {CSI, 33, '~', gives::extended, PC_F1 + 8},
    {CSI, 34, '~', gives::extended, PC_F10},
    {LINUX, NO_PARAMETERS, 'A', gives::extended, PC_F1},
    {LINUX, NO_PARAMETERS, 'B', gives::extended, PC_F1 + 1},
    {LINUX, NO_PARAMETERS, 'C', gives::extended, PC_F1 + 2},
    {LINUX, NO_PARAMETERS, 'D', gives::extended, PC_F1 + 3},
    {LINUX, NO_PARAMETERS, 'E', gives::extended, PC_F1 + 4},
    {SS3, NO_PARAMETERS, 'j', gives::character, '*'},
    {SS3, NO_PARAMETERS, 'k', gives::character, '+'},
    {SS3, NO_PARAMETERS, 'l', gives::character, ','},
    {SS3, NO_PARAMETERS, 'm', gives::character, '-'},
    {SS3, NO_PARAMETERS, 'n', gives::character, '.'},
    {SS3, NO_PARAMETERS, 'o', gives::character, '/'},
    {SS3, NO_PARAMETERS, 'p', gives::character, '0'},
    {SS3, NO_PARAMETERS, 'q', gives::character, '1'},
    {SS3, NO_PARAMETERS, 'r', gives::character, '2'},
    {SS3, NO_PARAMETERS, 's', gives::character, '3'},
    {SS3, NO_PARAMETERS, 't', gives::character, '4'},
    {SS3, NO_PARAMETERS, 'u', gives::character, '5'},
    {SS3, NO_PARAMETERS, 'v', gives::character, '6'},
    {SS3, NO_PARAMETERS, 'w', gives::character, '7'},
    {SS3, NO_PARAMETERS, 'x', gives::character, '8'},
    {SS3, NO_PARAMETERS, 'y', gives::character, '9'},
    {SS3, NO_PARAMETERS, 'M', gives::character, KEY_ENTER},
    {SS3, NO_PARAMETERS, 'X', gives::character, '='},
};
// clang-format on

key_decoding need_more() {
    return {0, 0, {0, 0}, key_rest::none, false};
}

key_decoding need_the_rest() {
    key_decoding key = need_more();
    key.without_time_limit = true;
    return key;
}

key_decoding single(int consumed, int code) {
    return {consumed, 1, {code, 0}, key_rest::none, false};
}

key_decoding extended(int consumed, int code) {
    return {consumed, 2, {KEY_EXTENDED, code}, key_rest::none, false};
}

key_decoding unknown(int consumed) {
    return single(consumed, KEY_UNKNOWN);
}

// A sequence cut at KEY_SEQUENCE_MAX: one unknown key press whose rest is
// still to be taken.
key_decoding cut(int consumed, key_rest rest) {
    key_decoding key = unknown(consumed);
    key.rest = rest;
    return key;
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

// rxvt's modified forms of ESC [ n ~.
unsigned char plain_final(unsigned char final) {
    return final == '$' || final == '^' || final == '@' ? '~' : final;
}

// The first parameter of parameters[0..length): NO_PARAMETERS when there
// are none, -3 when they hold anything but digits and ';' (private markers,
// sub-parameters, intermediates: sequences that no key sends).
int first_parameter(const unsigned char *parameters, int length) {
    if (length == 0) {
        return NO_PARAMETERS;
    }
    int number = 0;
    bool first = true;
    for (int i = 0; i < length; i++) {
        if (parameters[i] == ';') {
            first = false;
        } else if (parameters[i] < '0' || parameters[i] > '9') {
            return -3;
        } else if (first && number < 1000) {
            number = number * 10 + (parameters[i] - '0');
        }
    }
    return number;
}

key_decoding look_up(int consumed, char introducer, int parameter, unsigned char final) {
    for (const sequence_key &row : SEQUENCE_KEYS) {
        if (row.introducer != introducer || row.final != plain_final(final)) {
            continue;
        }
        const bool taken = row.number == ANY_PARAMETERS ? parameter != -3 : row.number == parameter;
        if (!taken) {
            continue;
        }
        return row.kind == gives::character ? single(consumed, row.code)
                                            : extended(consumed, row.code);
    }
    return unknown(consumed);
}

// ESC [ [ x.
key_decoding decode_linux_function_key(const unsigned char *bytes, int length,
                                       bool more_may_follow) {
    if (length < 4) {
        return more_may_follow ? need_more() : unknown(length);
    }
    if (bytes[3] < 0x20 || bytes[3] >= DEL) {
        return unknown(3); // the byte is a key of its own
    }
    return look_up(4, LINUX, NO_PARAMETERS, bytes[3]);
}

bool is_continuation_byte(unsigned char byte) {
    return byte >= 0x80 && byte <= 0xBF;
}

// ESC [ M b x y: the three values are the buttons and the coordinates, each
// 32 or more, whatever letters they look like: one byte each, or in mode
// 1005 a UTF-8 character of two bytes for a value of 128 or more.
key_decoding decode_mouse(const unsigned char *bytes, int length, bool more_may_follow) {
    constexpr int VALUES = 3;
    int end = 3;
    for (int value = 0; value < VALUES; value++) {
        if (end == length) {
            return more_may_follow ? need_more() : unknown(length);
        }
        const unsigned char byte = bytes[end];
        if (byte < 0x20) {
            return unknown(end);
        }
        end++;
        if (byte >= 0xC2 && byte <= 0xDF) {
            if (end == length && more_may_follow) {
                return need_more(); // its continuation byte may follow
            }
            if (end < length && is_continuation_byte(bytes[end])) {
                end++;
            }
        }
    }
    return unknown(end);
}

// ESC [ or ESC O, then parameter and intermediate bytes, then one final
// byte.
key_decoding decode_control_sequence(const unsigned char *bytes, int length, bool more_may_follow) {
    const char introducer = static_cast<char>(bytes[1]);
    if (introducer == CSI && length >= 3 && bytes[2] == '[') {
        return decode_linux_function_key(bytes, length, more_may_follow);
    }
    if (introducer == CSI && length >= 3 && bytes[2] == 'M') {
        return decode_mouse(bytes, length, more_may_follow);
    }
    int end = 2;
    while (end < length && end < KEY_SEQUENCE_MAX && !is_final_byte(bytes[end]) &&
           (is_parameter_byte(bytes[end]) || is_intermediate_byte(bytes[end]))) {
        end++;
    }
    if (end == KEY_SEQUENCE_MAX) {
        return cut(end, key_rest::control_sequence);
    }
    if (end == length) {
        return more_may_follow ? need_more() : unknown(length);
    }
    if (!is_final_byte(bytes[end])) {
        return unknown(end);
    }
    return look_up(end + 1, introducer, first_parameter(bytes + 2, end - 2), bytes[end]);
}

// ESC ] (OSC), ESC P (DCS), ESC X (SOS), ESC ^ (PM) or ESC _ (APC), then
// the string's bytes, then BEL or ESC \. No report holds other control
// bytes, so one of them ends the string before it, and so does an Esc that
// begins another sequence.
key_decoding decode_string(const unsigned char *bytes, int length, bool more_may_follow) {
    int end = 2;
    for (; end < length && end < KEY_SEQUENCE_MAX; end++) {
        const unsigned char byte = bytes[end];
        if (byte == BEL) {
            return unknown(end + 1);
        }
        if (byte == ESC) {
            if (end + 1 == KEY_SEQUENCE_MAX) {
                return cut(end, key_rest::string); // the Esc goes to the rest
            }
            if (end + 1 == length) {
                return more_may_follow ? need_more() : unknown(length);
            }
            return bytes[end + 1] == '\\' ? unknown(end + 2) : unknown(end);
        }
        if (byte < 0x20) {
            return unknown(end);
        }
    }
    if (end == KEY_SEQUENCE_MAX) {
        return cut(end, key_rest::string);
    }
    return more_may_follow ? need_more() : unknown(length);
}

// A character of several bytes is one key press of its first byte. One that
// is cut short or malformed is one key press as far as it went; the byte
// that broke it starts the next.
key_decoding decode_character(const unsigned char *bytes, int length, bool more_may_follow,
                              key_charset charset) {
    const unsigned char lead = bytes[0];
    if (charset == key_charset::cp932) {
        const bool is_lead = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
        if (!is_lead) {
            return single(1, lead);
        }
        if (length == 1) {
            return more_may_follow ? need_the_rest() : single(1, lead);
        }
        const unsigned char trail = bytes[1];
        const bool is_trail = (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC);
        return single(is_trail ? 2 : 1, lead);
    }
    long code_point = 0;
    const int taken = utf8_read(bytes, length, &code_point);
    if (code_point < 0 && taken == length && taken < utf8_size(lead) && more_may_follow) {
        return need_more();
    }
    return single(taken, lead);
}

// ESC and what follows it.
key_decoding decode_escape(const unsigned char *bytes, int length, bool more_may_follow,
                           key_charset charset) {
    if (length == 1) {
        return more_may_follow ? need_more() : single(1, KEY_ESCAPE);
    }
    const unsigned char second = bytes[1];
    if (second == ESC) {
        return single(1, KEY_ESCAPE); // the second Esc starts a key press of its own
    }
    if (second == CSI || second == SS3) {
        return decode_control_sequence(bytes, length, more_may_follow);
    }
    if (second == ']' || second == 'P' || second == 'X' || second == '^' || second == '_') {
        return decode_string(bytes, length, more_may_follow);
    }
    if (second < 0x80) {
        return unknown(2); // Alt+key
    }
    // Alt with a character of several bytes takes it whole.
    const key_decoding character =
        decode_character(bytes + 1, length - 1, more_may_follow, charset);
    if (character.consumed == 0) {
        return character; // Alt with half a character waits as the character does
    }
    return unknown(1 + character.consumed);
}

} // namespace

key_decoding key_decode(const unsigned char *bytes, int length, bool more_may_follow,
                        key_charset charset) {
    const unsigned char first = bytes[0];
    if (first == ESC) {
        return decode_escape(bytes, length, more_may_follow, charset);
    }
    if (first == DEL) {
        return single(1, KEY_BACKSPACE);
    }
    if (first < 0x80) {
        return single(1, first);
    }
    return decode_character(bytes, length, more_may_follow, charset);
}

int key_skip_rest(key_rest *rest, const unsigned char *bytes, int length) {
    for (int i = 0; i < length; i++) {
        const unsigned char byte = bytes[i];
        if (*rest == key_rest::control_sequence) {
            if (is_parameter_byte(byte) || is_intermediate_byte(byte)) {
                continue;
            }
            *rest = key_rest::none;
            return byte >= 0x40 && byte <= 0x7E ? i + 1 : i;
        }
        if (byte == ESC) {
            if (i + 1 == length) {
                return i; // the end of the string, or another sequence: not known yet
            }
            *rest = key_rest::none;
            return bytes[i + 1] == '\\' ? i + 2 : i;
        }
        if (byte == BEL || byte < 0x20) {
            *rest = key_rest::none;
            return byte == BEL ? i + 1 : i;
        }
    }
    return length;
}
