// Draws from the generator before seeding it, so that the assertion stop
// ends the process; what it wrote is checked by the parent. The line on
// standard output must never show: the stop does not flush.
#include "SFMT.h"

#include <stdio.h>

int main() {
    fputs("buffered and never flushed\n", stdout);
    return static_cast<int>(sfmt_next32());
}
