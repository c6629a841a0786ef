// UTF-8 to code page 932 through the table of every character it has.
#include "cp932.h"

#include "generated/cp932_table.h"
#include "utf8.h"

namespace {

// Converts text one character at a time: utf8_read yields a code point, cp932_encode finds its
// code by binary search, and cp932_from_utf8 stores that as one or two bytes.
constexpr char REPLACEMENT = '?';

} // namespace

long cp932_encode(unsigned long code_point) {
    if (code_point < 0x80) {
        return static_cast<long>(code_point);
    }
    // The halving works only while CP932_TABLE is sorted by ascending code_point; an entry out of
    // order could be missed and reported as -1.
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
    return -1;
}

int cp932_from_utf8(const char *text, int length, char *out, int capacity) {
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(text);
    int read = 0;
    int written = 0;
    while (read < length) {
        long code_point = 0;
        read += utf8_read(bytes + read, length - read, &code_point);
        const long found =
            code_point < 0 ? -1 : cp932_encode(static_cast<unsigned long>(code_point));
        const long encoded = found < 0 ? REPLACEMENT : found;
        // A code above 0xFF holds two bytes, lead byte first: 0x82A0 goes out as 0x82, then 0xA0.
        // The size is settled before the capacity check so that no lead byte is written alone.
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
