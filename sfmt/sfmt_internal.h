// The generator's own view of its state, shared by the implementation and its
// tests. Not installed and not for other callers: the public header stays the
// whole interface.
#ifndef SFMT_INTERNAL_H
#define SFMT_INTERNAL_H

#include "SFMT.h"

// Element n (0 to 623) of the 32-bit view of the lanes.
inline uint32_t sfmt_element32(int32_t n) {
    return static_cast<uint32_t>(sfmt_state.element64[n >> 1] >> (32 * (n & 1)));
}

inline void sfmt_set_element32(int32_t n, uint32_t value) {
    uint64_t &pair = sfmt_state.element64[n >> 1];
    const int shift = 32 * (n & 1);
    pair = (pair & ~(uint64_t{0xffffffffU} << shift)) | static_cast<uint64_t>(value) << shift;
}

// Makes lane 0 give the full period; see SFMT.cpp.
void sfmt_certify_period();

#endif
