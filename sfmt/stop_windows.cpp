// The assertion stop on Windows: one WriteFile on the standard error handle,
// below the C runtime, so the report's CR LF pairs go out as they are (a
// text-mode stream would turn each LF into a second CR LF) and nothing
// buffered is flushed; then _exit, which skips the exit routines.
#include "sfmt_stop.h"

#include <stdlib.h>
#include <string.h>
#include <windows.h>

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
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == INVALID_HANDLE_VALUE || error == nullptr) {
        return; // nowhere to report to: stop anyway
    }
    while (length > 0) {
        DWORD written = 0;
        if (!WriteFile(error, bytes, static_cast<DWORD>(length), &written, nullptr) ||
            written == 0) {
            return;
        }
        bytes += written;
        length -= written;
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
    // TerminateProcess, not _exit alone: ending the process normally lets the
    // C runtime's DLL flush its streams as it detaches (Wine's does).
    TerminateProcess(GetCurrentProcess(), 3);
    _exit(3);
}
