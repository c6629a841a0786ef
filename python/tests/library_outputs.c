/* The C library's outputs after a seeding, some draws, an advance and a
 * move by streams, for the Python tests to compare with:
 *
 *   library_outputs SEED DRAWN ADVANCE STREAMS COUNT
 *
 * seeds from SEED, draws DRAWN 32-bit outputs, advances by ADVANCE outputs,
 * moves on by STREAMS streams and prints the next COUNT 32-bit outputs, one
 * decimal value a line. */
#include <SFMT.h>

#include <errno.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>

static int parse(const char *text, uint64_t *value) {
    char *end = NULL;
    errno = 0;
    *value = strtoull(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && text[0] != '-';
}

int main(int argc, char **argv) {
    uint64_t seed, drawn, advance, streams, count, i;
    sfmt_generator g = {0};
    if (argc != 6 || !parse(argv[1], &seed) || seed > UINT32_MAX || !parse(argv[2], &drawn) ||
        !parse(argv[3], &advance) || !parse(argv[4], &streams) || !parse(argv[5], &count)) {
        fprintf(stderr, "usage: library_outputs SEED DRAWN ADVANCE STREAMS COUNT\n");
        return 2;
    }
    sfmt_generator_seed(&g, (uint32_t)seed);
    for (i = 0; i < drawn; i++) {
        (void)sfmt_generator_next32(&g);
    }
    sfmt_generator_advance(&g, advance);
    sfmt_generator_advance_streams(&g, streams);
    for (i = 0; i < count; i++) {
        printf("%" PRIu32 "\n", sfmt_generator_next32(&g));
    }
    return 0;
}
