// The failure report of failure.h: formats the one line and writes it.
#include "failure.h"

#include <stdio.h>

// Builds the line with one snprintf, in which absent optional parts become empty strings, then
// restores the ending of a cut line.
int failure_message(char *out, int capacity, const char *what, const char *cause, const char *call,
                    const char *detail) {
    const bool has_detail = detail != nullptr && detail[0] != '\0';
    int length = snprintf(out, static_cast<size_t>(capacity), "tsukuru: cannot %s%s%s (%s%s%s)\n",
                          what, cause != nullptr ? ": " : "", cause != nullptr ? cause : "", call,
                          has_detail ? ": " : "", has_detail ? detail : "");
    if (length < 0) {
        length = 0;
    }
    // snprintf returns the uncut length: a 300-byte line at capacity 256 gives 300, lowered here
    // to 255, and the line feed then lands at index 254.
    if (length > capacity - 1) {
        length = capacity - 1;
    }
    out[length - 1 < 0 ? 0 : length - 1] = '\n';
    out[length] = '\0';
    return length;
}
