// What the real game shows on a terminal for the keys it reads, for the tests
// that drive it through a pseudo-terminal, and the check of a clean end.
#ifndef TSUKURU_GAME_SCREEN_H
#define TSUKURU_GAME_SCREEN_H

#include "pty_session.h"

#include <termios.h>

#include <cstdint>
#include <string>
#include <vector>

// What the game shows for the key codes it reads, played without a roll
// (the model knows no dice): the status after each key, coffees with their
// waits, power-ups, Q, the ending after the twentieth coffee, and the exit
// prompt. Codes after the exit prompt's wait are never read.
std::string model_screen(const std::vector<int> &codes);

// The UTF-8 text as code page 932 bytes.
std::string to_cp932(const std::string &text);

// A recorded game replayed on a terminal with these modes and options: the
// session started with the clock faked to the game's seed (a time of day on
// 1970-01-01, so the seed must be below 86400) and each recorded key code
// typed as the byte the terminal sends for it, Backspace as DEL. A fatal
// failure for a seed or a code that cannot be replayed so (escape sequences,
// codes beyond ASCII), or a session that does not take every key.
void replay_recorded_game(pty_session &session, const struct termios &modes,
                          session_options options, uint32_t seed, const std::vector<int> &codes);

// Waits until the game waits for a key, then hangs the terminal up or types
// `typed`, and expects the program to end with status 1.
void expect_failure_exit(pty_session &session, bool hang_up, const std::string &typed);

// The program has ended with status 0, having shown exactly `expected`
// (with line feeds, as the terminal shows it) and restored the modes.
void expect_clean_exit(pty_session &session, const struct termios &before,
                       const std::string &expected);

#endif
