// What the real game shows on a terminal for the keys it reads, for the tests
// that drive it through a pseudo-terminal, and the check of a clean end.
#ifndef TSUKURU_GAME_SCREEN_H
#define TSUKURU_GAME_SCREEN_H

#include "pty_session.h"

#include <termios.h>

#include <string>
#include <vector>

// What the game shows for the key codes it reads, played without a roll
// (the model knows no dice): the status after each key, coffees with their
// waits, power-ups, Q, the ending after the twentieth coffee, and the exit
// prompt. Codes after the exit prompt's wait are never read.
std::string model_screen(const std::vector<int> &codes);

// The UTF-8 text as code page 932 bytes.
std::string to_cp932(const std::string &text);

// The program has ended with status 0, having shown exactly `expected`
// (with line feeds, as the terminal shows it) and restored the modes.
void expect_clean_exit(pty_session &session, const struct termios &before,
                       const std::string &expected);

#endif
