// sfmt_next_double as a function, for programs built with SFMT_NO_INLINE_DRAWS.
// Each process-wide draw is a source, and so a member of the static archive,
// of its own: a program that puts its own sfmt_next_double in place of this one
// at link time still takes the rest of the library from the archive without
// a second definition of it.
#define SFMT_NO_INLINE_DRAWS
#include "SFMT.h"

double sfmt_next_double(void) {
    return sfmt_generator_next_double(&sfmt_state);
}
