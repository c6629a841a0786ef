// Every block of the recorded generator outputs, drawn from the module and
// from the reference model.
#include "SFMT.h"
#include "recorded_outputs.h"
#include "reference_sfmt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Seeds the process-wide generator and a fresh reference model alike for each recorded block, then
// compares both with the recorded values draw by draw. Reseeding makes the blocks independent of
// each other. Checking the model against the recording too shows which side is wrong when the two
// disagree.
TEST(RecordedOutputs, EveryBlockFromTheModuleAndFromTheReference) {
    const std::vector<recorded_block> blocks = read_recorded_blocks();
    // Without this count, an empty list would skip the loop and pass with nothing compared.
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
            // A 32-bit draw is widened to 64 bits, so one comparison serves both widths.
            const uint64_t got = block.wide ? sfmt_next64() : sfmt_next32();
            const uint64_t modelled = block.wide ? model.next64() : model.next32();
            ASSERT_EQ(got, expected) << block.header << ", value " << n;
            ASSERT_EQ(modelled, expected) << "reference model: " << block.header << ", value " << n;
        }
    }
}

} // namespace
