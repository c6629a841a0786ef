// Turns the bytes a terminal sends into the key codes of the console's
// contract. A pure function, so that it is tested without a terminal.
#ifndef TSUKURU_KEY_DECODER_H
#define TSUKURU_KEY_DECODER_H

// Longest sequence the decoder waits for; a longer one is taken as unknown.
constexpr int KEY_SEQUENCE_MAX = 16;

struct key_decoding {
    int consumed; // bytes taken from the front of the input; 0 = need more bytes
    int count;    // codes for this key press: 1, or 2 for 0 + extended code
    int codes[2];
};

// Decodes the key press at the front of bytes[0..length), length >= 1.
// more_may_follow tells whether further bytes can still arrive in time (the
// caller waits about 50 ms after an Esc); when it is false, what is there is
// decoded as it stands: a lone Esc is 27, an unfinished or unknown sequence is
// consumed whole as one key press that is no command.
key_decoding key_decode(const unsigned char *bytes, int length, bool more_may_follow);

#endif
