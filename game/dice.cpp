// The dice roll: one generator output per die, first die first.
#include "SFMT.h"
#include "console.h"
#include "game.h"
#include "texts.h"

int32_t roll_dice(int32_t dice, uint32_t sides) {
    game_state.critical = false;
    int32_t sum = dice; // each die adds its zero-based value to its 1
    int32_t top_faces = 0;
    const char *suffix = "";

    for (int32_t die = 0; die < dice; die++) {
        const uint32_t value = sfmt_next32() % sides;
        if (value != 0 && value == sides - 1) {
            top_faces++;
        }
        sum += static_cast<int32_t>(value);
    }

    if (top_faces >= 2) {
        game_state.critical = true;
        suffix = TEXT_CRITICAL;
    } else if (sum <= dice) {
        suffix = TEXT_FUMBLE; // every die showed 1
    }

    console_print(TEXT_ROLL, dice, static_cast<int>(sides), sum, suffix);
    return sum;
}
