// The console: everything the game needs from the platform, behind one small
// interface. Each platform implements it to the same contract
// (console_posix.cpp and the parts it lists, console_windows.cpp), on top of
// what they share (console_shared.h); the game never touches a terminal, a
// handle or a locale itself.
#ifndef TSUKURU_CONSOLE_H
#define TSUKURU_CONSOLE_H

#include <stdint.h>

// The longest text one console_print writes, in bytes of its UTF-8 form; a
// longer one is cut after its last whole character, never inside one.
constexpr int CONSOLE_TEXT_MAX = 4095;

// Takes the console for the game, before anything else is opened or
// written: descriptors 0 to 2 made open (to /dev/null where they were
// closed, so that a closed standard output fails as output that cannot be
// written), the output's character set decided, and the console put into
// the key-reading mode (see console_read_key) at once, so that keys typed
// while the first screen prints are keys like any other. When there is no
// console to take, nothing is said yet: the first key read reports it.
// Called once, first; a program that does not call it gets the console
// taken at its first key read.
void console_start(void);

// Writes printf-style formatted text to standard output. The format and the
// %s arguments are UTF-8 in the source; the platform writes them in the
// character set its console expects (UTF-8, or code page 932 bytes). The
// conversions used are %d and %s. Output is unbuffered on a console and
// block-buffered in 512 bytes when redirected, flushed at console_exit.
// When the output cannot be written (a full disk, a closed console), the
// game does not go on unheard: the console reports it in one line on
// standard error (failure.h), gives the console back its modes and ends the
// process with status 1.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((format(printf, 1, 2)))
#endif
void console_print(const char *format, ...);

// Waits for one key press on the console itself (never standard input),
// without echo, and returns its code (key_codes.h): the character's code for
// a key that has one, Enter as 13, Backspace as 8, Ctrl+C as 3, a character
// of several bytes as its first byte; a key without a character gives 0 and
// then, at the next call and without waiting, its PC extended code (Up 72,
// Down 80, Page Down 81, F1 59, ...).
//
// console_start (or else the first call) puts the console into the
// key-reading mode (no echo, no line editing, no signal, flow-control or
// literal-next keys) and the console stays in it until the process ends, so
// that keys typed while the game prints are keys like any other. Its modes
// come back on every way out: console_exit, a failure of the console, a
// signal that ends the process, the generator's assertion stop (through
// sfmt_set_stop_hook), and a suspension of the process, which keeps every
// key typed ahead for the game and after which the mode is taken again. A
// game that finds the console already in the key-reading mode (another
// game's) plays in it and leaves the modes alone.
//
// When the console cannot be read, it does not return: it reports the cause
// in one line on standard error (failure.h) and ends the process with
// status 1.
int console_read_key(void);

// The current calendar time in whole seconds since 1970-01-01 00:00:00 UTC,
// or -1 for a date that a 32-bit count of seconds cannot hold.
int64_t console_calendar_time(void);

// Flushes standard output, gives the console back its modes and ends the
// process with the given status (with 1 instead when the flush fails).
[[noreturn]] void console_exit(int status);

#endif
