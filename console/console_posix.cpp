// The console on Linux and macOS: console.h on top of the parts that
// posix_console.h lists.
#include "console.h"

#include "SFMT.h"
#include "console_shared.h"
#include "failure.h"
#include "posix_console.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

namespace {

key_queue keys = {};
bool started = false;
bool terminal_taken = false;
terminal_failure failure = {}; // why the terminal could not be taken, for the first read

// A descriptor of 0 to 2 that is closed would be the next one opened, and
// the terminal or a pipe would take the place of standard output. Each is
// opened to /dev/null instead, read-only, so that a write to a closed
// standard output or error still fails as it would have (EBADF).
void open_standard_descriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; fd++) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int opened = open("/dev/null", O_RDONLY);
            if (opened >= 0 && opened != fd) {
                close(opened); // fd was taken meanwhile: nothing left to keep free
            }
        }
    }
}

void start() {
    started = true;
    open_standard_descriptors();
    prepare_output();
    terminal_taken = take_terminal(&failure);
    if (terminal_taken) {
        atexit(give_back_terminal);
        // The generator's assertion stop ends the process without exit
        // routines: it gives the modes back through this hook.
        sfmt_set_stop_hook(give_back_terminal);
        hold_key_mode(); // interrupted from the background, the first wait takes it
    }
}

} // namespace

void console_platform_write_error(const char *bytes, int length) {
    // A standard error whose reader has gone would end the process with
    // SIGPIPE before it could exit with the failure's status: the line is
    // dropped instead. The process ends right after, so the changed action
    // matters to no one else.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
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

void console_platform_give_back() {
    give_back_terminal();
}

void console_start(void) {
    if (!started) {
        start();
    }
}

void console_print(const char *format, ...) {
    prepare_output();
    va_list arguments;
    va_start(arguments, format);
    int length = 0;
    const char *text = console_format(&length, format, arguments);
    va_end(arguments);
    print_text(text, length);
}

int console_read_key(void) {
    int code = 0;
    if (key_queue_take(&keys, &code)) {
        return code;
    }
    console_start();
    if (!terminal_taken) {
        console_fail(FAILURE_READ_KEY, failure.cause, failure.call, strerror(failure.error));
    }
    const key_decoding key = next_key();
    key_queue_put(&keys, key.codes, key.count, 0);
    key_queue_take(&keys, &code);
    return code;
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
    give_back_terminal();
    exit(status);
}
