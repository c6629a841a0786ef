/* The first output for seed 20261220, and the library's version. */
#include <SFMT.h>

#include <inttypes.h>
#include <stdio.h>

int main(void) {
    sfmt_seed(20261220);
    printf("%s %" PRIu32 "\n", sfmt_version(), sfmt_next32());
    return 0;
}
