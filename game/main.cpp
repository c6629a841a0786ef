// tsukuru: twenty hours of game time to make something.
#include "SFMT.h"
#include "console.h"
#include "game.h"
#include "texts.h"

int main() {
    // Seeded before any output or draw; a date the clock cannot count (-1)
    // seeds with 0xFFFFFFFF.
    sfmt_seed(static_cast<uint32_t>(console_calendar_time()));
    play_turns();
    console_print(TEXT_EXIT_PROMPT);
    (void)console_read_key();
    console_exit(0);
}
