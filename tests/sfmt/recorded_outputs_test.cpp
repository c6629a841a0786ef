// Every block of the recorded generator outputs, drawn from the process-wide
// generator, from a generator value and from the reference model.
#include "SFMT.h"
#include "recorded_outputs.h"
#include "reference_sfmt.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace sfmt_test;

// Replays each recorded block through three generators that are seeded alike and advanced in step,
// one draw from each per value. All are compared with the recorded number, not with each other, so
// the message tells which one departed from it.
TEST(RecordedOutputs, EveryBlockFromTheLibraryAndFromTheReference) {
    const std::vector<recorded_block> blocks = read_recorded_blocks();
    // A failed read returns an empty list, with which the loop below would check nothing.
    ASSERT_EQ(blocks.size(), 7U) << "the file holds seven blocks";
    for (const recorded_block &block : blocks) {
        reference::generator model;
        sfmt_generator g = scribbled();
        if (block.from_array) {
            sfmt_seed_array(block.seed_words.data(), block.seed_length);
            sfmt_generator_seed_array(&g, block.seed_words.data(), block.seed_length);
            model.seed_array(block.seed_words.data(), block.seed_length);
        } else {
            sfmt_seed(block.seed);
            sfmt_generator_seed(&g, block.seed);
            model.seed(block.seed);
        }
        for (size_t n = 0; n < block.values.size(); n++) {
            const uint64_t expected = block.values[n];
            // A 32-bit draw is widened with a zero high half, so both widths compare with the same
            // 64-bit field. The first mismatch ends the whole test, later blocks included.
            const uint64_t got = block.wide ? sfmt_next64() : sfmt_next32();
            const uint64_t from_value =
                block.wide ? sfmt_generator_next64(&g) : sfmt_generator_next32(&g);
            const uint64_t modelled = block.wide ? model.next64() : model.next32();
            ASSERT_EQ(got, expected) << block.header << ", value " << n;
            ASSERT_EQ(from_value, expected)
                << "generator value: " << block.header << ", value " << n;
            ASSERT_EQ(modelled, expected) << "reference model: " << block.header << ", value " << n;
        }
    }
}

} // namespace
