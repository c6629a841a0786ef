// The scripted console of the tests (scripted_console.h), linked in place of
// the platform console.
#include "scripted_console.h"

#include "console.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

// Holds one script for the whole test program: keys are handed out by index and printed text
// gathers in a string. A run that is out of keys or exits leaves by an exception thrown up through
// the code under test. Call script_keys before each run, or the position and output carry over; it
// leaves the calendar time as it was.
struct {
    std::vector<int> keys;
    size_t next_key = 0;
    std::string output;
    int64_t calendar_time = 0;
} script;

} // namespace

void script_keys(const std::vector<int> &keys) {
    script.keys = keys;
    script.next_key = 0;
    script.output.clear();
}

const std::string &console_output() {
    return script.output;
}

int keys_read() {
    return static_cast<int>(script.next_key);
}

void script_calendar_time(int64_t seconds) {
    script.calendar_time = seconds;
}

void console_start(void) {}

void console_print(const char *format, ...) {
    va_list args;
    va_start(args, format);
    char text[1024];
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (length > 0) {
        // vsnprintf returns the uncut length: for 2000 bytes, only the 1023 that fit are appended.
        script.output.append(text, std::min(static_cast<size_t>(length), sizeof text - 1));
    }
}

int console_read_key(void) {
    if (script.next_key >= script.keys.size()) {
        throw keys_exhausted();
    }
    return script.keys[script.next_key++];
}

int64_t console_calendar_time(void) {
    return script.calendar_time;
}

void console_exit(int status) {
    throw console_exited{status};
}

int exit_status_of(void (*program)()) {
    try {
        program();
    } catch (const console_exited &exited) {
        return exited.status;
    }
    return -1;
}
