// Standard output on POSIX systems: the texts in the locale's character set,
// line feeds as they are (a terminal shows each one as CR LF); written as
// they come to a terminal, block-buffered to a file or pipe.
#include "posix_console.h"

#include "console.h"
#include "console_shared.h"
#include "cp932.h"
#include "failure.h"

#include <errno.h>
#include <poll.h>
#include <string.h>
#include <unistd.h>

namespace {

struct output_record {
    bool ready;
    bool to_terminal; // else to a file or pipe, block-buffered
    bool cp932;
    char converted[CONSOLE_TEXT_MAX]; // code page 932 never takes more bytes than UTF-8
};

output_record output = {};

} // namespace

void prepare_output() {
    if (output.ready) {
        return;
    }
    output.ready = true;
    output.to_terminal = isatty(STDOUT_FILENO);
    output.cp932 = locale_is_cp932();
}

bool output_is_cp932() {
    return output.cp932;
}

void console_platform_write_output(const char *bytes, int length) {
    while (length > 0) {
        const ssize_t written = write(STDOUT_FILENO, bytes, static_cast<size_t>(length));
        const int error = errno;
        // A signal that cut the write short leaves only a partial count to
        // tell of it: the noted ones are taken after every write, or a stop
        // would wait until the output is unblocked.
        take_signals();
        errno = error;
        if (written > 0) {
            bytes += written;
            length -= static_cast<int>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Standard output was left non-blocking: wait until it takes more.
            wait_until_ready(STDOUT_FILENO, POLLOUT, -1);
            continue;
        }
        console_fail(FAILURE_WRITE_OUTPUT, nullptr, "write standard output",
                     strerror(written < 0 ? errno : EIO));
    }
}

void print_text(const char *text, int length) {
    if (output.cp932) {
        length = cp932_from_utf8(text, length, output.converted, CONSOLE_TEXT_MAX);
        text = output.converted;
    }
    if (output.to_terminal) {
        console_platform_write_output(text, length);
    } else {
        output_block_add(text, length);
    }
}

void flush_output() {
    output_block_flush();
}
