// A console for tests: keys come from a script, output goes to a string.
// It replaces the platform console at link time.
#ifndef TSUKURU_SCRIPTED_CONSOLE_H
#define TSUKURU_SCRIPTED_CONSOLE_H

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Thrown when the program reads more keys than the script holds, so that a
// test cannot hang in a loop that waits for input.
struct keys_exhausted : std::runtime_error {
    keys_exhausted() : std::runtime_error("the program read more keys than the script holds") {}
};

// Thrown by console_exit, carrying the status.
struct console_exited {
    int status;
};

// Starts a new script: the keys to return, in order; clears the output.
void script_keys(const std::vector<int> &keys);

// Everything written since the script started.
const std::string &console_output();

// Keys read since the script started.
int keys_read();

// What console_calendar_time returns.
void script_calendar_time(int64_t seconds);

// Runs `program` over the script until it calls console_exit: the status it
// gave, or -1 if the program returns instead.
int exit_status_of(void (*program)());

#endif
