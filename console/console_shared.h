// What the console does alike on every platform, behind console.h: the codes
// a key press still has to deliver, the block buffer of redirected output,
// the formatting of a text, and the one line that reports a failure. Each
// platform file supplies the few calls listed at the end.
#ifndef TSUKURU_CONSOLE_SHARED_H
#define TSUKURU_CONSOLE_SHARED_H

#include <stdarg.h>

// --- Codes still to come -------------------------------------------------------

// The codes of the last key press that the reads have not returned yet: a
// key without a character gives KEY_EXTENDED and then its extended code, and
// a key held down (a Windows event with a repeat count) gives its codes once
// per repeat.
struct key_queue {
    int codes[2];
    int count;   // codes of one press: 1 or 2; 0 before the first press
    int next;    // the index of the next code to return
    int repeats; // whole presses still to give after this one
};

// Puts the codes of a new key press (count 1 or 2) in place of what is left,
// to be given 1 + repeats times.
void key_queue_put(key_queue *queue, const int *codes, int count, int repeats);

// Takes the next code into *code; false when nothing is left.
bool key_queue_take(key_queue *queue, int *code);

// --- Output ------------------------------------------------------------------------

// Redirected output goes out in blocks of this many bytes.
constexpr int OUTPUT_BLOCK = 512;

// Formats a text for console_print into a static buffer and returns it, its
// length in *length (0 when there is nothing to print): at most
// CONSOLE_TEXT_MAX bytes, cut after the last whole UTF-8 character.
const char *console_format(int *length, const char *format, va_list arguments);

// Adds bytes to the block; a full block goes out through
// console_platform_write_output.
void output_block_add(const char *bytes, int length);

// Writes what the block holds and empties it.
void output_block_flush();

// --- Failures ------------------------------------------------------------------

// Ends the process after a failure of the console: the console's modes back,
// the one line of failure.h on standard error, the output still buffered
// written when what failed was the key read (and dropped when it was the
// output), and status 1.
[[noreturn]] void console_fail(const char *what, const char *cause, const char *call,
                               const char *detail);

// --- The platform's part ---------------------------------------------------------

// Writes bytes to standard output below any buffering; on an error it calls
// console_fail and does not return.
void console_platform_write_output(const char *bytes, int length);

// Writes bytes to standard error as they are; gives up quietly when there is
// nowhere to write to.
void console_platform_write_error(const char *bytes, int length);

// Gives the console back its modes for good: nothing takes the key-reading
// mode again. Safe to call more than once, and (on POSIX) from a signal
// handler.
void console_platform_give_back();

#endif
