// The dice roll: faces from outputs, the sum, the suffix and the critical flag.
#include "case_name.h"
#include "game.h"
#include "scripted_console.h"
#include "scripted_generator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using case_printing::operator<<;

struct roll_case {
    const char *name;
    std::vector<uint32_t> outputs; // one per die, first die first
    int32_t sum;
    const char *suffix;
    bool critical;
};

// An output whose value modulo 6 shows `face`, with high bits set so that a
// roll which used anything but the unsigned remainder would show otherwise.
uint32_t showing(int face) {
    return 0xfffffff0U - (0xfffffff0U % 6) + static_cast<uint32_t>(face - 1);
}

class roll_table : public testing::TestWithParam<roll_case> {};

TEST_P(roll_table, sum_suffix_and_critical) {
    const roll_case &c = GetParam();
    script_outputs(c.outputs);
    script_keys({});
    game_state.critical = !c.critical; // the roll must write the flag either way

    const int32_t dice = static_cast<int32_t>(c.outputs.size());
    EXPECT_EQ(roll_dice(dice, 6), c.sum);
    EXPECT_EQ(game_state.critical, c.critical);
    EXPECT_EQ(draws_taken(), dice);
    EXPECT_EQ(console_output(), "roll [" + std::to_string(dice) + "d6 = " + std::to_string(c.sum) +
                                    "]" + c.suffix + "\n");
}

const roll_case roll_cases[] = {
    {"two_sixes_critical", {showing(6), showing(6)}, 12, " クリティカル", true},
    {"two_sixes_among_ones",
     {showing(6), showing(1), showing(6), showing(1), showing(1)},
     15,
     " クリティカル",
     true},
    {"one_six_is_plain",
     {showing(6), showing(1), showing(1), showing(1), showing(1)},
     10,
     "",
     false},
    {"one_six_and_fives", {showing(6), showing(5), showing(5), showing(5)}, 21, "", false},
    {"all_ones_fumble", {showing(1), showing(1), showing(1)}, 3, " ファンブル", false},
    {"one_and_two_plain", {showing(1), showing(2)}, 3, "", false},
    {"all_bits_set_shows_four", {4294967295U, 0}, 5, "", false},
    {"top_bit_shows_three", {2147483648U, 0}, 4, "", false},
    {"no_dice_fumble", {}, 0, " ファンブル", false},
};

INSTANTIATE_TEST_SUITE_P(dice, roll_table, testing::ValuesIn(roll_cases), case_name());

TEST(roll_dice, critical_does_not_carry_over) {
    script_keys({});
    script_outputs({showing(6), showing(6), showing(3), showing(4)});
    roll_dice(2, 6);
    ASSERT_TRUE(game_state.critical);
    roll_dice(2, 6);
    EXPECT_FALSE(game_state.critical);
}

TEST(roll_dice, other_face_counts) {
    struct {
        uint32_t sides;
        std::vector<uint32_t> outputs;
        int32_t sum;
        bool critical;
        const char *line;
    } cases[] = {
        // One face: every die shows 1, never a top face, always a fumble.
        {1, {0, 7, 4294967295U}, 3, false, "roll [3d1 = 3] ファンブル\n"},
        // Two faces: two dice showing 2 are a critical.
        {2, {1, 3}, 4, true, "roll [2d2 = 4] クリティカル\n"},
        {2, {1, 0}, 3, false, "roll [2d2 = 3]\n"},
    };
    for (const auto &c : cases) {
        script_keys({});
        script_outputs(c.outputs);
        const int32_t dice = static_cast<int32_t>(c.outputs.size());
        EXPECT_EQ(roll_dice(dice, c.sides), c.sum) << c.line;
        EXPECT_EQ(game_state.critical, c.critical) << c.line;
        EXPECT_EQ(console_output(), c.line);
    }
}

} // namespace
