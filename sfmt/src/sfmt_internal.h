// The generator's own view of a generator value, shared by the implementation
// and its tests. Not installed and not for other callers: the public header
// stays the whole interface.
#ifndef SFMT_INTERNAL_H
#define SFMT_INTERNAL_H

#include "SFMT.h"

// The read position idx, as the operations' conditions ("idx == N32") and
// the saved form count it: the number of words of the current block already
// drawn, 0 to 624, and 624 when the block is used up. The generator keeps it
// as idx - 624 (see SFMT.h); these two are the only conversions.
inline int32_t sfmt_idx(const sfmt_generator *g) {
    return static_cast<int32_t>(SFMT_PRIVATE_N32 + g->idx_from_end);
}
inline void sfmt_set_idx(sfmt_generator *g, int32_t idx) {
    g->idx_from_end = static_cast<ptrdiff_t>(idx) - SFMT_PRIVATE_N32;
}

// Renews all 156 lanes in place, once: the next block of outputs.
void sfmt_regenerate(sfmt_generator *g);

// Makes lane 0 give the full period; see SFMT.cpp.
void sfmt_certify_period(sfmt_generator *g);

// ---- Paths ------------------------------------------------------------------
//
// The renewal and the fills exist once per way of computing lanes: portable
// scalar code, 128-bit vector registers, and on x86-64 a variant with 256-bit
// registers. Every path gives the same outputs; sfmt_paths.cpp chooses one.

struct sfmt_path {
    const char *name; // "scalar", "vector" or "avx2"
    // Nonzero if this processor can run the path.
    int (*runs_here)(void);
    // sfmt_regenerate, and the fills' work after their tests, on this path.
    void (*regenerate)(sfmt_generator *g);
    void (*fill32)(sfmt_generator *g, uint32_t *array, int32_t lanes);
    void (*fill64)(sfmt_generator *g, uint64_t *array, int32_t lanes);
};

// The paths compiled into the library, best first; the last is "scalar".
extern const sfmt_path sfmt_paths[];
extern const int32_t sfmt_path_count;

// The path in use, chosen on first use (see sfmt_paths.cpp).
const sfmt_path *sfmt_path_in_use(void);

// For tests and benchmarks: makes the named path the one in use for every
// generator from now on and returns 0; returns nonzero, changing nothing, if
// the library has no such path or this processor cannot run it. A null name
// returns to the library's own choice.
int sfmt_use_path(const char *name);

#endif
