/* A C program against the installed library: the process-wide generator's
 * draws, which renew the block through the library twice, and a generator
 * value's fill. */
#include <SFMT.h>

#include <inttypes.h>
#include <stdio.h>

static uint32_t block[1300 - 624 - 4];

int main(void) {
    sfmt_generator g = {0};
    int i;
    printf("version %s %d.%d.%d\n", sfmt_version(), SFMT_VERSION_MAJOR, SFMT_VERSION_MINOR,
           SFMT_VERSION_PATCH);
    sfmt_seed(20261220);
    for (i = 1; i <= 1300; ++i) {
        const uint32_t value = sfmt_next32();
        if (i == 1 || i == 2 || i == 624 || i == 625 || i == 1300) {
            printf("%d %" PRIu32 "\n", i, value);
        }
    }
    /* The same outputs from a value: 624 draws, then a fill of the next
     * block onwards. */
    sfmt_generator_seed(&g, 20261220);
    for (i = 0; i < 624; ++i) {
        (void)sfmt_generator_next32(&g);
    }
    sfmt_generator_fill32(&g, block, (int32_t)(sizeof block / sizeof block[0]));
    printf("625 %" PRIu32 "\n", block[0]);
    return 0;
}
