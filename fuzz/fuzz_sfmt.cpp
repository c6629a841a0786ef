// Fuzzes the generator with sequences of valid calls: seedings of every kind,
// 32-bit and 64-bit draws, fills of every accepted size, and advances. The same sequence
// is run from the same state on every path of the library that the processor
// runs (scalar, vector, avx2), each time once as written and once with every
// fill and every 64-bit draw replaced by the 32-bit draws that make it up, and
// every advance by as many draws, unseen. An advance here always jumps
// (however short it is, and with either kind of polynomial product), so
// that the jump's arithmetic meets every distance and position.
// All runs must see the same words: all operations share one output stream,
// and every path computes the same lanes.
//
// Calls that break a precondition stop the process by design; they are not
// made here (the unit tests cover each stop). The fuzzer therefore keeps its
// own model of the read position, which the module does not expose.
#include "SFMT.h"
#include "fuzz_input.h"
#include "sfmt_internal.h"
#include "sfmt_jump.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t N32 = 624;
constexpr int32_t N64 = 312;
constexpr int32_t SEED_WORDS_MAX = 2000;
constexpr int32_t FILL_BLOCKS_MAX = 6; // fills of up to a few blocks reach every phase

uint32_t seed_words[SEED_WORDS_MAX];
uint32_t fill32_buffer[N32 * FILL_BLOCKS_MAX];
uint64_t fill64_buffer[N64 * FILL_BLOCKS_MAX];

enum class mode { as_written, single_draws };

// The read position as the module keeps it: N32 after a seeding or a fill,
// reset to 0 by the draw that renews the block.
struct idx_model {
    int32_t idx;
    void seeded() {
        idx = N32;
    }
    void drew(int32_t words) {
        if (idx >= N32) {
            idx = 0;
        }
        idx += words;
    }
};

void fail(const char *what, size_t word) {
    std::fprintf(stderr, "fuzz_sfmt: %s at output word %zu\n", what, word);
    std::abort();
}

void record64(std::vector<uint32_t> &out, uint64_t value) {
    out.push_back(static_cast<uint32_t>(value));
    out.push_back(static_cast<uint32_t>(value >> 32));
}

void draw32(std::vector<uint32_t> &out, idx_model &pos, int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        out.push_back(sfmt_next32());
        pos.drew(1);
    }
}

// Runs the whole script once and returns every word it saw, in order.
std::vector<uint32_t> run(const uint8_t *data, size_t size, mode how) {
    fuzz_input in{data, size, 0};
    std::vector<uint32_t> out;
    idx_model pos{};

    // The state outlives each run: start both runs from the same one.
    sfmt_seed(0);
    pos.seeded();

    while (!in.exhausted()) {
        const int op = in.byte() % 7;
        switch (op) {
        case 0:
            sfmt_seed(in.u32());
            pos.seeded();
            break;
        case 1: {
            // Any length, negative ones included; a positive one is capped so
            // that the array holds it.
            int32_t length = static_cast<int32_t>(in.u32());
            if (length > SEED_WORDS_MAX) {
                length %= SEED_WORDS_MAX + 1;
            }
            for (int32_t i = 0; i < length; i++) {
                seed_words[i] = in.u32();
            }
            sfmt_seed_array(seed_words, length);
            pos.seeded();
            break;
        }
        case 2: // up to a little more than three blocks, to cross renewals
            draw32(out, pos, in.u16() % (3 * N32 + 8));
            break;
        case 3: {
            if (pos.idx % 2 != 0) {
                draw32(out, pos, 1); // the draw that makes a 64-bit one valid
            }
            const int32_t count = in.u16() % (2 * N64 + 8);
            for (int32_t i = 0; i < count; i++) {
                if (how == mode::as_written) {
                    record64(out, sfmt_next64());
                    pos.drew(2);
                } else {
                    draw32(out, pos, 2);
                }
            }
            break;
        }
        case 4:
        case 5: {
            const bool wide = op == 5;
            // A fill needs a used-up block: draw up to its end first.
            if (pos.idx != N32) {
                draw32(out, pos, N32 - (pos.idx % N32));
            }
            const int32_t unit = wide ? 2 : 4;
            const int32_t least = wide ? N64 : N32;
            const int32_t most = least * FILL_BLOCKS_MAX;
            const int32_t fill_size = least + unit * (in.u16() % ((most - least) / unit + 1));
            const int32_t words = wide ? 2 * fill_size : fill_size;
            if (how == mode::single_draws) {
                // The words are those of the fill; the block boundary is not:
                // a fill always leaves the block used up. The model goes on
                // as after the fill, so that both runs make the same calls.
                for (int32_t i = 0; i < words; i++) {
                    out.push_back(sfmt_next32());
                }
            } else if (wide) {
                sfmt_fill64(fill64_buffer, fill_size);
                for (int32_t i = 0; i < fill_size; i++) {
                    record64(out, fill64_buffer[i]);
                }
            } else {
                sfmt_fill32(fill32_buffer, fill_size);
                out.insert(out.end(), fill32_buffer, fill32_buffer + fill_size);
            }
            pos.seeded();
            break;
        }
        case 6: {
            const int32_t count = in.u16() % (3 * N32 + 8);
            const bool carry_less =
                (in.byte() & 1) != 0 && SFMT_JUMP_CARRY_LESS &&
                sfmt_detail::fastest_product_path() == sfmt_detail::product_path::carry_less;
            if (how == mode::as_written) {
                sfmt_detail::advance_words(&sfmt_state, static_cast<uint64_t>(count), 0,
                                           carry_less ? sfmt_detail::product_path::carry_less
                                                      : sfmt_detail::product_path::comb);
            } else {
                for (int32_t i = 0; i < count; i++) {
                    sfmt_next32();
                }
            }
            for (int32_t i = 0; i < count; i++) {
                pos.drew(1);
            }
            break;
        }
        }
    }
    // The word after the script shows that the sequence goes on in step.
    draw32(out, pos, 1);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The portable path's run as written is the reference for all others.
    std::vector<uint32_t> reference;
    for (int32_t n = sfmt_path_count - 1; n >= 0; n--) {
        const sfmt_path &path = sfmt_paths[n];
        if (sfmt_use_path(path.name) != 0) {
            continue;
        }
        for (const mode how : {mode::as_written, mode::single_draws}) {
            const std::vector<uint32_t> seen = run(data, size, how);
            if (reference.empty()) {
                reference = seen;
                continue;
            }
            if (seen.size() != reference.size()) {
                std::fprintf(stderr, "fuzz_sfmt: path %s, %s\n", path.name,
                             how == mode::as_written ? "as written" : "in single draws");
                fail("two runs saw different numbers of words",
                     std::min(seen.size(), reference.size()));
            }
            for (size_t i = 0; i < seen.size(); i++) {
                if (seen[i] != reference[i]) {
                    std::fprintf(stderr, "fuzz_sfmt: path %s, %s\n", path.name,
                                 how == mode::as_written ? "as written" : "in single draws");
                    fail("a word differs from the scalar path's run as written", i);
                }
            }
        }
    }
    sfmt_use_path(nullptr);
    if (std::strcmp(sfmt_id_string(),
                    "SFMT-19937:122-18-1-11-1:dfffffef-ddfecb7f-bffaffff-bffffff6") != 0 ||
        sfmt_min_size32() != N32 || sfmt_min_size64() != N64) {
        fail("a constant operation changed its result", 0);
    }
    return 0;
}
