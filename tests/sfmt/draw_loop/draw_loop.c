/* Loops of draws as programs write them, compiled to assembly by
 * check_draw_loop.cmake, which checks that no read of the read position is
 * inside a loop: the compiler holds it in a register from one draw to the
 * next and only stores it. */
#include "SFMT.h"

uint32_t sum_of_value_draws(sfmt_generator *g, int n) {
    uint32_t sum = 0;
    int i;
    for (i = 0; i < n; i++) {
        sum += sfmt_generator_next32(g);
    }
    return sum;
}

uint64_t sum_of_wide_value_draws(sfmt_generator *g, int n) {
    uint64_t sum = 0;
    int i;
    for (i = 0; i < n; i++) {
        sum += sfmt_generator_next64(g);
    }
    return sum;
}

uint32_t sum_of_process_wide_draws(int n) {
    uint32_t sum = 0;
    int i;
    for (i = 0; i < n; i++) {
        sum += sfmt_next32();
    }
    return sum;
}
