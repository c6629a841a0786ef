// Code page 932 (Shift_JIS as Windows has it), for consoles and files that
// expect the game's texts as code page 932 bytes, and for key presses of its
// characters.
#ifndef TSUKURU_CP932_H
#define TSUKURU_CP932_H

// The code page 932 bytes of one character: the byte itself below 0x100, or
// the lead byte times 256 plus the trail byte; -1 when code page 932 lacks
// the character. ASCII maps to itself.
long cp932_encode(unsigned long code_point);

// Converts length bytes of UTF-8 text into code page 932, writing at most
// capacity bytes to out, and returns the number written. ASCII passes
// unchanged; a character that code page 932 lacks, or a malformed byte,
// becomes '?' (one '?' for each malformed sequence, as far as it went before
// the fault showed). The conversion stops before the first character that
// would not fit whole, so a text cut short ends on a whole character.
int cp932_from_utf8(const char *text, int length, char *out, int capacity);

#endif
