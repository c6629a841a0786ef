// The recorded generator outputs of the test data file. The file's own
// comment gives the header forms:
//   seed S next32 N | seed S next64 N | array LEN W1 ... WLEN next32|next64 N
// followed by N unsigned decimal values, one a line.
#ifndef RECORDED_OUTPUTS_H
#define RECORDED_OUTPUTS_H

#include <cstdint>
#include <string>
#include <vector>

struct recorded_block {
    std::string header;
    bool from_array = false;
    uint32_t seed = 0;
    std::vector<uint32_t> seed_words;
    int32_t seed_length = 0;
    bool wide = false; // next64
    std::vector<uint64_t> values;
};

// Reads the blocks of SFMT_TEST_DATA; on a malformed line, adds a failure
// naming it and returns what it has read.
std::vector<recorded_block> read_recorded_blocks();

#endif
