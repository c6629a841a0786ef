// Turns the bytes a terminal sends into the key codes of the console's
// contract (key_codes.h). Pure functions, so that they are tested without a
// terminal.
#ifndef TSUKURU_KEY_DECODER_H
#define TSUKURU_KEY_DECODER_H

// How the terminal sends characters beyond ASCII.
enum class key_charset {
    utf8,
    cp932, // code page 932, under a Shift_JIS locale
};

// The longest escape sequence or terminal report that the decoder waits for
// whole. A longer one is one key press whose rest key_skip_rest takes.
constexpr int KEY_SEQUENCE_MAX = 64;

// The part of a key press that the decoder has not consumed yet.
enum class key_rest {
    none,
    control_sequence, // parameter bytes up to a final byte
    string,           // an OSC, DCS, SOS, PM or APC string up to BEL or ESC backslash
};

struct key_decoding {
    int consumed; // bytes taken from the front of the input; 0 = need more bytes
    int count;    // codes for this key press: 1, or 2 for KEY_EXTENDED + extended code
    int codes[2];
    key_rest rest; // what of the key press is still to come, once it was cut
    // With consumed 0: the bytes can be no key press by themselves (a lone
    // Shift_JIS lead byte, which may be the lead of ゲ, 83 51, whose trail
    // alone would be Q), so the reader waits for the rest without a limit.
    bool without_time_limit;
};

// Decodes the key press at the front of bytes[0..length), length >= 1.
// more_may_follow tells whether further bytes can still arrive in time (the
// reader waits a while after an Esc or a lead byte, or without a limit where
// the decoding says so); when it is false, what
// is there is decoded as it stands: a lone Esc is 27, an unfinished sequence
// or character is one key press of its own, never its letters.
key_decoding key_decode(const unsigned char *bytes, int length, bool more_may_follow,
                        key_charset charset);

// Takes the rest of a key press that was cut at KEY_SEQUENCE_MAX from the
// front of bytes[0..length), length >= 1, and returns the bytes that belong
// to it; *rest becomes key_rest::none once its end is among them. Returns 0
// with *rest unchanged when it cannot tell yet: a string whose last byte at
// hand is an Esc, which may begin its end.
int key_skip_rest(key_rest *rest, const unsigned char *bytes, int length);

#endif
