// Starting the real programs as children on POSIX systems (child_process.h).
#include "child_process.h"

#include <errno.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this variable.
extern char **environ;

namespace {

// The "=" keeps LANG from matching longer names, while "LC_" has none so that it covers LC_ALL,
// LC_CTYPE and the other categories.
bool is_locale_variable(const char *entry) {
    return strncmp(entry, "LANG=", 5) == 0 || strncmp(entry, "LANGUAGE=", 9) == 0 ||
           strncmp(entry, "LC_", 3) == 0 || strncmp(entry, "LOCPATH=", 8) == 0;
}

} // namespace

// Only differences between two results mean anything, and setting the wall clock does not disturb
// them.
long monotonic_ms() {
    struct timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// Split because tv_nsec must stay below one second: 1500 ms becomes 1 s and 500000000 ns.
void sleep_ms(int ms) {
    struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
}

// The deadline is a point on the monotonic_ms() scale, not a duration. What is left is worked out
// anew on each turn, so neither signals nor a slow trickle of output extends the wait. On false,
// text keeps what had arrived by then.
bool read_to_end(int fd, std::string *text, long deadline) {
    for (;;) {
        const long left = deadline - monotonic_ms();
        if (left <= 0) {
            return false;
        }
        struct pollfd ready = {fd, POLLIN, 0};
        const int result = poll(&ready, 1, static_cast<int>(left));
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result <= 0) {
            return false;
        }
        char buffer[4096];
        // A hangup also wakes poll, and read then returns 0, which is how the end is noticed.
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return true;
        }
        text->append(buffer, static_cast<size_t>(count));
    }
}

// Additions win over inherited entries of the same name. Only an added LC_ALL holds back the
// default locale; an added LANG still gets LC_ALL=C.UTF-8 beside it, which overrides it.
std::vector<std::string> child_environment(const std::vector<std::string> &additions) {
    std::vector<std::string> entries;
    bool locale_given = false;
    for (const std::string &entry : additions) {
        locale_given = locale_given || entry.rfind("LC_ALL=", 0) == 0;
    }
    for (char **entry = environ; *entry != nullptr; entry++) {
        const std::string text = *entry;
        // The name keeps its "=", so an added "TZ=UTC" replaces TZ but not TZDIR.
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = is_locale_variable(*entry);
        for (const std::string &addition : additions) {
            replaced = replaced || addition.rfind(name, 0) == 0;
        }
        if (!replaced) {
            entries.push_back(text);
        }
    }
    if (!locale_given) {
        entries.push_back("LC_ALL=C.UTF-8");
    }
    entries.insert(entries.end(), additions.begin(), additions.end());
    return entries;
}

// The pointers lead into the strings of entries, which must outlive them and stay unchanged; the
// closing null ends the list as the exec calls expect.
std::vector<char *> environment_pointers(std::vector<std::string> &entries) {
    std::vector<char *> pointers;
    for (std::string &entry : entries) {
        pointers.push_back(&entry[0]);
    }
    pointers.push_back(nullptr);
    return pointers;
}

bool faketime_installed() {
    const std::string library = FAKETIME_LIBRARY;
    return !library.empty() && access(library.c_str(), R_OK) == 0;
}

std::vector<std::string> faked_clock(const std::string &utc, bool monotonic_too) {
    // An added ASAN_OPTIONS replaces the inherited one in child_environment(), so the present
    // options are carried over here.
    const char *asan_options = getenv("ASAN_OPTIONS");
    std::vector<std::string> environment = {
        std::string("LD_PRELOAD=") + FAKETIME_LIBRARY,
        "FAKETIME=" + utc,
        "TZ=UTC",
        // libfaketime comes before the sanitizer runtime.
        std::string("ASAN_OPTIONS=") + (asan_options ? asan_options : "") +
            ":verify_asan_link_order=0",
    };
    if (!monotonic_too) {
        environment.push_back("DONT_FAKE_MONOTONIC=1");
        environment.push_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
    }
    return environment;
}
