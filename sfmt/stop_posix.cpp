// The assertion stop on POSIX systems: raw writes to file descriptor 2 and
// _exit, so that nothing buffered is flushed and no exit routine runs.
#include "sfmt_stop.h"

#include <string.h>
#include <unistd.h>

namespace {

// Appends text to the report, dropping what does not fit.
void append(char *report, size_t &length, size_t capacity, const char *text) {
    const size_t n = strlen(text);
    const size_t room = capacity - length;
    const size_t take = n < room ? n : room;
    memcpy(report + length, text, take);
    length += take;
}

void write_all(const char *bytes, size_t length) {
    while (length > 0) {
        const ssize_t written = write(STDERR_FILENO, bytes, length);
        if (written <= 0) {
            return; // nowhere to report to: stop anyway
        }
        bytes += written;
        length -= static_cast<size_t>(written);
    }
}

} // namespace

void sfmt_assert_stop(const char *condition, int line) {
    char number[16];
    char *digit = number + sizeof number;
    *--digit = '\0';
    unsigned value = line > 0 ? static_cast<unsigned>(line) : 0U;
    do {
        *--digit = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);

    char report[256];
    size_t length = 0;
    append(report, length, sizeof report, "\r\nAssertion failed: ");
    append(report, length, sizeof report, condition);
    append(report, length, sizeof report, ", file SFMT, line ");
    append(report, length, sizeof report, digit);
    append(report, length, sizeof report, "\r\n\r\nAbnormal program termination\r\n");
    write_all(report, length);
    _exit(3);
}
