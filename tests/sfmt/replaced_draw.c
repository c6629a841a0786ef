/* A program that puts its own sfmt_next32 in place of the library's at link
 * time, as a test puts a scripted generator there, and takes the rest of the
 * process-wide generator from the static library: it links, its own draw is
 * the one called, and the library's other draws and fills are the real ones.
 * Returns 0 when all of that holds. */
#define SFMT_NO_INLINE_DRAWS
#include "SFMT.h"

#include <stdio.h>

static uint32_t scripted = 7;

uint32_t sfmt_next32(void) {
    return scripted++;
}

int main(void) {
    static uint32_t words[624];
    static uint32_t expected_words[624];
    sfmt_generator reference = {0};
    int i;

    sfmt_seed(1);
    sfmt_generator_seed(&reference, 1);
    if (sfmt_next32() != 7 || sfmt_next32() != 8) {
        fputs("replaced_draw: the program's own sfmt_next32 was not called\n", stderr);
        return 1;
    }
    /* The replacement drew nothing from the library's generator. */
    if (sfmt_next64() != sfmt_generator_next64(&reference)) {
        fputs("replaced_draw: sfmt_next64 is not the library's\n", stderr);
        return 1;
    }
    sfmt_seed(1);
    sfmt_generator_seed(&reference, 1);
    sfmt_fill32(words, 624);
    sfmt_generator_fill32(&reference, expected_words, 624);
    for (i = 0; i < 624; i++) {
        if (words[i] != expected_words[i]) {
            fputs("replaced_draw: sfmt_fill32 is not the library's\n", stderr);
            return 1;
        }
    }
    return 0;
}
