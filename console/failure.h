// The one line on standard error with which the console reports a failure
// that ends the game, worded alike on every platform:
//
//   tsukuru: cannot <what>: <cause> (<call>: <detail>)
//
// such as "tsukuru: cannot read a key: no controlling terminal (/dev/tty: No
// such device or address)". ": <cause>" is left out when cause is null, and
// ": <detail>" when detail is null or empty.
#ifndef TSUKURU_FAILURE_H
#define TSUKURU_FAILURE_H

// The wording of the two failures.
constexpr const char FAILURE_READ_KEY[] = "read a key";
constexpr const char FAILURE_WRITE_OUTPUT[] = "write the output";

// Writes the line, line feed included, into out (capacity >= 2) and returns
// its length; a line too long for out is cut and still ends in a line feed.
int failure_message(char *out, int capacity, const char *what, const char *cause, const char *call,
                    const char *detail);

#endif
