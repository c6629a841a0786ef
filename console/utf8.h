// UTF-8 as the console meets it: the game's texts, which are UTF-8 in the
// source, and the bytes a UTF-8 terminal sends for a key.
#ifndef TSUKURU_UTF8_H
#define TSUKURU_UTF8_H

// The bytes of the character that starts with lead: 2 to 4 for the lead of
// a character of several bytes, 1 for ASCII and for a byte that starts none.
int utf8_size(unsigned char lead);

// Reads the character at text[0..length), length >= 1, and returns the
// bytes it takes, with its code point in *code_point. A malformed or cut
// character gives -1 there and takes the longest prefix that could have
// begun one (at least a byte), so that reading goes on where the fault
// showed. Overlong forms, surrogates and code points above U+10FFFF are
// malformed.
int utf8_read(const unsigned char *text, int length, long *code_point);

// The length of text[0..length) without a character cut off at its end.
int utf8_whole_length(const char *text, int length);

#endif
