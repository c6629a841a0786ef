/* Draws from the sfmt generator in plain C: single 32-bit and 64-bit outputs,
 * then a bulk fill, which must start on a fresh block; then dice, a shuffled
 * deck and normal values from a generator of its own, through the library's
 * distributions, which give the same values on every platform. */
#include <SFMT.h>
#include <sfmt_random.h>

#include <inttypes.h>
#include <stdio.h>

/* A multiple of 4 and at least sfmt_min_size32() (624). */
#define FILL_SIZE 1024

static uint32_t block[FILL_SIZE];

int main(void) {
    static const uint32_t seed_words[] = {0x123, 0x234, 0x345, 0x456};
    int i;
    uint64_t sum = 0;

    printf("%s\n", sfmt_id_string());

    sfmt_seed(4321);
    /* An even number of 32-bit draws keeps the next 64-bit draw allowed. */
    for (i = 0; i < 4; ++i) {
        printf("next32: %10" PRIu32 "\n", sfmt_next32());
    }
    for (i = 0; i < 2; ++i) {
        printf("next64: %20" PRIu64 "\n", sfmt_next64());
    }

    /* A fill needs the current block used up; seeding again provides that. */
    sfmt_seed_array(seed_words, 4);
    if (FILL_SIZE < sfmt_min_size32()) {
        return 1;
    }
    sfmt_fill32(block, FILL_SIZE);
    for (i = 0; i < FILL_SIZE; ++i) {
        sum += block[i];
    }
    printf("fill32: %d words, first %" PRIu32 ", last %" PRIu32 ", mean %" PRIu64 "\n", FILL_SIZE,
           block[0], block[FILL_SIZE - 1], sum / FILL_SIZE);
    printf("after the fill: %" PRIu32 "\n", sfmt_next32());

    {
        sfmt_generator g;
        int deck[52];
        double normal, exponential;
        sfmt_generator_seed(&g, 20261220);
        printf("dice:");
        for (i = 0; i < 8; ++i) {
            printf(" %" PRIu32, 1 + sfmt_generator_below32(&g, 6));
        }
        printf("\n");
        for (i = 0; i < 52; ++i) {
            deck[i] = i;
        }
        sfmt_generator_shuffle(&g, deck, 52, sizeof deck[0]);
        printf("top of the deck: %d %d %d\n", deck[0], deck[1], deck[2]);
        /* One draw after the other: the order in which a call's arguments
         * are evaluated is the compiler's choice. */
        normal = sfmt_generator_normal(&g);
        exponential = sfmt_generator_exponential(&g);
        printf("normal: %.6f, exponential: %.6f\n", normal, exponential);
    }
    /* Output that could not be written is a failure, not a success. */
    if (fflush(stdout) != 0 || ferror(stdout)) {
        fprintf(stderr, "sfmt_example_c: cannot write the output\n");
        return 1;
    }
    return 0;
}
