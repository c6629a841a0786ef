#include "record_at_start.h"

// game_state is constant-initialized, so it holds its starting values before
// this copy is made at the start of the program.
const game_record RECORD_AT_START = game_state;
