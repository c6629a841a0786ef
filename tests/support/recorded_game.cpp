// The reader of the recorded whole games (recorded_game.h).
#include "recorded_game.h"

#include <fstream>
#include <sstream>

// Parses the header by the first word of each line, skipping lines that start with any other word,
// then takes the rest in one copy; binary mode keeps its bytes as recorded.
recorded_game read_recorded_game(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    recorded_game game;
    std::string line;
    while (std::getline(file, line) && line != "--- output") {
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        if (name == "seed") {
            fields >> game.seed;
        } else if (name == "keys") {
            // Stops at the first field that is not a number.
            for (int key; fields >> key;) {
                game.keys.push_back(key);
            }
        } else if (name == "draws") {
            fields >> game.draws;
        }
    }
    std::ostringstream rest;
    rest << file.rdbuf();
    game.output = rest.str();
    return game;
}
