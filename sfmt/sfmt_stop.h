// The assertion stop behind the generator's precondition checks. One file per
// platform implements it; the generator itself stays free of platform code.
#ifndef SFMT_STOP_H
#define SFMT_STOP_H

// Writes "\r\nAssertion failed: <condition>, file SFMT, line <line>\r\n" and
// "\r\nAbnormal program termination\r\n" unbuffered to standard error, then
// ends the process with status 3 at once: no exit routines, no flushing.
[[noreturn]] void sfmt_assert_stop(const char *condition, int line);

#endif
