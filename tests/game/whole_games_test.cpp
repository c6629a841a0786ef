// Whole recorded games: the real generator, seeded as the program seeds it,
// and the recorded keys must give the recorded output byte for byte, with
// the recorded number of draws.
#include "SFMT.h"
#include "game.h"
#include "record_at_start.h"
#include "recorded_game.h"
#include "scripted_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class whole_game : public testing::TestWithParam<const char *> {};

TEST_P(whole_game, plays_as_recorded) {
    const recorded_game game =
        read_recorded_game(std::string(RECORDED_GAMES_DIR) + "/" + GetParam());
    ASSERT_FALSE(game.keys.empty());
    ASSERT_GE(game.draws, 0);

    // The outputs the game may take, to count its draws afterwards.
    sfmt_seed(game.seed);
    std::vector<uint32_t> sequence(static_cast<size_t>(game.draws) + 1);
    for (uint32_t &output : sequence) {
        output = sfmt_next32();
    }

    game_state = RECORD_AT_START;
    script_calendar_time(game.seed);
    script_keys(game.keys);
    int status = -1;
    try {
        run_game();
    } catch (const console_exited &exited) {
        status = exited.status;
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(keys_read(), static_cast<int>(game.keys.size()));
    EXPECT_EQ(console_output(), game.output);
    // The game took exactly `draws` outputs if the next one is the one after.
    EXPECT_EQ(sfmt_next32(), sequence.back());
}

INSTANTIATE_TEST_SUITE_P(recordings, whole_game,
                         testing::Values("below-100.txt", "100-to-119.txt", "120-and-above.txt"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             std::string name = info.param;
                             for (char &c : name) {
                                 if (!isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

TEST(program_start, seeds_with_the_low_bits_of_the_calendar_time) {
    struct {
        int64_t seconds;
        uint32_t seed;
    } cases[] = {{0, 0}, {1700000000, 1700000000U}, {-1, 0xFFFFFFFFU}};
    for (const auto &c : cases) {
        sfmt_seed(c.seed);
        std::vector<uint32_t> expected_dice = {sfmt_next32(), sfmt_next32()};
        game_state = RECORD_AT_START;
        script_calendar_time(c.seconds);
        script_keys({'z', 'k', 'k', 'k', 'Q', 'k'});
        try {
            run_game();
        } catch (const console_exited &) {
        }
        const int32_t sum = static_cast<int32_t>(expected_dice[0] % 6 + expected_dice[1] % 6 + 2);
        EXPECT_NE(console_output().find("roll [2d6 = " + std::to_string(sum) + "]"),
                  std::string::npos)
            << "calendar time " << c.seconds;
    }
}

} // namespace
