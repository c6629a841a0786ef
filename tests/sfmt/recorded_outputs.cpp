// The reader of the recorded outputs file (recorded_outputs.h).
#include "recorded_outputs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

// Turns the data file into blocks: a header line opens a block, and each later line adds one value
// to the newest. The count promised by a header is compared with the values read only when the
// next header or the end of the file closes the block. A wrong count adds a failure but keeps the
// block, while a bad header or value returns an empty list.
std::vector<recorded_block> read_recorded_blocks() {
    const char *path = SFMT_TEST_DATA;
    std::vector<recorded_block> blocks;
    std::ifstream in(path);
    if (!in) {
        ADD_FAILURE() << "cannot open " << path;
        return blocks;
    }
    std::string line;
    size_t expected = 0;
    int line_number = 0;
    while (std::getline(in, line)) {
        line_number++;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        if (line.compare(0, 5, "seed ") == 0 || line.compare(0, 6, "array ") == 0) {
            // Here expected still holds the previous header's count, since the new one is read
            // further down; a surplus fails too.
            if (!blocks.empty() && blocks.back().values.size() != expected) {
                ADD_FAILURE() << "short block: " << blocks.back().header;
            }
            recorded_block block;
            block.header = line;
            std::string kind;
            std::string draw;
            fields >> kind;
            if (kind == "seed") {
                fields >> block.seed;
            } else {
                block.from_array = true;
                fields >> block.seed_length;
                for (int32_t k = 0; k < block.seed_length; k++) {
                    uint32_t word = 0;
                    fields >> word;
                    block.seed_words.push_back(word);
                }
            }
            fields >> draw >> expected;
            // A failed stream stays failed, so this one test catches a bad field anywhere in the
            // header.
            if (!fields || (draw != "next32" && draw != "next64")) {
                ADD_FAILURE() << "line " << line_number << ": bad header: " << line;
                return {};
            }
            block.wide = draw == "next64";
            blocks.push_back(block);
            continue;
        }
        uint64_t value = 0;
        // The empty test comes first because back() needs a block.
        if (blocks.empty() || !(fields >> value)) {
            ADD_FAILURE() << "line " << line_number << ": not a value: " << line;
            return {};
        }
        blocks.back().values.push_back(value);
    }
    if (!blocks.empty() && blocks.back().values.size() != expected) {
        ADD_FAILURE() << "short block: " << blocks.back().header;
    }
    return blocks;
}
