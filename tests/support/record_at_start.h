// The game's record as it is at program start, taken before any test runs
// and writes it. The game never resets its record, so the tests start each
// game from this copy rather than from values of their own.
#ifndef TSUKURU_RECORD_AT_START_H
#define TSUKURU_RECORD_AT_START_H

#include "game.h"

extern const game_record RECORD_AT_START;

#endif
