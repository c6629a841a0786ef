// The renewal of the state and the fills of a caller's array, written once
// over a lane kind (sfmt_recursion.h, sfmt_vector128.h, sfmt_avx2.h); each
// path of sfmt_paths.cpp is one kind put through them. Not installed.
#ifndef SFMT_BLOCKS_H
#define SFMT_BLOCKS_H

#include "sfmt_recursion.h"

#include <stdint.h>

namespace sfmt_detail {

// The lanes of an array as one phase reads or writes them: lane i of the
// view is lane i + offset of the array.
template <typename Kind, typename Array>
struct lanes_of {
    Array array;
    int32_t offset;
    typename Kind::lane load(int32_t i) const {
        return Kind::load(array, i + offset);
    }
    void store(int32_t i, typename Kind::lane value) const {
        Kind::store(array, i + offset, value);
    }
};

template <typename Kind, typename Array>
lanes_of<Kind, Array> lanes_from(Array array, int32_t offset) {
    return {array, offset};
}

// Every lane written goes to both.
template <typename First, typename Second>
struct both {
    First first;
    Second second;
    template <typename Lane>
    void store(int32_t i, Lane value) const {
        first.store(i, value);
        second.store(i, value);
    }
};

// Rewrites all lanes in place, in increasing order; c and d start as the old
// lanes 154 and 155.
template <typename Kind>
void renew_lanes(sfmt_generator *g) {
    const words32 state_words = state_of(g);
    const auto state = lanes_from<Kind>(state_words, 0);
    typename Kind::history h = Kind::start(state.load(LANES - 2), state.load(LANES - 1));
    // b still holds its value from before the pass...
    Kind::run(h, 0, LANES - LANE_OFFSET, state, lanes_from<Kind>(state_words, LANE_OFFSET), state);
    // ...and from here on it is a lane already renewed in this pass.
    Kind::run(h, LANES - LANE_OFFSET, LANES, state,
              lanes_from<Kind>(state_words, LANE_OFFSET - LANES), state);
}

// Fills `lanes` lanes of a caller's array with the next outputs. The array
// itself holds the recursion's history, so the state is read only for the
// first LANES output lanes; afterwards the state holds the array's last
// LANES lanes, as if the array had been produced by renewals of the state.
template <typename Kind, typename Array>
void fill_lanes(sfmt_generator *g, Array array, int32_t lanes) {
    const words32 state_words = state_of(g);
    const auto state = lanes_from<Kind>(state_words, 0);
    const auto out = lanes_from<Kind>(array, 0);
    typename Kind::history h = Kind::start(state.load(LANES - 2), state.load(LANES - 1));
    Kind::run(h, 0, LANES - LANE_OFFSET, state, lanes_from<Kind>(state_words, LANE_OFFSET), out);
    const auto b_in_array = lanes_from<Kind>(array, LANE_OFFSET - LANES);
    Kind::run(h, LANES - LANE_OFFSET, LANES, state, b_in_array, out);
    // From here on a is the array's lane i - LANES.
    const auto a_in_array = lanes_from<Kind>(array, -LANES);
    const int32_t last_block = lanes - LANES;
    Kind::run(h, LANES, last_block, a_in_array, b_in_array, out);
    // The last LANES lanes become the state: those already written are copied
    // now, the rest as they are written.
    int32_t j = 0;
    for (; j < 2 * LANES - lanes; j++) {
        state.store(j, out.load(j + last_block));
    }
    const int32_t rest = last_block > LANES ? last_block : LANES;
    const both<decltype(out), decltype(state)> out_and_state{
        out, lanes_from<Kind>(state_words, -last_block)};
    Kind::run(h, rest, lanes, a_in_array, b_in_array, out_and_state);
}

} // namespace sfmt_detail

#endif
