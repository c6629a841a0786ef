// The dice game: its one record, the turn loop, the ending and the dice roll.
#ifndef TSUKURU_GAME_H
#define TSUKURU_GAME_H

#include <stdint.h>

// The one record of the game.
struct game_record {
    int32_t ex_power;   // 0..27: +1 per coffee, -1 per granted power-up
    int32_t power_ups;  // 0..3 in the current turn
    int32_t progress;   // 0..380: the points of every successful roll
    int32_t hours_left; // 20 down to 0: -1 per coffee and per roll
    int32_t difficulty; // 9 for the first roll, then 3..12
    bool critical;      // whether the last roll was a critical; set by roll_dice
};

// The record as a game starts: 7 EX power, no power-up, no progress, 20
// hours, difficulty 9 for the first roll. game_state holds it from program
// load; the game never resets it.
constexpr game_record STARTING_RECORD = {7, 0, 0, 20, 9, false};

extern game_record game_state;

// Faces of every die in the game.
constexpr int32_t DIE_SIDES = 6;

// The whole program after start: seeds the generator from the calendar time,
// plays, shows the exit prompt, waits for a key and ends the process with
// status 0.
[[noreturn]] void run_game();

// Runs turns until the hours run out (then shows the ending) or the player
// quits with Q (no ending).
void play_turns();

// Shows the progress reached and the verdict, with its waits.
void show_ending();

// Rolls `dice` dice of `sides` faces, one generator output each, first die
// first; prints the roll line, sets game_state.critical and returns the sum
// of the faces shown. The caller keeps dice >= 0, sides >= 1 and
// dice * sides within int32_t.
int32_t roll_dice(int32_t dice, uint32_t sides);

#endif
