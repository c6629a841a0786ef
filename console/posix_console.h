// The parts of the POSIX console and what each gives the others. Each part
// has one job and one file:
//
//   posix_charset.cpp   whether the user's locale writes Shift_JIS;
//   posix_signals.cpp   the signal handlers, and the one wait of the console,
//                       where what they noted is acted on;
//   posix_terminal.cpp  /dev/tty: its saved modes, the key-reading mode,
//                       and the suspension of the process;
//   posix_input.cpp     the bytes read ahead and their assembly into keys;
//   posix_output.cpp    standard output, to a terminal or block-buffered;
//   console_posix.cpp   console.h on top of them.
#ifndef TSUKURU_POSIX_CONSOLE_H
#define TSUKURU_POSIX_CONSOLE_H

#include "key_decoder.h"

// --- posix_charset.cpp -------------------------------------------------------

// Whether a character set's name is one of Shift_JIS's (case, '-' and '_'
// aside, up to a locale's modifier '@').
bool names_shift_jis(const char *codeset);

// Whether the user's locale writes Shift_JIS (code page 932).
bool locale_is_cp932();

// --- posix_signals.cpp ---------------------------------------------------------

// Sets the handlers: a signal whose default action ends the process restores
// the terminal's modes and ends it by the same signal; a stop or a continue
// is noted, for the next wait or write to act on. Opens the pipe by which
// the handlers wake a wait. False (with errno) when the pipe cannot be made.
bool handle_signals();

// Acts on what the handlers noted: a stop suspends the process here (see
// suspend_terminal), a continue takes the key-reading mode again. Cheap
// when nothing was noted.
void take_signals();

// The console's one wait: until fd is ready for events (POLLIN or POLLOUT)
// or timeout_ms pass (-1: no limit), taking the noted signals before it
// waits and whenever one wakes it. True when fd is ready, false when the
// time ran out; on an error of the wait it calls console_fail.
bool wait_until_ready(int fd, short events, int timeout_ms);

// --- posix_terminal.cpp ---------------------------------------------------------

// Why the terminal could not be taken: the cause, the call that failed and
// its error number, for the line of failure.h.
struct terminal_failure {
    const char *cause;
    const char *call;
    int error;
};

// Opens /dev/tty, saves its modes and sets the signal handlers; the
// key-reading mode is entered by hold_key_mode. False, with *failure filled
// in, when there is no terminal to take.
bool take_terminal(terminal_failure *failure);

// The terminal's descriptor, or -1 before take_terminal.
int terminal_fd();

// The charset of the keys: the locale's (set before take_terminal).
key_charset terminal_charset();

// Enters the key-reading mode unless it is in force; false when a signal
// interrupted the change (the wait that follows takes it). A terminal given
// back for good is left as it is.
bool hold_key_mode();

// Whether the process group is the terminal's foreground one.
bool in_foreground();

// A continue after a stop that no handler saw (SIGSTOP): the shell may have
// set its own modes meanwhile, so the key-reading mode is set again.
void resume_key_mode();

// The first half of a suspension: the keys typed ahead taken out of the
// terminal (else the shell would read them) and the saved modes restored.
// The second half, after the process was continued, takes the key-reading
// mode again when the process is in the foreground.
void suspend_terminal();
void resume_terminal();

// The modes back as they were, for good; async-signal-safe.
void give_back_terminal();
// The modes back for now, for a signal that ends the process;
// async-signal-safe.
void leave_key_mode();

// --- posix_input.cpp ---------------------------------------------------------------

// The next key press from the terminal, decoded whole.
key_decoding next_key();

// Takes everything the terminal holds into the bytes read ahead, so that a
// suspension loses no key typed ahead; stops when that store is full.
void take_typed_ahead();

// --- posix_output.cpp --------------------------------------------------------------

// Decides once, before the first byte goes out, whether standard output is
// a terminal (written as it comes) or a file or pipe (block-buffered), and
// which character set it gets.
void prepare_output();

// Whether the texts go out as code page 932.
bool output_is_cp932();

// Writes a text of console_print.
void print_text(const char *text, int length);

// Writes what the block buffer holds.
void flush_output();

#endif
