// The assertion stop on POSIX systems: raw writes to file descriptor 2 and
// _exit, so that nothing buffered is flushed and no exit routine runs.
#include "sfmt_stop.h"

#include <unistd.h>

void sfmt_stop_write(const char *bytes, size_t length) {
    while (length > 0) {
        const ssize_t written = write(STDERR_FILENO, bytes, length);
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
