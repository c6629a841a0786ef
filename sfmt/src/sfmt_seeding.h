// The entropy seeding with its source as a parameter, so that the tests can
// give it one that fails. Not installed.
#ifndef SFMT_SEEDING_H
#define SFMT_SEEDING_H

#include "SFMT.h"

#include <stddef.h>

// Fills 624 words from source (which returns 0 when it filled all the bytes
// it was asked for) and seeds g with them through the array seeding; returns
// 0. If the source fails, returns nonzero and leaves g as it was.
int sfmt_seed_from_source(sfmt_generator *g, int (*source)(void *buffer, size_t bytes));

#endif
