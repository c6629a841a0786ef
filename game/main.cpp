// tsukuru: twenty hours of game time to make something.
#include "game.h"

int main() {
    run_game();
}
