/* SFMT.h as a strict C99 program sees it: every operation used once, built
 * with warnings as errors. */
#include "SFMT.h"

/* Stays all zero, so its seeded flag is 0 and saving it gives an unseeded state. */
static sfmt_generator unseeded = {0};

int sfmt_header_c99_check(void) {
    sfmt_generator g;
    uint32_t words[624];
    uint64_t values[312];
    uint32_t state[SFMT_SAVED_WORDS];
    double sum = 0.0;
    sfmt_generator_seed(&g, 1u);
    sfmt_generator_seed_array(&g, words, 0);
    /* Seeding leaves the block used up, which a fill requires, and this fill leaves it so for the
       next one. The sizes 624 and 312 are the minimums checked at the end. */
    sfmt_generator_fill32(&g, words, 624);
    sfmt_generator_fill64(&g, values, 312);
    sum += (double)sfmt_generator_next32(&g);
    sum += (double)sfmt_generator_next64(&g);
    sum += sfmt_generator_next_double(&g);
    sum += (double)sfmt_generator_next_float(&g);
    sfmt_generator_save(&unseeded, state);
    /* Loading the unseeded state succeeds but turns g back into an unseeded generator, so the
       advance that follows must refuse with a nonzero result. */
    if (sfmt_generator_load(&g, state) != 0 || sfmt_generator_advance(&g, 5u) == 0 ||
        sfmt_generator_advance_streams(&g, 1u) == 0) {
        return 1;
    }
    sfmt_seed(2u);
    sfmt_seed_array(words, 624);
    sfmt_fill32(words, 624);
    sfmt_fill64(values, 312);
    sum += (double)sfmt_next32();
    sum += (double)sfmt_next64();
    sum += sfmt_next_double();
    sum += (double)sfmt_next_float();
    return sum > 0.0 && sfmt_id_string()[0] == 'S' && sfmt_min_size32() == 624 &&
           sfmt_min_size64() == 312;
}
