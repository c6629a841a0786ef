// Whole games recorded with their seed, the key codes read and the output
// written (UTF-8, line feeds), kept in the folder RECORDED_GAMES_DIR.
#ifndef TSUKURU_RECORDED_GAME_H
#define TSUKURU_RECORDED_GAME_H

#include <cstdint>
#include <string>
#include <vector>

struct recorded_game {
    uint32_t seed = 0;
    std::vector<int> keys;
    int draws = -1;
    std::string output;
};

// Reads a recording: comment lines, then "seed S", "keys K...", "draws D",
// then everything after the line "--- output" is the output. A file that
// cannot be read gives a game with no keys.
recorded_game read_recorded_game(const std::string &path);

#endif
