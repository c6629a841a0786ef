// The console on Linux and macOS: keys from the controlling terminal
// (/dev/tty, so that redirected input never feeds the game), texts to
// standard output in the locale's character set.
#include "console.h"

#include "cp932.h"
#include "key_decoder.h"

#include <atomic>
#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

const char TERMINAL_PATH[] = "/dev/tty";

// How long the rest of an escape sequence may take to arrive; a terminal
// sends a whole sequence at once, a person does not type that fast.
constexpr int SEQUENCE_WAIT_MS = 50;

constexpr int OUTPUT_BUFFER_SIZE = 512;
// Far above the longest text with its numbers; a longer one would be cut
// after its last whole character, never in the middle of one.
constexpr int FORMAT_BUFFER_SIZE = 4096;
constexpr int MESSAGE_BUFFER_SIZE = 256;
// Room for a burst of keys typed ahead, many sequences long.
constexpr int PENDING_SIZE = 256;

// Signals that end the process while it may be waiting in the key-reading
// mode; each one restores the terminal first.
constexpr int ENDING_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

struct terminal_record {
    int fd;                               // /dev/tty, opened at the first read; -1 before
    struct termios saved_modes;           // the modes in force before the current read
    volatile sig_atomic_t modes_switched; // saved_modes are to be restored
    bool signals_ready;                   // the ending signals are handled
    unsigned char pending[PENDING_SIZE];  // bytes read ahead of the key in hand, in order
    int pending_length;
    int extended_code; // the second code of the last key, or -1
};

terminal_record terminal = {-1, {}, 0, false, {}, 0, -1};

struct output_record {
    bool ready;
    bool cp932;
    char stdout_buffer[OUTPUT_BUFFER_SIZE];
    char formatted[FORMAT_BUFFER_SIZE];
    char converted[FORMAT_BUFFER_SIZE];
};

output_record output = {};

// --- Output -------------------------------------------------------------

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
    if (isatty(STDOUT_FILENO)) {
        setvbuf(stdout, nullptr, _IONBF, 0);
    } else {
        setvbuf(stdout, output.stdout_buffer, _IOFBF, OUTPUT_BUFFER_SIZE);
    }
    output.cp932 = locale_is_cp932();
}

// The length of text[0..length) without a UTF-8 character cut off at its end.
int whole_characters(const char *text, int length) {
    int start = length;
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80 &&
           length - start < 3) {
        start--;
    }
    if (start == 0) {
        return length;
    }
    const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    const int size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length - (start - 1) < size ? start - 1 : length;
}

// --- Key read -------------------------------------------------------------

// A read that cannot go on: the terminal gets its modes back and the player
// one line naming the cause.
[[noreturn]] void fail_read(const char *cause, const char *call, int error) {
    if (terminal.modes_switched) {
        tcsetattr(terminal.fd, TCSANOW, &terminal.saved_modes);
        terminal.modes_switched = 0;
    }
    static char message[MESSAGE_BUFFER_SIZE];
    int length = 0;
    if (error != 0) {
        length = snprintf(message, sizeof message, "tsukuru: cannot read a key: %s (%s: %s)\n",
                          cause, call, strerror(error));
    } else {
        length =
            snprintf(message, sizeof message, "tsukuru: cannot read a key: %s (%s)\n", cause, call);
    }
    if (length > static_cast<int>(sizeof message) - 1) {
        length = static_cast<int>(sizeof message) - 1;
    }
    fflush(stdout);
    ssize_t ignored = write(STDERR_FILENO, message, static_cast<size_t>(length));
    (void)ignored;
    console_exit(1);
}

// Async-signal-safe: tcsetattr, sigaction and raise only.
void end_by_signal(int signal_number) {
    if (terminal.modes_switched) {
        tcsetattr(terminal.fd, TCSANOW, &terminal.saved_modes);
    }
    struct sigaction default_action = {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    raise(signal_number); // delivered once the handler returns and unblocks it
}

// A signal that the parent chose to ignore stays ignored.
void handle_ending_signals() {
    if (terminal.signals_ready) {
        return;
    }
    terminal.signals_ready = true;
    for (int signal_number : ENDING_SIGNALS) {
        struct sigaction current = {};
        if (sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction handler = {};
        handler.sa_handler = end_by_signal;
        sigemptyset(&handler.sa_mask);
        for (int other : ENDING_SIGNALS) {
            sigaddset(&handler.sa_mask, other);
        }
        sigaction(signal_number, &handler, nullptr);
    }
}

void open_terminal() {
    if (terminal.fd >= 0) {
        return;
    }
    int fd = -1;
    do {
        fd = open(TERMINAL_PATH, O_RDWR | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        fail_read("no controlling terminal", TERMINAL_PATH, errno);
    }
    terminal.fd = fd;
}

// The key-reading mode: no echo, no line editing, no signal, flow-control
// or literal-next keys, Enter as 13. Output processing stays as it was.
// TCSANOW, because TCSAFLUSH would throw away keys typed ahead.
void enter_key_mode() {
    struct termios modes = {};
    if (tcgetattr(terminal.fd, &modes) != 0) {
        fail_read("the terminal cannot be set up", "tcgetattr /dev/tty", errno);
    }
    terminal.saved_modes = modes;
    std::atomic_signal_fence(std::memory_order_seq_cst); // saved before the handler may use them
    terminal.modes_switched = 1;
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    int result = 0;
    do {
        result = tcsetattr(terminal.fd, TCSANOW, &modes);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        fail_read("the terminal cannot be set up", "tcsetattr /dev/tty", errno);
    }
}

void leave_key_mode() {
    while (tcsetattr(terminal.fd, TCSANOW, &terminal.saved_modes) != 0 && errno == EINTR) {
    }
    terminal.modes_switched = 0;
}

// Appends what the terminal has to the pending bytes, waiting for at least
// one byte. Returns false only at a hang-up or end of input when told to
// tolerate it (bytes already pending are then decoded as they are).
bool read_terminal(bool tolerate_end) {
    for (;;) {
        const ssize_t count =
            read(terminal.fd, terminal.pending + terminal.pending_length,
                 sizeof terminal.pending - static_cast<size_t>(terminal.pending_length));
        if (count > 0) {
            terminal.pending_length += static_cast<int>(count);
            return true;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (tolerate_end) {
            return false;
        }
        if (count == 0) {
            fail_read("end of input", "read /dev/tty", 0);
        }
        if (errno == EIO) {
            fail_read("the terminal hung up", "read /dev/tty", errno);
        }
        fail_read("the terminal cannot be read", "read /dev/tty", errno);
    }
}

// Whether more bytes arrive within the sequence wait.
bool more_arrives() {
    struct timespec start = {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    int remaining = SEQUENCE_WAIT_MS;
    for (;;) {
        struct pollfd ready = {terminal.fd, POLLIN, 0};
        const int result = poll(&ready, 1, remaining);
        if (result > 0) {
            return read_terminal(true);
        }
        if (result == 0 || errno != EINTR) {
            return false;
        }
        struct timespec now = {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long elapsed =
            (now.tv_sec - start.tv_sec) * 1000L + (now.tv_nsec - start.tv_nsec) / 1000000L;
        if (elapsed >= SEQUENCE_WAIT_MS || elapsed < 0) {
            return false;
        }
        remaining = SEQUENCE_WAIT_MS - static_cast<int>(elapsed);
    }
}

bool pending_full() {
    return terminal.pending_length == static_cast<int>(sizeof terminal.pending);
}

int take_key(const key_decoding &key) {
    terminal.pending_length -= key.consumed;
    memmove(terminal.pending, terminal.pending + key.consumed,
            static_cast<size_t>(terminal.pending_length));
    if (key.count == 2) {
        terminal.extended_code = key.codes[1];
    }
    return key.codes[0];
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
    if (length >= FORMAT_BUFFER_SIZE) {
        length = whole_characters(output.formatted, FORMAT_BUFFER_SIZE - 1);
    }
    if (output.cp932) {
        const int converted =
            cp932_from_utf8(output.formatted, length, output.converted, FORMAT_BUFFER_SIZE);
        fwrite(output.converted, 1, static_cast<size_t>(converted), stdout);
    } else {
        fwrite(output.formatted, 1, static_cast<size_t>(length), stdout);
    }
}

int console_read_key(void) {
    if (terminal.extended_code >= 0) {
        const int code = terminal.extended_code;
        terminal.extended_code = -1;
        return code;
    }
    // Keys typed ahead are decoded without touching the terminal; only a
    // key that needs waiting for switches the modes.
    if (terminal.pending_length > 0) {
        const key_decoding key = key_decode(terminal.pending, terminal.pending_length, true);
        if (key.consumed > 0) {
            return take_key(key);
        }
    }
    open_terminal();
    handle_ending_signals();
    enter_key_mode();
    if (terminal.pending_length == 0) {
        read_terminal(false);
    }
    key_decoding key = key_decode(terminal.pending, terminal.pending_length, !pending_full());
    while (key.consumed == 0) {
        const bool more = !pending_full() && more_arrives();
        key = key_decode(terminal.pending, terminal.pending_length, more && !pending_full());
    }
    leave_key_mode();
    return take_key(key);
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
    fflush(stdout);
    exit(status);
}
