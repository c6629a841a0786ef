/* The C library's values after a seeding, some draws, an advance and a move
 * by streams, for the Python tests to compare with:
 *
 *   library_outputs SEEDING DRAWN ADVANCE STREAMS COUNT [DRAW [ARG...]]
 *
 * SEEDING is S (sfmt_generator_seed) or S:K (sfmt_generator_seed_key); the
 * program draws DRAWN 32-bit outputs, advances by ADVANCE outputs, moves on
 * by STREAMS streams and prints COUNT values of DRAW, one a line, then the
 * next four 32-bit outputs, which show how many outputs the values took.
 * DRAW is next32 (the default), below32 BOUND, below64 BOUND, between LO
 * HI, double, normal, exponential or shuffle (of 0 to COUNT - 1, as 32-bit
 * words); integers print in decimal, reals in C's hexadecimal form. */
#include <SFMT.h>
#include <sfmt_random.h>

#include <errno.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int parse(const char *text, uint64_t *value) {
    char *end = NULL;
    errno = 0;
    *value = strtoull(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && text[0] != '-';
}

static int parse_signed(const char *text, int64_t *value) {
    char *end = NULL;
    errno = 0;
    *value = strtoll(text, &end, 10);
    return errno == 0 && end != text && *end == '\0';
}

static int seed(sfmt_generator *g, const char *text) {
    uint64_t s, k;
    char buffer[64];
    const char *colon = strchr(text, ':');
    if (colon == NULL) {
        if (!parse(text, &s) || s > UINT32_MAX) {
            return 0;
        }
        sfmt_generator_seed(g, (uint32_t)s);
        return 1;
    }
    if ((size_t)(colon - text) >= sizeof buffer) {
        return 0;
    }
    memcpy(buffer, text, (size_t)(colon - text));
    buffer[colon - text] = '\0';
    if (!parse(buffer, &s) || !parse(colon + 1, &k)) {
        return 0;
    }
    sfmt_generator_seed_key(g, s, k);
    return 1;
}

static int usage(void) {
    fprintf(stderr, "usage: library_outputs SEEDING DRAWN ADVANCE STREAMS COUNT [DRAW [ARG...]]\n");
    return 2;
}

int main(int argc, char **argv) {
    uint64_t drawn, advance, streams, count, i, bound = 0;
    int64_t lo = 0, hi = 0;
    const char *draw = argc > 6 ? argv[6] : "next32";
    sfmt_generator g = {0};
    if (argc < 6 || !seed(&g, argv[1]) || !parse(argv[2], &drawn) || !parse(argv[3], &advance) ||
        !parse(argv[4], &streams) || !parse(argv[5], &count)) {
        return usage();
    }
    if ((strcmp(draw, "below32") == 0 || strcmp(draw, "below64") == 0) &&
        (argc != 8 || !parse(argv[7], &bound))) {
        return usage();
    }
    if (strcmp(draw, "between") == 0 &&
        (argc != 9 || !parse_signed(argv[7], &lo) || !parse_signed(argv[8], &hi))) {
        return usage();
    }
    for (i = 0; i < drawn; i++) {
        (void)sfmt_generator_next32(&g);
    }
    sfmt_generator_advance(&g, advance);
    sfmt_generator_advance_streams(&g, streams);
    if (strcmp(draw, "shuffle") == 0) {
        uint32_t *items = malloc((count ? count : 1) * sizeof *items);
        if (items == NULL) {
            return 1;
        }
        for (i = 0; i < count; i++) {
            items[i] = (uint32_t)i;
        }
        sfmt_generator_shuffle(&g, items, count, sizeof *items);
        for (i = 0; i < count; i++) {
            printf("%" PRIu32 "\n", items[i]);
        }
        free(items);
    }
    for (i = 0; i < count && strcmp(draw, "shuffle") != 0; i++) {
        if (strcmp(draw, "next32") == 0) {
            printf("%" PRIu32 "\n", sfmt_generator_next32(&g));
        } else if (strcmp(draw, "below32") == 0) {
            printf("%" PRIu32 "\n", sfmt_generator_below32(&g, (uint32_t)bound));
        } else if (strcmp(draw, "below64") == 0) {
            printf("%" PRIu64 "\n", sfmt_generator_below64(&g, bound));
        } else if (strcmp(draw, "between") == 0) {
            printf("%" PRId64 "\n", sfmt_generator_between(&g, lo, hi));
        } else if (strcmp(draw, "double") == 0) {
            printf("%a\n", sfmt_generator_next_double(&g));
        } else if (strcmp(draw, "normal") == 0) {
            printf("%a\n", sfmt_generator_normal(&g));
        } else if (strcmp(draw, "exponential") == 0) {
            printf("%a\n", sfmt_generator_exponential(&g));
        } else {
            return usage();
        }
    }
    for (i = 0; i < 4; i++) {
        printf("%" PRIu32 "\n", sfmt_generator_next32(&g));
    }
    return 0;
}
