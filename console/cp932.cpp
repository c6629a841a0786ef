// UTF-8 to code page 932 through the table of every character it has.
#include "cp932.h"

#include "cp932_table.h"

namespace {

constexpr char REPLACEMENT = '?';
constexpr long NO_CHARACTER = -1;

// The code page 932 bytes of one character, or -1 when it has none.
long cp932_bytes(unsigned long code_point) {
    int low = 0;
    int high = CP932_TABLE_SIZE - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        if (CP932_TABLE[middle].code_point == code_point) {
            return CP932_TABLE[middle].bytes;
        }
        if (CP932_TABLE[middle].code_point < code_point) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return NO_CHARACTER;
}

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Reads one UTF-8 character at text[0..length) into *code_point and returns
// the bytes it takes; a malformed one gives -1 through *code_point and takes
// the longest prefix that could have begun a character (at least one byte),
// so that the next character is read from where the fault was seen.
// The ranges of the second byte rule out overlong forms, surrogates and
// code points above U+10FFFF.
int read_utf8(const unsigned char *text, int length, long *code_point) {
    const unsigned char lead = text[0];
    if (lead < 0x80) {
        *code_point = lead;
        return 1;
    }
    int size = 0;
    unsigned char second_low = 0x80;
    unsigned char second_high = 0xBF;
    long value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        value = lead & 0x0F;
        second_low = lead == 0xE0 ? 0xA0 : 0x80;
        second_high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        value = lead & 0x07;
        second_low = lead == 0xF0 ? 0x90 : 0x80;
        second_high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        *code_point = NO_CHARACTER;
        return 1;
    }
    for (int i = 1; i < size; i++) {
        if (i >= length || !(i == 1 ? text[i] >= second_low && text[i] <= second_high
                                    : is_continuation(text[i]))) {
            *code_point = NO_CHARACTER;
            return i;
        }
        value = (value << 6) | (text[i] & 0x3F);
    }
    *code_point = value;
    return size;
}

} // namespace

int cp932_from_utf8(const char *text, int length, char *out, int capacity) {
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(text);
    int read = 0;
    int written = 0;
    while (read < length) {
        long code_point = 0;
        read += read_utf8(bytes + read, length - read, &code_point);
        long encoded = REPLACEMENT;
        if (code_point >= 0 && code_point < 0x80) {
            encoded = code_point;
        } else if (code_point >= 0) {
            const long found = cp932_bytes(static_cast<unsigned long>(code_point));
            encoded = found == NO_CHARACTER ? REPLACEMENT : found;
        }
        const int size = encoded > 0xFF ? 2 : 1;
        if (written + size > capacity) {
            break; // a text cut short stays whole up to its last character
        }
        if (size == 2) {
            out[written++] = static_cast<char>(encoded >> 8);
        }
        out[written++] = static_cast<char>(encoded & 0xFF);
    }
    return written;
}
