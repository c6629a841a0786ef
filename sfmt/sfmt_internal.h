// The generator's own view of a generator value, shared by the implementation
// and its tests. Not installed and not for other callers: the public header
// stays the whole interface.
#ifndef SFMT_INTERNAL_H
#define SFMT_INTERNAL_H

#include "SFMT.h"

// The read position as the operations' conditions count it: the number of
// words of the current block already drawn, 624 when it is used up.
inline int32_t sfmt_idx(const sfmt_generator *g) {
    return SFMT_PRIVATE_N32 - g->unread;
}

// Renews all 156 lanes in place, once: the next block of outputs.
void sfmt_regenerate(sfmt_generator *g);

// Makes lane 0 give the full period; see SFMT.cpp.
void sfmt_certify_period(sfmt_generator *g);

#endif
