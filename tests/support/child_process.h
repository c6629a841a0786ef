// What the tests need to start the real programs as children on POSIX
// systems: a monotonic clock for their deadlines, the environment they run
// in, and a faked calendar clock.
#ifndef TSUKURU_CHILD_PROCESS_H
#define TSUKURU_CHILD_PROCESS_H

#include <string>
#include <vector>

// Milliseconds of a clock that no faked calendar time moves.
long monotonic_ms();
void sleep_ms(int ms);

// Reads what fd has into text until its other end closes (true) or the
// deadline, a monotonic_ms() value, passes (false).
bool read_to_end(int fd, std::string *text, long deadline);

// This process's environment without its locale settings, plus the
// additions ("NAME=value"), each in place of an entry of the same name;
// LC_ALL=C.UTF-8 unless the additions set LC_ALL. Each name appears once:
// the C library reads the first entry of a name, the dynamic loader the
// last, so an inherited LD_PRELOAD (as under memcheck) must not stand beside
// an added one.
std::vector<std::string> child_environment(const std::vector<std::string> &additions);

// The entries as execve takes them; they point into `entries`.
std::vector<char *> environment_pointers(std::vector<std::string> &entries);

// Whether libfaketime is installed here.
bool faketime_installed();

// The additions that hold a child's calendar clock at `utc` ("YYYY-MM-DD
// hh:mm:ss") through libfaketime, its monotonic clock left alone unless
// monotonic_too: then that one stands still as well, as under a plain
// `faketime 'YYYY-MM-DD hh:mm:ss'`.
std::vector<std::string> faked_clock(const std::string &utc, bool monotonic_too = false);

#endif
