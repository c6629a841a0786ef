// Whole recorded games: the real generator, seeded as the program seeds it,
// and the recorded keys must give the recorded output byte for byte, with
// the recorded number of draws.
#include "SFMT.h"
#include "case_name.h"
#include "game.h"
#include "recorded_game.h"
#include "scripted_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using case_printing::operator<<;

struct recording {
    const char *name;
    const char *file; // in RECORDED_GAMES_DIR
};

class whole_game : public testing::TestWithParam<recording> {};

TEST_P(whole_game, plays_as_recorded) {
    const recorded_game game =
        read_recorded_game(std::string(RECORDED_GAMES_DIR) + "/" + GetParam().file);
    ASSERT_FALSE(game.keys.empty());
    ASSERT_GE(game.draws, 0);

    // The outputs the game may take, to count its draws afterwards.
    sfmt_seed(game.seed);
    std::vector<uint32_t> sequence(static_cast<size_t>(game.draws) + 1);
    for (uint32_t &output : sequence) {
        output = sfmt_next32();
    }

    game_state = STARTING_RECORD;
    script_calendar_time(game.seed);
    script_keys(game.keys);
    EXPECT_EQ(exit_status_of(run_game), 0);
    EXPECT_EQ(keys_read(), static_cast<int>(game.keys.size()));
    EXPECT_EQ(console_output(), game.output);
    // The game took exactly `draws` outputs if the next one is the one after.
    EXPECT_EQ(sfmt_next32(), sequence.back());
}

INSTANTIATE_TEST_SUITE_P(recordings, whole_game,
                         testing::Values(recording{"below_100_txt", "below-100.txt"},
                                         recording{"100_to_119_txt", "100-to-119.txt"},
                                         recording{"120_and_above_txt", "120-and-above.txt"}),
                         case_name());

} // namespace
