// The assertion stop on POSIX systems: raw writes to file descriptor 2 and
// _exit, so that nothing buffered is flushed and no exit routine runs.
#include "sfmt_stop.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

void sfmt_stop_write(const char *bytes, size_t length) {
    // A standard error whose reader has gone would end the process with
    // SIGPIPE before it could exit with the stop's status: the report is
    // dropped instead. The process ends right after, so the changed action
    // matters to no one else.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    while (length > 0) {
        const ssize_t written = write(STDERR_FILENO, bytes, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return; // nowhere to report to: stop anyway
        }
        bytes += written;
        length -= static_cast<size_t>(written);
    }
}

void sfmt_stop_end(int status) {
    _exit(status);
}
