// The assertion stop behind the generator's precondition checks. The report
// is made in stop.cpp; one file per platform writes it and ends the process,
// so the generator itself stays free of platform code.
#ifndef SFMT_STOP_H
#define SFMT_STOP_H

#include <stddef.h>

// Writes "\r\nAssertion failed: <condition>, file SFMT, line <line>\r\n" and
// "\r\nAbnormal program termination\r\n" unbuffered to standard error, then
// ends the process with status 3 at once: no exit routines, no flushing.
[[noreturn]] void sfmt_assert_stop(const char *condition, int line);

// The platform's part (stop_posix.cpp, stop_windows.cpp).

// Writes the bytes to standard error as they are, below any buffering or
// line-end translation; gives up quietly if there is nowhere to write.
void sfmt_stop_write(const char *bytes, size_t length);

// Ends the process with the status, without exit routines or flushing.
[[noreturn]] void sfmt_stop_end(int status);

#endif
