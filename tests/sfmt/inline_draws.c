/* The header from C99, with the inline draws: this file compiles as strict
 * C99 under the project's warnings, and the tests call its functions to show
 * that the inline draws give the same values and the same stops as the
 * library's calls. */
#include "SFMT.h"

#include "inline_draws.h"

uint32_t inline_next32(void) {
    return sfmt_next32();
}

uint64_t inline_next64(void) {
    return sfmt_next64();
}

double inline_next_double(void) {
    return sfmt_next_double();
}

float inline_next_float(void) {
    return sfmt_next_float();
}
