// The turn loop and the ending.
#include "game.h"

#include "SFMT.h"
#include "console.h"
#include "texts.h"

game_record game_state = STARTING_RECORD;

namespace {

constexpr int32_t DICE_PER_TURN = 2;
constexpr int32_t POWER_UPS_PER_TURN = 3;
constexpr int32_t LEAST_POINTS = 7;
constexpr int32_t CRITICAL_BONUS = 7;
constexpr uint32_t DIFFICULTY_BITS = 7;
constexpr int32_t LEAST_DIFFICULTY = 3;
constexpr int32_t HARDER_ABOVE = 50;
constexpr int32_t HARDEST_ABOVE = 80;
constexpr int32_t VERDICT_SUCCESS = 100;
constexpr int32_t VERDICT_GREAT_SUCCESS = 120;

constexpr int KEY_QUIT = 'Q';
constexpr int KEY_COFFEE = 'c';
constexpr int KEY_POWER_UP = 'x';
constexpr int KEY_ROLL = 'z';

// One key press whose code does not matter.
void wait_key() {
    (void)console_read_key();
}

void show_status(int32_t dice_count) {
    console_print(TEXT_STATUS, game_state.progress, game_state.hours_left, game_state.ex_power);
    console_print(TEXT_NEXT_ROLL, game_state.difficulty, dice_count, DIE_SIDES);
    console_print(TEXT_MENU);
}

void drink_coffee() {
    console_print(TEXT_COFFEE);
    wait_key();
    game_state.ex_power++;
    game_state.hours_left--;
}

void power_up(int32_t &dice_count) {
    if (game_state.ex_power > 0 && game_state.power_ups < POWER_UPS_PER_TURN) {
        dice_count++;
        game_state.power_ups++;
        game_state.ex_power--;
    }
}

// A roll and what follows it, up to the spent hour. Draws the dice, then the
// points on a success: the game's order of draws depends on it.
void roll(int32_t dice_count) {
    const int32_t sum = roll_dice(dice_count, DIE_SIDES);
    if (game_state.critical || sum >= game_state.difficulty) {
        console_print(TEXT_SUCCESS);
        wait_key();
        int32_t points = static_cast<int32_t>(sfmt_next32() % DIE_SIDES) + LEAST_POINTS;
        console_print(TEXT_POINTS, points);
        wait_key();
        if (game_state.critical) {
            console_print(TEXT_CRITICAL_BONUS, CRITICAL_BONUS);
            wait_key();
            points += CRITICAL_BONUS;
        }
        game_state.progress += points;
    } else {
        console_print(TEXT_FAILURE);
        wait_key();
        console_print(TEXT_HOUR_LOST);
        wait_key();
    }
}

// The next turn's difficulty, from the low bits of one draw, harder as the
// progress grows.
int32_t draw_difficulty() {
    int32_t difficulty = static_cast<int32_t>(sfmt_next32() & DIFFICULTY_BITS) + LEAST_DIFFICULTY;
    if (game_state.progress > HARDER_ABOVE) {
        difficulty++;
    }
    if (game_state.progress > HARDEST_ABOVE) {
        difficulty++;
    }
    return difficulty;
}

} // namespace

void run_game() {
    // The console first, so that no key typed from the start meets the
    // terminal's line mode. Seeded before any output or draw; a date the
    // clock cannot count (-1) seeds with 0xFFFFFFFF.
    console_start();
    sfmt_seed(static_cast<uint32_t>(console_calendar_time()));
    play_turns();
    console_print(TEXT_EXIT_PROMPT);
    wait_key();
    console_exit(0);
}

void play_turns() {
    int32_t dice_count = DICE_PER_TURN;
    for (;;) {
        show_status(dice_count);
        switch (console_read_key()) {
        case KEY_QUIT:
            return;
        case KEY_COFFEE:
            drink_coffee(); // does not end the turn
            break;
        case KEY_POWER_UP:
            power_up(dice_count);
            break;
        case KEY_ROLL:
            roll(dice_count);
            game_state.hours_left--;
            if (game_state.hours_left > 0) {
                dice_count = DICE_PER_TURN;
                game_state.power_ups = 0;
                game_state.difficulty = draw_difficulty();
            }
            break;
        default:
            break; // any other key shows the status again
        }
        if (game_state.hours_left == 0) {
            show_ending();
            return;
        }
    }
}

void show_ending() {
    console_print(TEXT_FINAL_PROGRESS, game_state.progress);
    wait_key();
    console_print(TEXT_RESULT_IS);
    wait_key();
    if (game_state.progress >= VERDICT_GREAT_SUCCESS) {
        console_print(TEXT_TREMENDOUS_MADE);
        wait_key();
        console_print(TEXT_GREAT_CONGRATULATIONS);
    } else if (game_state.progress >= VERDICT_SUCCESS) {
        console_print(TEXT_SOMETHING_MADE);
        wait_key();
        console_print(TEXT_CONGRATULATIONS);
    } else {
        console_print(TEXT_NOTHING_MADE);
    }
    wait_key();
}
