// Every block of the recorded generator outputs, drawn from the module and
// from the reference model. The file's own comment gives the header forms:
//   seed S next32 N | seed S next64 N | array LEN W1 ... WLEN next32|next64 N
// followed by N unsigned decimal values, one a line.
#include "SFMT.h"
#include "reference_sfmt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct recorded_block {
    std::string header;
    bool from_array = false;
    uint32_t seed = 0;
    std::vector<uint32_t> seed_words;
    int32_t seed_length = 0;
    bool wide = false; // next64
    std::vector<uint64_t> values;
};

// Reads the blocks; on a malformed line, adds a failure naming it and stops.
std::vector<recorded_block> read_blocks(const char *path) {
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
            if (!fields || (draw != "next32" && draw != "next64")) {
                ADD_FAILURE() << "line " << line_number << ": bad header: " << line;
                return {};
            }
            block.wide = draw == "next64";
            blocks.push_back(block);
            continue;
        }
        uint64_t value = 0;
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

TEST(RecordedOutputs, EveryBlockFromTheModuleAndFromTheReference) {
    const std::vector<recorded_block> blocks = read_blocks(SFMT_TEST_DATA);
    ASSERT_EQ(blocks.size(), 7U) << "the file holds seven blocks";
    for (const recorded_block &block : blocks) {
        reference::generator model;
        if (block.from_array) {
            sfmt_seed_array(block.seed_words.data(), block.seed_length);
            model.seed_array(block.seed_words.data(), block.seed_length);
        } else {
            sfmt_seed(block.seed);
            model.seed(block.seed);
        }
        for (size_t n = 0; n < block.values.size(); n++) {
            const uint64_t expected = block.values[n];
            const uint64_t got = block.wide ? sfmt_next64() : sfmt_next32();
            const uint64_t modelled = block.wide ? model.next64() : model.next32();
            ASSERT_EQ(got, expected) << block.header << ", value " << n;
            ASSERT_EQ(modelled, expected) << "reference model: " << block.header << ", value " << n;
        }
    }
}

} // namespace
