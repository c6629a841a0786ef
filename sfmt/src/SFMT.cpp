// The generator: a linear recurrence over 128-bit lanes with the parameter
// set of Mersenne exponent 19937.
//
// Reading order: constants, block renewal and fills (the recursion itself is
// in sfmt_recursion.h, sfmt_vector128.h and sfmt_avx2.h, its paths in
// sfmt_paths.cpp), seeding and period certification, then the operations
// built on them. Every operation works on a generator value; the
// process-wide operations are the same operations on one generator in static
// storage.
// The library defines the draws as functions too, for programs that call them.
#define SFMT_NO_INLINE_DRAWS
#include "SFMT.h"

#include "sfmt_internal.h"
#include "sfmt_jump.h"
#include "sfmt_recursion.h"
#include "sfmt_stop.h"

#include <string.h>

namespace {

using namespace sfmt_detail;

// ---- Constants --------------------------------------------------------------

constexpr uint32_t SEED_MULTIPLIER = 1812433253U;

constexpr const char ID_STRING[] = "SFMT-19937:122-18-1-11-1:dfffffef-ddfecb7f-bffaffff-bffffff6";

// Seeding from an array.
constexpr int32_t SEED_MIDDLE = (N32 - 11) / 2; // 306
constexpr int32_t SEED_LAG = 11;
constexpr unsigned char SEED_FILL_BYTE = 0x8b;
constexpr uint32_t MIX1_MULTIPLIER = 1664525U;
constexpr uint32_t MIX2_MULTIPLIER = 1566083941U;
constexpr int MIX_SHIFT = 27;

// The saved form: the words, the read position idx, the seeded flag.
constexpr int SAVED_IDX = N32;
constexpr int SAVED_SEEDED = N32 + 1;

static_assert(SFMT_PRIVATE_N32 == N32, "the header's inline draws must see the same state size");
static_assert(SFMT_SAVED_WORDS == N32 + 2, "the saved form is the words, idx and flag");
#if defined(__GNUC__)
// The record's alignment is compiled into the programs that hold generators,
// like its size and offsets; abidiff checks those, but records no alignment.
static_assert(alignof(sfmt_generator) == 16, "the record's alignment is part of the ABI");
#endif

} // namespace

// The process-wide generator: zero, and so unseeded, at program start.
extern "C" {
sfmt_generator sfmt_state;
}

// ---- Block renewal and fills ------------------------------------------------

// The renewal and the fills run on the path that sfmt_paths.cpp chooses: the
// templates of sfmt_blocks.h over one kind of lane.
void sfmt_regenerate(sfmt_generator *g) {
    sfmt_path_in_use()->regenerate(g);
}

namespace {

// ---- Seeding ----------------------------------------------------------------

uint32_t sfmt_mix1(uint32_t x) {
    return (x ^ (x >> MIX_SHIFT)) * MIX1_MULTIPLIER;
}

uint32_t sfmt_mix2(uint32_t x) {
    return (x ^ (x >> MIX_SHIFT)) * MIX2_MULTIPLIER;
}

// The words that seeding from an array works on, positions taken modulo N32.
struct seed_words_view {
    uint32_t *w;
    uint32_t &operator[](int32_t i) const {
        return w[i % N32];
    }
};

// ---- Stops ------------------------------------------------------------------

// Tests a precondition; the stop reports the condition's source text, so the
// checks below are written with local names that read as the documented texts.
#define SFMT_REQUIRE(condition)                                                                    \
    ((condition) ? static_cast<void>(0) : sfmt_assert_stop(#condition, __LINE__))

// The fills' common tests, in their documented order, with the texts of the
// 32-bit or 64-bit fill.
void require_fill(const sfmt_generator *g, int32_t size, int32_t words_per_lane) {
    const bool initialized = g->seeded != 0;
    SFMT_REQUIRE(initialized);
    const int32_t idx = sfmt_idx(g);
    SFMT_REQUIRE(idx == N32);
    if (words_per_lane == 4) {
        SFMT_REQUIRE(size % 4 == 0);
        SFMT_REQUIRE(size >= N32);
    } else {
        SFMT_REQUIRE(size % 2 == 0);
        SFMT_REQUIRE(size >= N64);
    }
}

} // namespace

// Makes the period a multiple of 2^19937 - 1: the parity of lane 0 AND
// PARITY must be odd; if it is even, flip the lowest set bit of PARITY in
// lane 0.
void sfmt_certify_period(sfmt_generator *g) {
    uint32_t inner = 0;
    for (int32_t k = 0; k < 4; k++) {
        inner ^= g->words[k] & PARITY[k];
    }
    for (int shift = 16; shift > 0; shift >>= 1) {
        inner ^= inner >> shift;
    }
    if ((inner & 1U) == 1U) {
        return;
    }
    for (int32_t k = 0; k < 4; k++) {
        for (int bit = 0; bit < 32; bit++) {
            const uint32_t probe = 1U << bit;
            if ((PARITY[k] & probe) != 0) {
                g->words[k] ^= probe;
                return;
            }
        }
    }
}

// ---- Operations -------------------------------------------------------------

extern "C" {

void sfmt_generator_seed(sfmt_generator *g, uint32_t seed) {
    uint32_t e = seed;
    g->words[0] = e;
    for (int32_t n = 1; n < N32; n++) {
        e = SEED_MULTIPLIER * (e ^ (e >> 30)) + static_cast<uint32_t>(n);
        g->words[n] = e;
    }
    sfmt_set_idx(g, N32);
    sfmt_certify_period(g);
    g->seeded = 1;
}

void sfmt_generator_seed_array(sfmt_generator *g, const uint32_t *seed_words, int32_t seed_length) {
    memset(g->words, SEED_FILL_BYTE, sizeof g->words);
    const seed_words_view w{g->words};
    // Iterations of the first two loops together: the seed length, but at
    // least N32 - 1 (written so that the largest length cannot overflow).
    const int32_t count = seed_length >= N32 ? seed_length : N32 - 1;
    const int32_t last = N32 - 1;

    uint32_t r = sfmt_mix1(w[0] ^ w[SEED_MIDDLE] ^ w[last]);
    w[SEED_MIDDLE] += r;
    r += static_cast<uint32_t>(seed_length);
    w[SEED_MIDDLE + SEED_LAG] += r;
    w[0] = r;

    // The first two loops differ only in the addend: the seed word, while
    // there is one, plus the position.
    int32_t i = 1;
    for (int32_t j = 0; j < count; j++) {
        uint32_t addend = static_cast<uint32_t>(i);
        if (j < seed_length) {
            addend += seed_words[j];
        }
        r = sfmt_mix1(w[i] ^ w[i + SEED_MIDDLE] ^ w[i + last]);
        w[i + SEED_MIDDLE] += r;
        r += addend;
        w[i + SEED_MIDDLE + SEED_LAG] += r;
        w[i] = r;
        i = (i + 1) % N32;
    }
    for (int32_t j = 0; j < N32; j++) {
        r = sfmt_mix2(w[i] + w[i + SEED_MIDDLE] + w[i + last]);
        w[i + SEED_MIDDLE] ^= r;
        r -= static_cast<uint32_t>(i);
        w[i + SEED_MIDDLE + SEED_LAG] ^= r;
        w[i] = r;
        i = (i + 1) % N32;
    }

    sfmt_set_idx(g, N32);
    sfmt_certify_period(g);
    g->seeded = 1;
}

// The draws' out-of-line part: the tests, in their documented order, and
// the renewal once the block is used up. The inline draws then take the
// value themselves.

ptrdiff_t sfmt_private_refill32(sfmt_generator *g) {
    const bool initialized = g->seeded != 0;
    SFMT_REQUIRE(initialized);
    sfmt_regenerate(g);
    sfmt_set_idx(g, 0);
    return g->idx_from_end;
}

ptrdiff_t sfmt_private_refill64(sfmt_generator *g) {
    const bool initialized = g->seeded != 0;
    SFMT_REQUIRE(initialized);
    const int32_t idx = sfmt_idx(g);
    SFMT_REQUIRE(idx % 2 == 0);
    if (idx == N32) {
        sfmt_regenerate(g);
        sfmt_set_idx(g, 0);
    }
    return g->idx_from_end;
}

void sfmt_generator_fill32(sfmt_generator *g, uint32_t *array, int32_t size) {
    require_fill(g, size, 4);
    sfmt_path_in_use()->fill32(g, array, size / 4);
}

void sfmt_generator_fill64(sfmt_generator *g, uint64_t *array, int32_t size) {
    require_fill(g, size, 2);
    sfmt_path_in_use()->fill64(g, array, size / 2);
}

void sfmt_generator_save(const sfmt_generator *g, uint32_t words[SFMT_SAVED_WORDS]) {
    if (g->seeded == 0) {
        memset(words, 0, SFMT_SAVED_WORDS * sizeof words[0]);
        return;
    }
    memcpy(words, g->words, sizeof g->words);
    words[SAVED_IDX] = static_cast<uint32_t>(sfmt_idx(g));
    words[SAVED_SEEDED] = 1;
}

int sfmt_generator_load(sfmt_generator *g, const uint32_t words[SFMT_SAVED_WORDS]) {
    const uint32_t idx = words[SAVED_IDX];
    const uint32_t seeded = words[SAVED_SEEDED];
    if (idx > static_cast<uint32_t>(N32) || seeded > 1) {
        return 1;
    }
    if (seeded == 0) {
        memset(g, 0, sizeof *g);
        return 0;
    }
    // Every seeding gives a state whose period is a multiple of 2^19937 - 1,
    // and so must a load. The states of a short period, zero among them, are
    // a subspace of 2^31 states. The parity that the seeding makes odd is
    // even on all of them, but also on half of the good states, so the test
    // is the exact one of has_full_period.
    if (!has_full_period(words)) {
        return 1;
    }
    memcpy(g->words, words, sizeof g->words);
    sfmt_set_idx(g, static_cast<int32_t>(idx));
    g->seeded = 1;
    return 0;
}

// ---- The process-wide generator ---------------------------------------------

void sfmt_seed(uint32_t seed) {
    sfmt_generator_seed(&sfmt_state, seed);
}

void sfmt_seed_array(const uint32_t *seed_words, int32_t seed_length) {
    sfmt_generator_seed_array(&sfmt_state, seed_words, seed_length);
}

// The process-wide draws as functions are in next32.cpp, next64.cpp,
// next_double.cpp and next_float.cpp, each alone.

void sfmt_fill32(uint32_t *array, int32_t size) {
    sfmt_generator_fill32(&sfmt_state, array, size);
}

void sfmt_fill64(uint64_t *array, int32_t size) {
    sfmt_generator_fill64(&sfmt_state, array, size);
}

const char *sfmt_id_string(void) {
    return ID_STRING;
}

int32_t sfmt_min_size32(void) {
    return N32;
}

int32_t sfmt_min_size64(void) {
    return N64;
}

#define SFMT_TEXT(x) #x
#define SFMT_VERSION_TEXT(major, minor, patch)                                                     \
    SFMT_TEXT(major) "." SFMT_TEXT(minor) "." SFMT_TEXT(patch)

const char *sfmt_version(void) {
    return SFMT_VERSION_TEXT(SFMT_VERSION_MAJOR, SFMT_VERSION_MINOR, SFMT_VERSION_PATCH);
}

} // extern "C"
