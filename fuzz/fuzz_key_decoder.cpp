// Fuzzes the key decoder the way the terminal reader drives it: the fuzz
// input is a byte stream cut into chunks as they would arrive from the
// terminal, some of them followed by a pause longer than the reader's wait
// for the rest of a sequence. The reader keeps what it has read in a buffer
// of 256 bytes, decodes from its front, reads on when asked for more, and
// hands the rest of a cut sequence to key_skip_rest. A pause does not end
// the wait for what waits without a time limit (a code page 932 lead byte);
// only the end of the stream does.
//
// For every decoding:
//   - it consumes at least one byte, or asks for more only when more may
//     follow and fewer than KEY_SEQUENCE_MAX bytes are at hand, so every
//     sequence ends; it waits without a time limit only for the trail byte
//     of a code page 932 lead byte (alone, or after an Esc);
//   - one byte decodes to itself (127 to Backspace, 8; a lone Esc to 27);
//   - more than one byte starting with Esc decodes to 0 and a listed
//     extended code, to a character of the application keypad (ESC O x), or
//     to KEY_UNKNOWN; more than one byte without an Esc is a character of
//     several bytes and decodes to its first byte, 128 or above. So nothing
//     of several bytes ever gives a command's code (Q 81, c 99, x 120,
//     z 122) as a key of its own; Page Down gives 81 only after its leading 0.
// A decoding made while more may follow is the one that the same bytes give
// when no more can follow, and, below KEY_SEQUENCE_MAX bytes, the one that
// every shorter decided prefix gives: how the bytes are cut into reads does
// not change the keys. In the end the whole stream has been consumed.
#include "fuzz_input.h"
#include "key_codes.h"
#include "key_decoder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned char ESC = 0x1B;
constexpr int BUFFER_SIZE = 256;

bool is_listed_extended(int code) {
    static const int LISTED[] = {PC_SHIFT_TAB, PC_HOME, PC_UP,   PC_PAGE_UP,   PC_LEFT,
                                 PC_RIGHT,     PC_END,  PC_DOWN, PC_PAGE_DOWN, PC_INSERT,
                                 PC_DELETE,    PC_F11,  PC_F12};
    if (code >= PC_F1 && code <= PC_F10) {
        return true;
    }
    for (int listed : LISTED) {
        if (code == listed) {
            return true;
        }
    }
    return false;
}

// Enter, '=' and "*+,-./0123456789" of a keypad in application mode.
bool is_keypad_character(int code) {
    return code == KEY_ENTER || code == '=' || (code >= '*' && code <= '9');
}

bool is_command(int code) {
    return code == 'Q' || code == 'c' || code == 'x' || code == 'z';
}

struct reader {
    key_charset charset;
    unsigned char buffer[BUFFER_SIZE];
    int length;
    key_rest rest;
    long consumed_total;
};

[[noreturn]] void fail(const char *what, const unsigned char *bytes, int length, bool more,
                       const key_decoding &key) {
    std::fprintf(stderr, "fuzz_key_decoder: %s\n  input (%d bytes, more_may_follow %d):", what,
                 length, more ? 1 : 0);
    for (int i = 0; i < length && i < 80; i++) {
        std::fprintf(stderr, " %02x", bytes[i]);
    }
    std::fprintf(stderr, "\n  consumed %d, count %d, codes %d %d, rest %d\n", key.consumed,
                 key.count, key.codes[0], key.codes[1], static_cast<int>(key.rest));
    std::abort();
}

bool same(const key_decoding &a, const key_decoding &b) {
    return a.consumed == b.consumed && a.count == b.count && a.codes[0] == b.codes[0] &&
           (a.count < 2 || a.codes[1] == b.codes[1]) && a.rest == b.rest;
}

// A decision taken while more may follow depends only on the bytes it
// looked at.
void check_stable(const reader &r, const unsigned char *bytes, int length,
                  const key_decoding &key) {
    if (!same(key_decode(bytes, length, false, r.charset), key)) {
        fail("the decoding changes when no more can follow", bytes, length, true, key);
    }
    if (length >= KEY_SEQUENCE_MAX) {
        return; // too long a sequence is cut at the longest one
    }
    for (int prefix = 1; prefix < length; prefix++) {
        const key_decoding shorter = key_decode(bytes, prefix, true, r.charset);
        if (shorter.consumed != 0 && !same(shorter, key)) {
            fail("a shorter read decides otherwise", bytes, prefix, true, shorter);
        }
    }
}

void check(const unsigned char *bytes, int length, bool more, const key_decoding &key) {
    if (key.consumed == 0) {
        if (!more) {
            fail("asked for more when no more can follow", bytes, length, more, key);
        }
        if (length >= KEY_SEQUENCE_MAX) {
            fail("asked for more past the longest sequence", bytes, length, more, key);
        }
        const int lead = bytes[0] == ESC && length == 2 ? bytes[1] : bytes[0];
        const bool lone_lead = length == (bytes[0] == ESC ? 2 : 1) &&
                               ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC));
        if (key.without_time_limit && !lone_lead) {
            fail("waits without a time limit for what may stop coming", bytes, length, more, key);
        }
        return;
    }
    if (key.without_time_limit) {
        fail("a decided key press that waits without a time limit", bytes, length, more, key);
    }
    if (key.consumed < 0 || key.consumed > length) {
        fail("consumed a count of bytes outside the input", bytes, length, more, key);
    }
    if (key.count != 1 && key.count != 2) {
        fail("a key press of neither one nor two codes", bytes, length, more, key);
    }
    if (key.rest != key_rest::none &&
        (bytes[0] != ESC || key.codes[0] != KEY_UNKNOWN || key.consumed < KEY_SEQUENCE_MAX - 1)) {
        fail("a rest left after a key press that was not cut", bytes, length, more, key);
    }
    if (key.consumed == 1) {
        const int expected = bytes[0] == 127 ? KEY_BACKSPACE : bytes[0];
        if (key.count != 1 || key.codes[0] != expected) {
            fail("one byte did not decode to itself", bytes, length, more, key);
        }
        return;
    }
    if (key.count == 1 && is_command(key.codes[0])) {
        fail("several bytes decoded to a command", bytes, length, more, key);
    }
    if (bytes[0] != ESC) {
        if (key.count != 1 || key.codes[0] != bytes[0] || bytes[0] < 0x80) {
            fail("a character of several bytes did not give its first byte", bytes, length, more,
                 key);
        }
        return;
    }
    const bool extended =
        key.count == 2 && key.codes[0] == KEY_EXTENDED && is_listed_extended(key.codes[1]);
    const bool unknown = key.count == 1 && key.codes[0] == KEY_UNKNOWN;
    const bool keypad =
        key.count == 1 && key.consumed == 3 && bytes[1] == 'O' && is_keypad_character(key.codes[0]);
    if (!extended && !unknown && !keypad) {
        fail("a sequence decoded to codes that no listed key has", bytes, length, more, key);
    }
}

void take(reader &r, int count) {
    r.length -= count;
    std::memmove(r.buffer, r.buffer + count, static_cast<size_t>(r.length));
    r.consumed_total += count;
}

// Decodes what the buffer holds while the decoder can, as the reader does
// between two reads; more_may_follow as the reader would pass it. After a
// pause, what waits without a time limit still waits.
void decode_pending(reader &r, bool more_arrives, bool after_pause = false) {
    while (r.length > 0) {
        bool more = more_arrives && r.length < BUFFER_SIZE;
        if (!more && after_pause && r.rest == key_rest::none && r.length < BUFFER_SIZE &&
            key_decode(r.buffer, r.length, true, r.charset).without_time_limit) {
            more = true;
        }
        if (r.rest != key_rest::none) {
            const key_rest before = r.rest;
            const int taken = key_skip_rest(&r.rest, r.buffer, r.length);
            if (taken < 0 || taken > r.length ||
                (taken == 0 && r.rest == before && r.buffer[r.length - 1] != ESC)) {
                fail("the rest of a cut sequence was taken wrongly", r.buffer, r.length, more,
                     key_decoding{taken, 0, {0, 0}, r.rest, false});
            }
            take(r, taken);
            if (taken == 0 && r.rest == before) {
                if (more) {
                    return; // read on
                }
                r.rest = key_rest::none; // the reader gives up on it
            }
            continue;
        }
        const key_decoding key = key_decode(r.buffer, r.length, more, r.charset);
        check(r.buffer, r.length, more, key);
        if (key.consumed == 0) {
            return; // read on
        }
        check_stable(r, r.buffer, r.length, key);
        take(r, key.consumed);
        r.rest = key.rest;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_input in{data, size, 0};
    reader r{};
    // Each chunk: a header byte (length - 1 in its low six bits, bit 6: a
    // pause follows), then its bytes, as far as the input goes. Bit 7 of the
    // first header chooses code page 932 over UTF-8.
    r.charset = size > 0 && (data[0] & 0x80) != 0 ? key_charset::cp932 : key_charset::utf8;
    long stream_length = 0;
    while (!in.exhausted()) {
        const uint8_t header = in.byte();
        const int chunk_length = (header & 0x3F) + 1;
        const bool pause = (header & 0x40) != 0;
        for (int i = 0; i < chunk_length && !in.exhausted(); i++) {
            // A full buffer is decoded first, as the reader reads no more
            // than it has room for (and passes false while it is full).
            if (r.length == BUFFER_SIZE) {
                decode_pending(r, true);
            }
            r.buffer[r.length++] = in.byte();
            stream_length++;
        }
        decode_pending(r, !pause && !in.exhausted());
        if (pause) {
            decode_pending(r, false, true);
        }
    }
    decode_pending(r, false);
    if (r.length != 0 || r.consumed_total != stream_length) {
        std::fprintf(stderr, "fuzz_key_decoder: %ld of %ld bytes consumed\n", r.consumed_total,
                     stream_length);
        std::abort();
    }
    return 0;
}
