// The console on Linux and macOS: keys from the controlling terminal
// (/dev/tty, so that redirected input never feeds the game), texts to
// standard output in the locale's character set, with line feeds as they
// are (the terminal shows each one as CR LF).
//
// A terminal's line discipline acts on keys when they arrive, not when they
// are read: it echoes them, edits the line with them and turns Ctrl+C into a
// signal as they come in. So the key-reading mode is entered once, at the
// first key read, and held until the process ends; every way out gives the
// terminal its saved modes back first:
//   - console_exit and a failure of the console, through release_terminal;
//   - a signal whose default action ends the process: its handler restores
//     the modes and ends the process by the same signal;
//   - a stop (SIGTSTP, SIGTTIN, SIGTTOU): its handler only notes it; the
//     next wait (or write) takes the keys typed ahead out of the terminal,
//     restores the modes, stops the process, and on continuing enters the
//     key-reading mode again and goes on waiting.
#include "console.h"

#include "cp932.h"
#include "failure.h"
#include "key_codes.h"
#include "key_decoder.h"
#include "utf8.h"

#include <atomic>
#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

const char TERMINAL_PATH[] = "/dev/tty";

// How long the rest of an escape sequence or of a character may take to
// arrive. A terminal sends a key's bytes at once, but a remote link can
// deliver them tens or hundreds of milliseconds apart; half a second keeps
// an F2 (ESC O Q) from turning into Esc and Q there, and only delays a lone
// Esc, which the game takes as any other key.
constexpr int SEQUENCE_WAIT_MS = 500;

constexpr int OUTPUT_BLOCK = 512;
constexpr int MESSAGE_SIZE = 256;
// Room for keys typed ahead: more than a terminal's whole input queue (4 KiB
// on Linux), so that a stop can take all of it out of the terminal.
constexpr int PENDING_SIZE = 8192;

// Signals whose default action ends the process. A parent may have set one
// to be ignored, or a tool (a sanitizer) may handle it; such a signal is
// left as it is.
constexpr int ENDING_SIGNALS[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS, SIGFPE,  SIGSEGV,   SIGUSR1,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGSYS, SIGPROF, SIGVTALRM,
#if defined(__linux__)
    SIGSTKFLT, SIGPOLL, SIGPWR,
#endif
#if defined(SIGEMT)
    SIGEMT,
#endif
};
constexpr int STOP_SIGNALS[] = {SIGTSTP, SIGTTIN, SIGTTOU};

struct terminal_record {
    int fd = -1;               // /dev/tty, opened at the first read
    bool held = false;         // the game holds the terminal in the key-reading mode
    struct termios saved = {}; // the modes before the first read, to restore at every way out
    struct termios key = {};   // the key-reading mode
    volatile sig_atomic_t switched = 0; // the terminal is in the key-reading mode now
    key_charset charset = key_charset::utf8;
    unsigned char pending[PENDING_SIZE] = {}; // bytes read ahead: pending[start..end)
    int start = 0;
    int end = 0;
    key_rest rest = key_rest::none; // what of the last key press is still to come
    int extended_code = -1;         // the second code of the last key, or -1
    int wake[2] = {-1, -1}; // a pipe the stop and continue handlers write to, so a wait wakes
};

terminal_record terminal;

// Noted by the handlers, acted on by the next wait or write.
volatile sig_atomic_t stop_noted = 0; // the stop signal, or 0
volatile sig_atomic_t continue_noted = 0;

struct output_record {
    bool ready;
    bool to_terminal; // else to a file or pipe, block-buffered
    bool cp932;
    char block[OUTPUT_BLOCK];
    int used;
    char formatted[CONSOLE_TEXT_MAX + 1];
    char converted[CONSOLE_TEXT_MAX]; // code page 932 never takes more bytes than UTF-8
};

output_record output = {};

// --- Character set ------------------------------------------------------

// Whether a character set's name is one of Shift_JIS's, in any of the
// spellings locales use: case, '-' and '_' do not count, and the name ends
// at the end of the text or at a locale's modifier ('@').
bool names_shift_jis(const char *codeset) {
    static const char *const NAMES[] = {"shiftjis", "sjis", "cp932", "windows31j", "mskanji"};
    char folded[32];
    size_t length = 0;
    for (const char *c = codeset; *c != '\0' && *c != '@'; c++) {
        if (*c == '-' || *c == '_') {
            continue;
        }
        if (length + 1 == sizeof folded) {
            return false;
        }
        folded[length++] = *c >= 'A' && *c <= 'Z' ? static_cast<char>(*c - 'A' + 'a') : *c;
    }
    folded[length] = '\0';
    for (const char *name : NAMES) {
        if (strcmp(folded, name) == 0) {
            return true;
        }
    }
    return false;
}

// The locale the user asked for, by the usual order of precedence.
const char *requested_locale() {
    static const char *const VARIABLES[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (const char *variable : VARIABLES) {
        const char *value = getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return nullptr;
}

// Whether the user's locale writes Shift_JIS. The locale is taken only to
// ask for its character set; everything else runs in the "C" locale. A
// locale that is asked for but not installed here still names its character
// set after the '.' (ja_JP.SJIS), and its user's terminal expects that.
bool locale_is_cp932() {
    bool found = false;
    if (setlocale(LC_CTYPE, "") != nullptr) {
        const char *codeset = nl_langinfo(CODESET);
        found = codeset != nullptr && names_shift_jis(codeset);
    } else if (const char *name = requested_locale()) {
        const char *dot = strchr(name, '.');
        found = dot != nullptr && names_shift_jis(dot + 1);
    }
    setlocale(LC_CTYPE, "C");
    return found;
}

// Decided once, before the first byte goes out: a terminal sees each text
// before the key wait that follows it; a file or pipe gets blocks.
void prepare_output() {
    if (output.ready) {
        return;
    }
    output.ready = true;
    output.to_terminal = isatty(STDOUT_FILENO);
    output.cp932 = locale_is_cp932();
}

// --- Leaving ------------------------------------------------------------

// Leaves the key-reading mode for the saved modes. Async-signal-safe, for
// the signal handlers too. Keys typed ahead are the game's, never the
// shell's: they are dropped, not left for the next reader.
void leave_key_mode() {
    if (terminal.switched) {
        tcflush(terminal.fd, TCIFLUSH);
        tcsetattr(terminal.fd, TCSANOW, &terminal.saved);
        terminal.switched = 0;
    }
}

// The terminal back as it was, for good: nothing takes the mode again.
void release_terminal() {
    terminal.held = false;
    leave_key_mode();
}

void write_stderr(const char *bytes, int length) {
    while (length > 0) {
        const ssize_t written = write(STDERR_FILENO, bytes, static_cast<size_t>(length));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        bytes += written;
        length -= static_cast<int>(written);
    }
}

// One line on standard error, the terminal already given back.
void report(const char *what, const char *cause, const char *call, const char *detail) {
    release_terminal();
    static char message[MESSAGE_SIZE];
    const int length = failure_message(message, sizeof message, what, cause, call, detail);
    write_stderr(message, length);
}

[[noreturn]] void end_process(int status) {
    release_terminal();
    exit(status);
}

[[noreturn]] void fail_read(const char *cause, const char *call, const char *detail) {
    report(FAILURE_READ_KEY, cause, call, detail);
    console_exit(1);
}

[[noreturn]] void fail_write(int error) {
    output.used = 0; // nothing more goes out, also not at exit
    report(FAILURE_WRITE_OUTPUT, nullptr, "write standard output", strerror(error));
    end_process(1);
}

// --- Signals --------------------------------------------------------------

void end_by_signal(int signal_number) {
    leave_key_mode();
    struct sigaction default_action = {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    raise(signal_number); // delivered once the handler returns and unblocks it
}

void wake_the_wait() {
    const int saved_errno = errno;
    const char byte = 0;
    const ssize_t ignored = write(terminal.wake[1], &byte, 1);
    (void)ignored;
    errno = saved_errno;
}

void note_stop(int signal_number) {
    stop_noted = signal_number;
    wake_the_wait();
}

void note_continue(int) {
    continue_noted = 1;
    wake_the_wait();
}

// Installs handler for signal_number unless another handler has it, or the
// signal is ignored and that is to stay so. No SA_RESTART: a wait or a write
// that a stop interrupts returns, so that the stop is taken at once.
void handle_signal(int signal_number, void (*handler)(int), bool even_if_ignored = false) {
    struct sigaction current = {};
    if (sigaction(signal_number, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
        (current.sa_handler != SIG_DFL && !(even_if_ignored && current.sa_handler == SIG_IGN))) {
        return;
    }
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    if (handler == end_by_signal) {
        // Restoring from the background must not stop the process halfway.
        for (int other : ENDING_SIGNALS) {
            sigaddset(&action.sa_mask, other);
        }
        for (int stop : STOP_SIGNALS) {
            sigaddset(&action.sa_mask, stop);
        }
    }
    sigaction(signal_number, &action, nullptr);
}

void handle_signals() {
    for (int signal_number : ENDING_SIGNALS) {
        handle_signal(signal_number, end_by_signal);
    }
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; signal_number++) {
        handle_signal(signal_number, end_by_signal);
    }
#endif
    for (int signal_number : STOP_SIGNALS) {
        handle_signal(signal_number, note_stop);
    }
    // A continue always continues; ignored, it would only go unseen.
    handle_signal(SIGCONT, note_continue, true);
}

// --- The key-reading mode ---------------------------------------------------

// No echo, no line editing, no signal, flow-control or literal-next keys,
// Enter as 13. Output processing stays as it was.
struct termios key_reading_modes(struct termios modes) {
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

// Enters the key-reading mode; TCSANOW, because TCSAFLUSH would throw away
// keys typed ahead. Returns false when a signal interrupted the change (from
// the background it is SIGTTOU, which the next wait takes).
bool enter_key_mode() {
    terminal.switched = 1; // before the change, so that a signal handler restores
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (tcsetattr(terminal.fd, TCSANOW, &terminal.key) == 0) {
        return true;
    }
    const int error = errno;
    terminal.switched = 0;
    if (error != EINTR) {
        fail_read("the terminal cannot be set up", "tcsetattr /dev/tty", strerror(error));
    }
    return false;
}

bool in_foreground() {
    return tcgetpgrp(terminal.fd) == getpgrp();
}

int pending_length() {
    return terminal.end - terminal.start;
}

// Moves the pending bytes to the front of the buffer; returns the room left.
int make_room() {
    if (terminal.start > 0) {
        memmove(terminal.pending, terminal.pending + terminal.start,
                static_cast<size_t>(pending_length()));
        terminal.end -= terminal.start;
        terminal.start = 0;
    }
    return PENDING_SIZE - terminal.end;
}

// Reads what the terminal has without waiting; the count, 0 when it has
// nothing now, -1 with errno at an error or at the end of input (errno 0).
ssize_t read_available() {
    const int room = make_room();
    if (room == 0) {
        return 0;
    }
    const ssize_t count =
        read(terminal.fd, terminal.pending + terminal.end, static_cast<size_t>(room));
    if (count > 0) {
        terminal.end += static_cast<int>(count);
        return count;
    }
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return 0;
    }
    if (count == 0) {
        errno = 0;
    }
    return -1;
}

// Stops the process as the stop signal's default action would. In an
// orphaned process group (one that no shell watches, such as a program's
// own pseudo-terminal session) that default does nothing, and SIGSTOP
// stands in for it.
void stop_process(int signal_number) {
    struct sigaction default_action = {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    struct sigaction ours = {};
    continue_noted = 0;
    sigaction(signal_number, &default_action, &ours);
    raise(signal_number);
    if (!continue_noted) {
        raise(SIGSTOP);
    }
    sigaction(signal_number, &ours, nullptr);
}

// A stop: the keys typed ahead come out of the terminal into the pending
// bytes (else the shell would read them), the terminal gets its modes back,
// the process stops; once continued, the key-reading mode is taken again.
// A continue discards the stops that came before it, and so does this.
void suspend(int signal_number) {
    if (terminal.switched) {
        while (in_foreground() && read_available() > 0) {
        }
        sigset_t ttou;
        sigset_t before;
        sigemptyset(&ttou);
        sigaddset(&ttou, SIGTTOU); // blocked, the change is allowed from the background too
        sigprocmask(SIG_BLOCK, &ttou, &before);
        leave_key_mode();
        sigprocmask(SIG_SETMASK, &before, nullptr);
    }
    stop_process(signal_number);
    continue_noted = 0;
    stop_noted = 0;
    if (terminal.held && in_foreground()) {
        enter_key_mode();
    }
}

// Acts on what the signal handlers noted.
void take_signals() {
    if (terminal.wake[0] < 0) {
        return;
    }
    char drained[16];
    while (read(terminal.wake[0], drained, sizeof drained) > 0) {
    }
    if (continue_noted) {
        // Continued after a SIGSTOP, which no handler sees: the shell may
        // have set its own modes meanwhile.
        continue_noted = 0;
        if (terminal.switched && in_foreground()) {
            enter_key_mode();
        }
    }
    const int signal_number = stop_noted;
    if (signal_number != 0) {
        stop_noted = 0;
        suspend(signal_number);
    }
}

void open_wake_pipe() {
    if (pipe(terminal.wake) != 0) {
        fail_read("the terminal cannot be set up", "pipe", strerror(errno));
    }
    if (terminal.wake[0] >= FD_SETSIZE) {
        fail_read("the terminal cannot be set up", "pipe", strerror(EMFILE));
    }
    for (int fd : terminal.wake) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
}

// The first key read: the terminal is opened, its modes saved and the
// handlers set; the wait that follows enters the key-reading mode.
void hold_terminal() {
    prepare_output();
    int fd = -1;
    do {
        fd = open(TERMINAL_PATH, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        fail_read("no controlling terminal", TERMINAL_PATH, strerror(errno));
    }
    if (fd >= FD_SETSIZE) {
        fail_read("the terminal cannot be set up", TERMINAL_PATH, strerror(EMFILE));
    }
    terminal.fd = fd;
    if (tcgetattr(fd, &terminal.saved) != 0) {
        fail_read("the terminal cannot be set up", "tcgetattr /dev/tty", strerror(errno));
    }
    terminal.key = key_reading_modes(terminal.saved);
    terminal.charset = output.cp932 ? key_charset::cp932 : key_charset::utf8;
    open_wake_pipe();
    std::atomic_signal_fence(std::memory_order_seq_cst); // all set before a handler may run
    handle_signals();
    atexit(release_terminal);
    terminal.held = true;
}

long now_ms() {
    struct timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// Waits until the terminal has bytes to read, up to timeout_ms (-1: for
// ever), in the key-reading mode; false when the time ran out. Stops and
// continues are taken on the way.
bool wait_for_bytes(int timeout_ms) {
    const long deadline = now_ms() + timeout_ms;
    for (;;) {
        take_signals();
        if (terminal.held && !terminal.switched && !enter_key_mode()) {
            continue;
        }
        struct timeval left = {};
        if (timeout_ms >= 0) {
            const long remaining = deadline - now_ms();
            if (remaining <= 0) {
                return false;
            }
            left.tv_sec = remaining / 1000;
            left.tv_usec = static_cast<suseconds_t>(remaining % 1000 * 1000);
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(terminal.fd, &readable);
        FD_SET(terminal.wake[0], &readable);
        const int highest = terminal.fd > terminal.wake[0] ? terminal.fd : terminal.wake[0];
        const int result =
            select(highest + 1, &readable, nullptr, nullptr, timeout_ms >= 0 ? &left : nullptr);
        if (result < 0 && errno != EINTR) {
            fail_read("the terminal cannot be read", "select /dev/tty", strerror(errno));
        }
        if (result > 0 && FD_ISSET(terminal.fd, &readable)) {
            return true;
        }
    }
}

// Adds the terminal's next bytes to the pending ones, waiting up to
// timeout_ms (-1: for ever); false when none came in time.
bool read_more(int timeout_ms) {
    const long deadline = now_ms() + timeout_ms;
    for (;;) {
        const long remaining = timeout_ms < 0 ? -1 : deadline - now_ms();
        if (timeout_ms >= 0 && remaining <= 0) {
            return false;
        }
        if (!wait_for_bytes(static_cast<int>(remaining))) {
            return false;
        }
        const ssize_t count = read_available();
        if (count > 0) {
            return true;
        }
        if (count == 0) {
            continue; // interrupted (a stop from the background), or taken by another reader
        }
        // In the key-reading mode only a hang-up ends the input.
        if (errno == 0 || errno == EIO) {
            fail_read("the terminal hung up", "read /dev/tty",
                      errno == 0 ? "end of input" : strerror(errno));
        }
        fail_read("the terminal cannot be read", "read /dev/tty", strerror(errno));
    }
}

bool pending_full() {
    return pending_length() == PENDING_SIZE;
}

// Takes the rest of a cut key press, as far as it has come.
void skip_rest() {
    if (pending_length() > 0) {
        const int taken =
            key_skip_rest(&terminal.rest, terminal.pending + terminal.start, pending_length());
        terminal.start += taken;
        if (taken > 0 || terminal.rest == key_rest::none) {
            return;
        }
    }
    if (pending_full() || !read_more(SEQUENCE_WAIT_MS)) {
        terminal.rest = key_rest::none; // it stopped coming
    }
}

// The next key press from the terminal, decoded whole.
key_decoding next_key() {
    take_signals();
    for (;;) {
        if (terminal.rest != key_rest::none) {
            skip_rest();
            continue;
        }
        if (pending_length() == 0) {
            read_more(-1);
        }
        key_decoding key = key_decode(terminal.pending + terminal.start, pending_length(),
                                      !pending_full(), terminal.charset);
        if (key.consumed == 0) {
            if (read_more(SEQUENCE_WAIT_MS)) {
                continue;
            }
            // Nothing more came (a stop on the way may have moved the bytes).
            key = key_decode(terminal.pending + terminal.start, pending_length(), false,
                             terminal.charset);
        }
        terminal.start += key.consumed;
        terminal.rest = key.rest;
        return key;
    }
}

// --- Output ---------------------------------------------------------------

void write_output(const char *bytes, int length) {
    while (length > 0) {
        const ssize_t written = write(STDOUT_FILENO, bytes, static_cast<size_t>(length));
        if (written > 0) {
            bytes += written;
            length -= static_cast<int>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) {
            take_signals();
            continue;
        }
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Standard output was left non-blocking: wait until it takes more.
            fd_set writable;
            FD_ZERO(&writable);
            FD_SET(STDOUT_FILENO, &writable);
            select(STDOUT_FILENO + 1, nullptr, &writable, nullptr, nullptr);
            continue;
        }
        fail_write(written < 0 ? errno : EIO);
    }
}

void flush_output() {
    const int used = output.used;
    output.used = 0;
    write_output(output.block, used);
}

void buffer_output(const char *bytes, int length) {
    while (length > 0) {
        const int room = OUTPUT_BLOCK - output.used;
        const int taken = length < room ? length : room;
        memcpy(output.block + output.used, bytes, static_cast<size_t>(taken));
        output.used += taken;
        bytes += taken;
        length -= taken;
        if (output.used == OUTPUT_BLOCK) {
            flush_output();
        }
    }
}

} // namespace

// --- The interface ----------------------------------------------------------

void console_print(const char *format, ...) {
    prepare_output();
    va_list arguments;
    va_start(arguments, format);
    int length = vsnprintf(output.formatted, sizeof output.formatted, format, arguments);
    va_end(arguments);
    if (length < 0) {
        return;
    }
    if (length > CONSOLE_TEXT_MAX) {
        length = utf8_whole_length(output.formatted, CONSOLE_TEXT_MAX);
    }
    const char *text = output.formatted;
    if (output.cp932) {
        length = cp932_from_utf8(output.formatted, length, output.converted, CONSOLE_TEXT_MAX);
        text = output.converted;
    }
    if (output.to_terminal) {
        write_output(text, length);
    } else {
        buffer_output(text, length);
    }
}

int console_read_key(void) {
    if (terminal.extended_code >= 0) {
        const int code = terminal.extended_code;
        terminal.extended_code = -1;
        return code;
    }
    if (!terminal.held) {
        hold_terminal();
    }
    const key_decoding key = next_key();
    if (key.count == 2) {
        terminal.extended_code = key.codes[1];
    }
    return key.codes[0];
}

int64_t console_calendar_time(void) {
    const time_t now = time(nullptr);
    if (now == static_cast<time_t>(-1) || now < 0 ||
        static_cast<int64_t>(now) > static_cast<int64_t>(0x7FFFFFFF)) {
        return -1;
    }
    return static_cast<int64_t>(now);
}

void console_exit(int status) {
    flush_output();
    end_process(status);
}
