// Fuzzes the turn loop with any key codes (0, -1 and codes above 255
// included) and any generator outputs, both taken from the fuzz input in the
// order the game asks for them. A console and a generator of its own take the
// place of the real ones at link time; they check, at every key read, that
// each field of game_state lies in the range of the data model, and that the
// game has drawn exactly what the order of draws allows:
//     per roll, one output per die, one more on a success, and one more for
//     the next difficulty unless the roll used the last hour; nothing else.
// Rolls and successes are seen in the printed lines. Once the input is used
// up, every key is 'z', which ends any game within 20 rolls; a game that
// reads more keys than that allows is reported as one that does not end.
#include "SFMT.h"
#include "console.h"
#include "fuzz_input.h"
#include "game.h"
#include "texts.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Key codes that a byte can stand for besides its own value: the failed
// read, codes that equal a command's low byte, and the extremes.
constexpr int UNUSUAL_KEYS[] = {-1,        256,         'z' + 256, 'Q' + 256,
                                'c' - 256, 'x' + 65536, INT_MIN,   INT_MAX};
constexpr int PLAIN_KEY_LIMIT = 256 - static_cast<int>(sizeof UNUSUAL_KEYS / sizeof(int));

// Reads per hour at most (a status read and three waits of a critical
// success), twenty hours, and the ending's four waits.
constexpr int KEYS_AFTER_INPUT_MAX = 20 * 4 + 4;

struct game_watch {
    fuzz_input in;
    int keys_read;
    int keys_allowed;
    bool command_read_next; // the read after a menu line is a command
    int last_command;
    bool quit;
    long draws;
    long draws_due;
    bool difficulty_due; // a roll that did not use the last hour draws once more
    int dice_shown;      // dice in the last status line
};

game_watch watch;

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr,
                 "fuzz_turns: %s (key %d; ex_power %d, power_ups %d, progress %d, "
                 "hours_left %d, difficulty %d; %ld draws, %ld due)\n",
                 what, watch.keys_read, game_state.ex_power, game_state.power_ups,
                 game_state.progress, game_state.hours_left, game_state.difficulty, watch.draws,
                 watch.draws_due);
    std::abort();
}

bool in_range(int32_t value, int32_t least, int32_t most) {
    return value >= least && value <= most;
}

void check_state() {
    unsigned char critical_byte;
    std::memcpy(&critical_byte, &game_state.critical, 1);
    if (!in_range(game_state.ex_power, 0, 27) || !in_range(game_state.power_ups, 0, 3) ||
        !in_range(game_state.progress, 0, 380) || !in_range(game_state.hours_left, 0, 20) ||
        !in_range(game_state.difficulty, 3, 12) || critical_byte > 1) {
        fail("a field of game_state left its range");
    }
}

void check_draws() {
    if (watch.draws != watch.draws_due) {
        fail("the draws differ from the order of draws");
    }
}

bool is(const char *format, const char *text) {
    return std::strcmp(format, text) == 0;
}

} // namespace

void console_start() {}

// The texts are compared by content: each translation unit has its own copy.
void console_print(const char *format, ...) {
    if (watch.quit) {
        fail("output after Q");
    }
    va_list args;
    va_start(args, format);
    if (is(format, TEXT_STATUS)) {
        if (watch.difficulty_due) {
            watch.draws_due++;
            watch.difficulty_due = false;
        }
    } else if (is(format, TEXT_NEXT_ROLL)) {
        va_arg(args, int);
        watch.dice_shown = va_arg(args, int);
        if (!in_range(watch.dice_shown, 2, 5) || va_arg(args, int) != DIE_SIDES) {
            fail("the status shows dice the game cannot have");
        }
    } else if (is(format, TEXT_MENU)) {
        watch.command_read_next = true;
    } else if (is(format, TEXT_ROLL)) {
        const int dice = va_arg(args, int);
        const int sides = va_arg(args, int);
        const int sum = va_arg(args, int);
        if (watch.last_command != 'z') {
            fail("a roll without the command z");
        }
        if (dice != watch.dice_shown || sides != DIE_SIDES || !in_range(sum, dice, dice * sides)) {
            fail("a roll line that does not match the dice shown");
        }
        watch.draws_due += dice;
        watch.difficulty_due = game_state.hours_left > 1;
    } else if (is(format, TEXT_POINTS)) {
        watch.draws_due++; // drawn after the first wait of a success
    }
    va_end(args);
    check_draws();
}

int console_read_key() {
    check_state();
    check_draws();
    if (watch.quit) {
        fail("a key read after Q");
    }
    if (++watch.keys_read > watch.keys_allowed) {
        fail("the game does not end");
    }
    int key = 'z';
    if (!watch.in.exhausted()) {
        const int b = watch.in.byte();
        key = b < PLAIN_KEY_LIMIT ? b : UNUSUAL_KEYS[b - PLAIN_KEY_LIMIT];
    }
    if (watch.command_read_next) {
        watch.command_read_next = false;
        watch.last_command = key;
        watch.quit = key == 'Q';
    }
    return key;
}

extern "C" uint32_t sfmt_next32(void) {
    watch.draws++;
    return watch.in.u32();
}

// The entry's services, linked in with the rules but never reached from
// play_turns.
int64_t console_calendar_time() {
    fail("the calendar read inside the turn loop");
}

void console_exit(int) {
    fail("the process ended inside the turn loop");
}

extern "C" void sfmt_seed(uint32_t) {
    fail("a seeding inside the turn loop");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Nothing in the game resets its record: each run starts it afresh.
    game_state = STARTING_RECORD;
    watch = game_watch{};
    watch.in = fuzz_input{data, size, 0};
    watch.keys_allowed = static_cast<int>(size) + KEYS_AFTER_INPUT_MAX;
    watch.last_command = -1;

    play_turns();

    check_state();
    check_draws();
    if (watch.difficulty_due) {
        fail("a difficulty was due when the game ended");
    }
    if (!watch.quit && game_state.hours_left != 0) {
        fail("the game ended with hours left and no Q");
    }
    return 0;
}
