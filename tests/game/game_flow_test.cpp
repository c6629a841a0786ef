// The program's start, the turn loop and the ending, with scripted keys and
// generator outputs.
#include "case_name.h"
#include "game.h"
#include "scripted_console.h"
#include "scripted_generator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using case_printing::operator<<;

// Plays the game on scripted keys and generator outputs and compares the exact console text, the
// number of draws and game_state with the expected ones. The helpers build the expected text and
// choose outputs that give wanted faces, points or difficulties. The turn_loop tests go through
// play, which loads the scripts, runs play_turns and returns the console text, while other tests
// call run_game or show_ending directly. They share the global game_state, so a test sets what it
// depends on before it plays.
std::string status(int progress, int hours, int ex_power, int difficulty, int dice) {
    return "進み具合:" + std::to_string(progress) + " 残り時間:" + std::to_string(hours) +
           "時間 EXパワー:" + std::to_string(ex_power) + "\n次の難度" + std::to_string(difficulty) +
           ", 次のダイス:" + std::to_string(dice) +
           "d6\nz で作る x で力を入れる c でコーヒーを飲む\n";
}

const std::string COFFEE = "コーヒーをいれて飲んだ。力がわいてくる。\n";
const std::string SUCCESS = "＊成功＊\n";
const std::string FAILURE = "＊失敗＊\nニコニコ動画に時間を吸いとられた！\n";
// Comes after the progress line, which the ending prints first and the tests add themselves.
const std::string NOTHING_MADE = "結果は――\n何も完成させられなかった……残念。\n";

std::string points(int n) {
    return std::to_string(n) + "ポイント進んだ！\n";
}

// Outputs that show the given faces on six-faced dice, and outputs whose
// remainder or low bits give a chosen points or difficulty value.
uint32_t face(int f) {
    // 600 is a multiple of 6, so the remainder by 6 stays f - 1: face(4) is 603, and 603 % 6 is 3.
    return static_cast<uint32_t>(f - 1) + 600;
}
uint32_t points_draw(int n) {
    // 6000 is a multiple of 6 too. points_draw(10) is 6003 with remainder 3, which must give 7 + 3
    // points. The smallest n is 7.
    return static_cast<uint32_t>(n - 7) + 6000;
}
uint32_t difficulty_bits(uint32_t low_bits) {
    // The low eight bits of the base are clear, so low_bits come through unchanged under nonzero
    // high bits.
    return 0xabcdef00U | low_bits;
}

// game_state as the program loaded it, taken before any test writes it:
// STARTING_RECORD makes it a constant initialization, done before this copy.
const game_record STATE_AT_PROGRAM_START = game_state;

class turn_loop : public testing::Test {
  protected:
    // game_state keeps what the previous test left in it, so each test starts from a fresh record.
    // A test that needs another value sets it after this and before play.
    void SetUp() override {
        game_state = STARTING_RECORD;
    }

    // Plays until play_turns returns; fails the test if it wants more keys
    // or draws than scripted.
    std::string play(const std::vector<int> &keys, const std::vector<uint32_t> &outputs = {}) {
        script_keys(keys);
        script_outputs(outputs);
        play_turns();
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which does not compile
        // in a function that returns a string. Unread keys mean that the loop ended too early.
        EXPECT_EQ(keys_read(), static_cast<int>(keys.size())) << "keys left unread";
        return console_output();
    }
};

// The starting record is the game's, and nothing in the game sets it: the
// record holds it from program load, seen here before any test wrote it.
TEST(game_record, holds_its_starting_values_at_program_start) {
    EXPECT_EQ(STARTING_RECORD.ex_power, 7);
    EXPECT_EQ(STARTING_RECORD.power_ups, 0);
    EXPECT_EQ(STARTING_RECORD.progress, 0);
    EXPECT_EQ(STARTING_RECORD.hours_left, 20);
    EXPECT_EQ(STARTING_RECORD.difficulty, 9);
    EXPECT_FALSE(STARTING_RECORD.critical);
    EXPECT_EQ(STATE_AT_PROGRAM_START.ex_power, STARTING_RECORD.ex_power);
    EXPECT_EQ(STATE_AT_PROGRAM_START.power_ups, STARTING_RECORD.power_ups);
    EXPECT_EQ(STATE_AT_PROGRAM_START.progress, STARTING_RECORD.progress);
    EXPECT_EQ(STATE_AT_PROGRAM_START.hours_left, STARTING_RECORD.hours_left);
    EXPECT_EQ(STATE_AT_PROGRAM_START.difficulty, STARTING_RECORD.difficulty);
    EXPECT_EQ(STATE_AT_PROGRAM_START.critical, STARTING_RECORD.critical);
}

// The program seeds the generator with the low 32 bits of the calendar time,
// before any output or draw; the scripted generator records the seed.
struct seed_case {
    const char *name;
    int64_t seconds;
    uint32_t seed;
};

class program_start : public testing::TestWithParam<seed_case> {};

TEST_P(program_start, seeds_with_the_low_bits_of_the_calendar_time) {
    const seed_case &c = GetParam();
    game_state = STARTING_RECORD;
    script_calendar_time(c.seconds);
    // 'Q' quits at the first status, so no draw follows the seeding and the count must stay 0.
    script_keys({'Q', 'k'});
    script_outputs({});
    EXPECT_EQ(exit_status_of(run_game), 0);
    EXPECT_EQ(last_seed(), c.seed);
    EXPECT_EQ(draws_taken(), 0);
}

// 0x1234567890 loses its top 0x12 and leaves 0x34567890; -1 has all bits set, so its low 32 bits
// are 0xFFFFFFFF.
INSTANTIATE_TEST_SUITE_P(calendar_times, program_start,
                         testing::Values(seed_case{"the_epoch", 0, 0U},
                                         seed_case{"a_date_in_2023", 1700000000, 1700000000U},
                                         seed_case{"a_date_past_2106_keeps_the_low_bits",
                                                   0x1234567890LL, 0x34567890U},
                                         seed_case{"no_date_at_all", -1, 0xFFFFFFFFU}),
                         case_name());

TEST_F(turn_loop, quit_at_first_status_shows_only_the_status) {
    EXPECT_EQ(play({'Q'}), status(0, 20, 7, 9, 2));
    EXPECT_EQ(draws_taken(), 0);
}

TEST_F(turn_loop, unlisted_keys_show_the_status_again_and_change_nothing) {
    // Command letters in the wrong case, other characters, control codes, and the values -1, 256
    // and 1000, which no unsigned byte can hold.
    const std::vector<int> unlisted = {'q', 'Z', 'X', 'C', '5', ' ', 3, 13, 27, -1, 256, 1000};
    std::vector<int> keys = unlisted;
    keys.push_back('Q');
    std::string expected;
    // One status comes before the first key and one after each refused key, hence the <=: 12 keys
    // give 13 statuses.
    for (size_t i = 0; i <= unlisted.size(); i++) {
        expected += status(0, 20, 7, 9, 2);
    }
    EXPECT_EQ(play(keys), expected);
    EXPECT_EQ(draws_taken(), 0);
}

TEST_F(turn_loop, extended_key_at_status_is_two_codes) {
    // Page Down: its leading 0 shows the status again, its 81 quits.
    EXPECT_EQ(play({0, 81}), status(0, 20, 7, 9, 2) + status(0, 20, 7, 9, 2));
}

TEST_F(turn_loop, extended_key_at_a_wait_passes_it_with_its_zero) {
    // The 81 after the 0 reaches the next read, which is a status: it quits.
    EXPECT_EQ(play({'c', 0, 81}), status(0, 20, 7, 9, 2) + COFFEE + status(0, 19, 8, 9, 2));
}

TEST_F(turn_loop, power_ups_stop_after_three_per_turn) {
    // Each accepted x turns one point of EX power into one die: 7 and 2 become 4 and 5 after
    // three. The fourth only repeats the status, though 4 points are left.
    EXPECT_EQ(play({'x', 'x', 'x', 'x', 'Q'}), status(0, 20, 7, 9, 2) + status(0, 20, 6, 9, 3) +
                                                   status(0, 20, 5, 9, 4) + status(0, 20, 4, 9, 5) +
                                                   status(0, 20, 4, 9, 5));
}

TEST_F(turn_loop, power_up_without_ex_power_is_refused) {
    game_state.ex_power = 0;
    // The refused x must neither take the power below 0 nor add a die.
    EXPECT_EQ(play({'x', 'Q'}), status(0, 20, 0, 9, 2) + status(0, 20, 0, 9, 2));
}

TEST_F(turn_loop, coffee_keeps_the_turn_and_power_ups_stay_counted) {
    // Three power-ups, a coffee, a refused fourth; the roll takes five dice,
    // and the next turn starts over with two.
    const std::string out = play({'x', 'x', 'x', 'c', 'k', 'x', 'z', 'k', 'k', 'x', 'Q'},
                                 {face(1), face(2), face(1), face(1), face(1), difficulty_bits(2)});
    // The coffee costs an hour and gives one point, 4 to 5, while the dice stay at five. The faces
    // add up to 6, one above an all-ones fumble, and miss the difficulty of 9. The failed roll
    // costs another hour, and low bits of 2 make the next difficulty 5.
    EXPECT_EQ(out, status(0, 20, 7, 9, 2) + status(0, 20, 6, 9, 3) + status(0, 20, 5, 9, 4) +
                       status(0, 20, 4, 9, 5) + COFFEE + status(0, 19, 5, 9, 5) +
                       status(0, 19, 5, 9, 5) + "roll [5d6 = 6]\n" + FAILURE +
                       status(0, 18, 5, 5, 2) + status(0, 18, 4, 5, 3));
    // Five dice and one difficulty; a failure draws no points.
    EXPECT_EQ(draws_taken(), 6);
}

TEST_F(turn_loop, coffee_in_the_last_hour_goes_straight_to_the_ending) {
    game_state.hours_left = 1;
    // The first k passes the wait after the coffee, the other three those of the ending. No status
    // with 0 hours is shown in between.
    EXPECT_EQ(play({'c', 'k', 'k', 'k', 'k'}),
              status(0, 1, 7, 9, 2) + COFFEE + "進み具合:0\n" + NOTHING_MADE);
}

TEST_F(turn_loop, twenty_coffees_draw_nothing) {
    std::vector<int> keys;
    std::string expected;
    for (int hours = 20; hours > 0; hours--) {
        keys.push_back('c');
        keys.push_back('k');
        // Power rises as the hours fall: 7 at 20 hours, 26 at the last one.
        expected += status(0, hours, 7 + 20 - hours, 9, 2) + COFFEE;
    }
    keys.insert(keys.end(), {'k', 'k', 'k'});
    expected += "進み具合:0\n" + NOTHING_MADE;
    EXPECT_EQ(play(keys), expected);
    EXPECT_EQ(draws_taken(), 0);
}

TEST_F(turn_loop, a_turn_draws_dice_then_points_then_difficulty) {
    // 4 + 5 meets the first difficulty, 9, exactly.
    const std::string out =
        play({'z', 'k', 'k', 'Q'}, {face(4), face(5), points_draw(10), difficulty_bits(5)});
    // The lowest difficulty at this progress is 3, so low bits of 5 give 8.
    EXPECT_EQ(out, status(0, 20, 7, 9, 2) + "roll [2d6 = 9]\n" + SUCCESS + points(10) +
                       status(10, 19, 7, 8, 2));
    EXPECT_EQ(draws_taken(), 4);
}

TEST_F(turn_loop, one_below_the_difficulty_fails) {
    const std::string out = play({'z', 'k', 'k', 'Q'}, {face(4), face(4), difficulty_bits(0)});
    EXPECT_EQ(out, status(0, 20, 7, 9, 2) + "roll [2d6 = 8]\n" + FAILURE + status(0, 19, 7, 3, 2));
    EXPECT_EQ(draws_taken(), 3);
}

TEST_F(turn_loop, critical_adds_the_bonus_to_one_points_draw) {
    game_state.difficulty = 12;
    // A critical turn has a third wait, for the bonus line. The bonus is a fixed 7, so progress
    // becomes 12 + 7 = 19; a drawn bonus would use up the output meant for the difficulty.
    const std::string out =
        play({'z', 'k', 'k', 'k', 'Q'}, {face(6), face(6), points_draw(12), difficulty_bits(0)});
    EXPECT_EQ(out, status(0, 20, 7, 12, 2) + "roll [2d6 = 12] クリティカル\n" + SUCCESS +
                       points(12) + "クリティカルボーナスでさらに7ポイント！\n" +
                       status(19, 19, 7, 3, 2));
}

TEST_F(turn_loop, critical_succeeds_below_the_difficulty) {
    // No sum reaches this difficulty: only the critical makes the success.
    game_state.difficulty = 100;
    const std::string out =
        play({'z', 'k', 'k', 'k', 'Q'}, {face(6), face(6), points_draw(7), difficulty_bits(1)});
    EXPECT_NE(out.find("クリティカルボーナスでさらに7ポイント！\n"), std::string::npos);
    EXPECT_EQ(game_state.progress, 14);
}

TEST_F(turn_loop, command_keys_at_waits_are_not_commands) {
    // The second z and the c are used up by the two waits. Taken as commands they would roll again
    // or make a coffee, and the text would differ.
    const std::string out = play({'z', 'z', 'c', 'Q'}, {face(1), face(2), difficulty_bits(0)});
    EXPECT_EQ(out, status(0, 20, 7, 9, 2) + "roll [2d6 = 3]\n" + FAILURE + status(0, 19, 7, 3, 2));
}

TEST_F(turn_loop, last_hour_roll_draws_no_new_difficulty) {
    game_state.hours_left = 1;
    // Two waits follow the roll and three belong to the ending. The third output is a spare: it
    // must stay undrawn, and a further draw would raise the count above 2.
    const std::string out =
        play({'z', 'k', 'k', 'k', 'k', 'k'}, {face(3), face(3), points_draw(8)});
    EXPECT_EQ(out,
              status(0, 1, 7, 9, 2) + "roll [2d6 = 6]\n" + FAILURE + "進み具合:0\n" + NOTHING_MADE);
    EXPECT_EQ(draws_taken(), 2);
    EXPECT_EQ(game_state.hours_left, 0);
}

// The next difficulty from the progress after a failed roll and the low
// bits of its draw: harder above 50 and again above 80.
struct difficulty_case {
    const char *name;
    int progress;
    uint32_t low_bits;
    int difficulty;
};

// WithParamInterface adds just the parameter. TestWithParam would bring a second testing::Test
// base beside the one from turn_loop.
class difficulty_table : public turn_loop, public testing::WithParamInterface<difficulty_case> {};

TEST_P(difficulty_table, rises_with_progress) {
    const difficulty_case &c = GetParam();
    game_state.progress = c.progress;
    // 1 + 2 misses the starting difficulty of 9, so the roll fails and progress still has the
    // row's value when the new difficulty is drawn.
    play({'z', 'k', 'k', 'Q'}, {face(1), face(2), difficulty_bits(c.low_bits)});
    EXPECT_EQ(game_state.difficulty, c.difficulty);
}

// Low bits of 0 to 7 are added to 3, 4 or 5: at progress 51 the highest is 4 + 7 = 11. The rows
// stand on both sides of each step, 50 and 51, 80 and 81.
INSTANTIATE_TEST_SUITE_P(thresholds, difficulty_table,
                         testing::Values(difficulty_case{"progress_50_lowest", 50, 0, 3},
                                         difficulty_case{"progress_50_highest", 50, 7, 10},
                                         difficulty_case{"progress_51_lowest", 51, 0, 4},
                                         difficulty_case{"progress_51_highest", 51, 7, 11},
                                         difficulty_case{"progress_80_lowest", 80, 0, 4},
                                         difficulty_case{"progress_80_highest", 80, 7, 11},
                                         difficulty_case{"progress_81_lowest", 81, 0, 5},
                                         difficulty_case{"progress_81_highest", 81, 7, 12}),
                         case_name());

struct verdict_case {
    const char *name;
    int progress;
    const char *verdict;
    // Keys the ending must read: 3 when nothing was made, 4 after a success.
    int waits;
};

class verdict_table : public testing::TestWithParam<verdict_case> {};

TEST_P(verdict_table, verdict_by_progress) {
    const verdict_case &c = GetParam();
    game_state.progress = c.progress;
    // The parentheses choose the constructor that repeats 'k' waits times; braces would mean a
    // list of two elements.
    script_keys(std::vector<int>(static_cast<size_t>(c.waits), 'k'));
    show_ending();
    EXPECT_EQ(keys_read(), c.waits);
    EXPECT_EQ(console_output(),
              "進み具合:" + std::to_string(c.progress) + "\n結果は――\n" + c.verdict);
}

INSTANTIATE_TEST_SUITE_P(
    ending, verdict_table,
    testing::Values(
        verdict_case{"nothing_at_0", 0, "何も完成させられなかった……残念。\n", 3},
        verdict_case{"nothing_at_99", 99, "何も完成させられなかった……残念。\n", 3},
        verdict_case{"success_at_100", 100, "何か作ることに成功した！\nおめでとう！\n", 4},
        verdict_case{"success_at_119", 119, "何か作ることに成功した！\nおめでとう！\n", 4},
        verdict_case{"great_success_at_120", 120,
                     "何か凄まじいものを作ることに成功した！\nおめでとう！！\n", 4},
        verdict_case{"great_success_at_380", 380,
                     "何か凄まじいものを作ることに成功した！\nおめでとう！！\n", 4}),
    case_name());

} // namespace
