// The generator as a program linked with libsfmt.so.1 sees it: the recorded
// outputs through the inline draws (which read sfmt_state in the shared
// library and renew through its sfmt_private_refill32/64), a generator
// value's inline draws and the library's fills, all equal; the
// library's version is the header's; and the code really runs from the
// shared library, not from a copy linked in.
#include "SFMT.h"
#include "recorded_outputs.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

void seed_as_recorded(const recorded_block &block, sfmt_generator *g) {
    if (block.from_array) {
        sfmt_generator_seed_array(g, block.seed_words.data(), block.seed_length);
    } else {
        sfmt_generator_seed(g, block.seed);
    }
}

TEST(SharedLibrary, RunsFromLibsfmtSo1) {
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void *>(&sfmt_private_refill32), &info), 0);
    const std::string object = info.dli_fname;
    EXPECT_NE(object.find("libsfmt.so.1"), std::string::npos) << object;
    // sfmt_state itself may be the program's copy of it (a copy relocation),
    // which the library then uses: why its size is part of the ABI.
}

TEST(SharedLibrary, HasTheHeadersVersion) {
    const std::string header = std::to_string(SFMT_VERSION_MAJOR) + "." +
                               std::to_string(SFMT_VERSION_MINOR) + "." +
                               std::to_string(SFMT_VERSION_PATCH);
    EXPECT_EQ(sfmt_version(), header);
}

// Every recorded block three ways: the process-wide generator's inline
// draws, a generator value's inline draws, and a fill after the first block
// where the block is long enough.
TEST(SharedLibrary, GivesTheRecordedOutputs) {
    const std::vector<recorded_block> blocks = read_recorded_blocks();
    ASSERT_FALSE(blocks.empty());
    for (const recorded_block &block : blocks) {
        sfmt_generator g{};
        seed_as_recorded(block, &g);
        if (block.from_array) {
            sfmt_seed_array(block.seed_words.data(), block.seed_length);
        } else {
            sfmt_seed(block.seed);
        }
        for (size_t n = 0; n < block.values.size(); n++) {
            const uint64_t global = block.wide ? sfmt_next64() : sfmt_next32();
            const uint64_t value =
                block.wide ? sfmt_generator_next64(&g) : sfmt_generator_next32(&g);
            ASSERT_EQ(global, block.values[n]) << block.header << ", value " << n;
            ASSERT_EQ(value, block.values[n])
                << "generator value: " << block.header << ", value " << n;
        }

        // The fills: the block's values as one array from a fresh seeding.
        const int32_t per_value = block.wide ? 2 : 1;
        const size_t count = block.values.size();
        if (count * per_value < static_cast<size_t>(SFMT_PRIVATE_N32) || count % 4 != 0) {
            continue;
        }
        seed_as_recorded(block, &g);
        std::vector<uint64_t> filled(count);
        if (block.wide) {
            sfmt_generator_fill64(&g, filled.data(), static_cast<int32_t>(count));
        } else {
            std::vector<uint32_t> words(count);
            sfmt_generator_fill32(&g, words.data(), static_cast<int32_t>(count));
            filled.assign(words.begin(), words.end());
        }
        EXPECT_EQ(filled, block.values) << "fill: " << block.header;
    }
}

} // namespace
