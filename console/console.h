// The console: everything the game needs from the platform, behind one small
// interface. One file per platform implements it (console_posix.cpp,
// console_windows.cpp); the game never touches a terminal, a handle or a
// locale itself.
#ifndef TSUKURU_CONSOLE_H
#define TSUKURU_CONSOLE_H

#include <stdint.h>

// Writes printf-style formatted text to standard output. The format and the
// %s arguments are UTF-8 in the source; the platform writes them in the
// character set its console expects (UTF-8, or code page 932 bytes). The
// conversions used are %d and %s. Output is unbuffered on a console and
// block-buffered in 512 bytes when redirected, flushed at console_exit.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((format(printf, 1, 2)))
#endif
void console_print(const char *format, ...);

// Waits for one key press on the console itself (never standard input),
// without echo, and returns its code: the character's code for a key that
// has one, Enter as 13, Backspace as 8, Ctrl+C as 3. A key without a
// character gives 0 and then, at the next call and without waiting, its PC
// extended code (Up 72, Down 80, Page Down 81, F1 59, ...). The console's
// modes are restored before it returns.
// When the console cannot be read, it does not return: it reports the cause
// on standard error and ends the process with status 1.
int console_read_key(void);

// The current calendar time in whole seconds since 1970-01-01 00:00:00 UTC,
// or -1 for a date that a 32-bit count of seconds cannot hold.
int64_t console_calendar_time(void);

// Flushes standard output and ends the process with the given status.
[[noreturn]] void console_exit(int status);

#endif
