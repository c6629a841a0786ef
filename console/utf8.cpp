// UTF-8 encoding and decoding for the console (utf8.h).
#include "utf8.h"

namespace {

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

int utf8_size(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 1;
}

// The ranges of the second byte rule out overlong forms, surrogates and code
// points above U+10FFFF.
int utf8_read(const unsigned char *text, int length, long *code_point) {
    const unsigned char lead = text[0];
    const int size = utf8_size(lead);
    if (size == 1) {
        *code_point = lead < 0x80 ? lead : -1;
        return 1;
    }
    const unsigned char second_low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char second_high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    long value = lead & (0x7F >> size);
    for (int i = 1; i < size; i++) {
        if (i >= length || !(i == 1 ? text[i] >= second_low && text[i] <= second_high
                                    : is_continuation(text[i]))) {
            *code_point = -1;
            return i;
        }
        value = (value << 6) | (text[i] & 0x3F);
    }
    *code_point = value;
    return size;
}

int utf8_whole_length(const char *text, int length) {
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(text);
    int start = length;
    while (start > 0 && length - start < 3 && is_continuation(bytes[start - 1])) {
        start--;
    }
    if (start == 0) {
        return length;
    }
    // bytes[start - 1] starts the last character; keep it only when whole.
    return length - (start - 1) < utf8_size(bytes[start - 1]) ? start - 1 : length;
}
