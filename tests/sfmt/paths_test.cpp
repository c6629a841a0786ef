// Every path of the library against the portable scalar path, side by side in
// one process: renewals of arbitrary states, and fills of every phase shape
// into arrays at any word alignment, with the words around the array left
// alone. (The other generator tests run once per path as a whole, through
// SFMT_TEST_PATH; these compare the paths directly.)
#include "SFMT.h"
#include "sfmt_internal.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace sfmt_test;

constexpr uint32_t GUARD = 0x5a5a5a5aU;

const sfmt_path &scalar_path() {
    const sfmt_path &last = sfmt_paths[sfmt_path_count - 1];
    EXPECT_STREQ(last.name, "scalar");
    return last;
}

// The paths this processor runs, the scalar one included.
std::vector<const sfmt_path *> runnable_paths() {
    std::vector<const sfmt_path *> paths;
    for (int32_t n = 0; n < sfmt_path_count; n++) {
        if (sfmt_paths[n].runs_here() != 0) {
            paths.push_back(&sfmt_paths[n]);
        }
    }
    return paths;
}

// A seeded generator whose 624 words are any bits at all: the recursion is
// linear, so the paths must agree on every state, not only on seeded ones.
sfmt_generator arbitrary_state(uint64_t seed) {
    test_words words{seed};
    return raw_state(words, N32);
}

TEST(Paths, EveryPathRenewsAsTheScalarPathDoes) {
    const sfmt_path &scalar = scalar_path();
    for (const sfmt_path *path : runnable_paths()) {
        for (uint64_t seed = 0; seed < 20; seed++) {
            sfmt_generator expected = arbitrary_state(seed);
            if (seed == 0) {
                // Every bit set: each shift's carries and the mask's holes show.
                std::memset(expected.words, 0xff, sizeof expected.words);
            }
            sfmt_generator got = expected;
            for (int renewal = 0; renewal < 3; renewal++) {
                scalar.regenerate(&expected);
                path->regenerate(&got);
                for (int n = 0; n < N32; n++) {
                    ASSERT_EQ(got.words[n], expected.words[n])
                        << path->name << ", state " << seed << ", renewal " << renewal << ", word "
                        << n;
                }
            }
        }
    }
}

// Lane counts across every phase and copy shape of a fill, odd ones too (the
// 256-bit variant makes two lanes at a time and must end on a single one).
const int32_t FILL_LANES[] = {156, 157, 199, 200, 311, 312, 313, 343, 500, 1001};

// The first element of `storage` past `guard` elements whose address is
// 32-byte aligned, moved on by `shift` elements.
template <typename Word>
Word *placed(std::vector<Word> &storage, size_t guard, size_t shift) {
    size_t start = guard;
    while (reinterpret_cast<uintptr_t>(storage.data() + start) % 32 != 0) {
        start++;
    }
    return storage.data() + start + shift;
}

// A fill of `lanes` lanes on one path into an array that starts `shift`
// elements past a 32-byte boundary, with `guard` untouched elements on both
// sides: the array and its guards afterwards, as 32-bit words, then the
// state left behind. Where the boundary falls in the storage differs from
// one allocation to the next, so only what lies around the array is
// compared.
std::vector<uint32_t> fill_on(const sfmt_path &path, sfmt_generator g, bool wide, int32_t lanes,
                              size_t shift) {
    const size_t guard = 8;
    std::vector<uint32_t> seen;
    if (wide) {
        const size_t size = 2 * static_cast<size_t>(lanes);
        std::vector<uint64_t> storage(size + 2 * guard + 8, GUARD * 0x100000001ULL);
        uint64_t *const array = placed(storage, guard, shift);
        path.fill64(&g, array, lanes);
        for (const uint64_t *value = array - guard; value != array + size + guard; value++) {
            seen.push_back(static_cast<uint32_t>(*value));
            seen.push_back(static_cast<uint32_t>(*value >> 32));
        }
    } else {
        const size_t size = 4 * static_cast<size_t>(lanes);
        std::vector<uint32_t> storage(size + 2 * guard + 16, GUARD);
        uint32_t *const array = placed(storage, guard, shift);
        path.fill32(&g, array, lanes);
        seen.assign(array - guard, array + size + guard);
    }
    seen.insert(seen.end(), g.words, g.words + N32);
    return seen;
}

TEST(Paths, EveryPathFillsAsTheScalarPathDoes) {
    const sfmt_path &scalar = scalar_path();
    for (const sfmt_path *path : runnable_paths()) {
        for (const int32_t lanes : FILL_LANES) {
            for (const bool wide : {false, true}) {
                // Every alignment a caller's array can have, against the
                // 32-byte boundaries of the wide loads as well.
                for (const size_t shift : {0, 1, 2, 3, 4, 5, 6, 7}) {
                    if (wide && shift > 3) {
                        continue;
                    }
                    const sfmt_generator g = arbitrary_state(static_cast<uint64_t>(lanes));
                    const std::vector<uint32_t> expected = fill_on(scalar, g, wide, lanes, shift);
                    const std::vector<uint32_t> got = fill_on(*path, g, wide, lanes, shift);
                    ASSERT_EQ(got, expected)
                        << path->name << (wide ? " fill64, " : " fill32, ") << lanes
                        << " lanes, array " << shift << " elements past a 32-byte boundary";
                }
            }
        }
    }
}

TEST(Paths, OnlyAPathThatIsThereAndRunsCanBeChosen) {
    // The path under test, given back at the end for the tests after this one.
    const char *const under_test = sfmt_path_in_use()->name;
    ASSERT_EQ(sfmt_use_path("scalar"), 0);
    EXPECT_NE(sfmt_use_path("sse9"), 0);
    EXPECT_NE(sfmt_use_path(""), 0);
    EXPECT_STREQ(sfmt_path_in_use()->name, "scalar") << "a refused name changes nothing";
    for (int32_t n = 0; n < sfmt_path_count; n++) {
        EXPECT_EQ(sfmt_use_path(sfmt_paths[n].name) == 0, sfmt_paths[n].runs_here() != 0)
            << sfmt_paths[n].name;
    }
    ASSERT_EQ(sfmt_use_path(nullptr), 0);
    EXPECT_NE(sfmt_path_in_use()->runs_here(), 0) << "the library's own choice runs here";
    ASSERT_EQ(sfmt_use_path(under_test), 0);
}

} // namespace
