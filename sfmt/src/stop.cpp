// The assertion stop's report, the same bytes on every platform.
#include "sfmt_stop.h"

#include "SFMT.h"

#include <atomic>
#include <string.h>

namespace {

constexpr int STOP_STATUS = 3;

// Constant-initialized, so that it is set before any constructor runs.
std::atomic<void (*)(void)> stop_hook{nullptr};

// Appends text to the report, dropping what does not fit.
void append(char *report, size_t &length, size_t capacity, const char *text) {
    const size_t n = strlen(text);
    const size_t room = capacity - length;
    const size_t take = n < room ? n : room;
    memcpy(report + length, text, take);
    length += take;
}

} // namespace

void sfmt_set_stop_hook(void (*hook)(void)) {
    stop_hook.store(hook);
}

void sfmt_assert_stop(const char *condition, int line) {
    // Taken out before the call, so that a stop inside the hook goes on
    // without it.
    if (void (*hook)(void) = stop_hook.exchange(nullptr)) {
        hook();
    }

    // The line in decimal, built by hand: nothing here may allocate or
    // depend on a locale.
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
    sfmt_stop_write(report, length);
    sfmt_stop_end(STOP_STATUS);
}
