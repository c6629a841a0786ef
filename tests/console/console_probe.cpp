// A program around the console's output and clock, run by the tests with
// its standard output in a pipe, or on a pseudo-terminal: console_probe
// <what>.
#include "SFMT.h"
#include "console.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

int main(int argc, char **argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "time") {
        printf("%lld\n", static_cast<long long>(console_calendar_time()));
        return 0;
    }
    if (what == "print-then-exit") {
        console_print("%s %d\n", "abc", 7);
        console_exit(7);
    }
    if (what == "print-then-vanish") {
        // 600 bytes, then an end that flushes nothing.
        for (int i = 0; i < 6; i++) {
            console_print("%s", std::string(100, static_cast<char>('a' + i)).c_str());
        }
        _exit(0);
    }
    if (what == "long-text") {
        std::string text = "a";
        for (int i = 0; i < 1400; i++) {
            text += "あ";
        }
        console_print("%s", text.c_str());
        console_exit(0);
    }
    if (what == "stop-after-a-key") {
        // The generator's assertion stop while the console holds the
        // terminal in its key-reading mode.
        console_start();
        console_print("waiting\n");
        console_read_key();
        static sfmt_generator unseeded;
        (void)sfmt_generator_next32(&unseeded);
    }
    return 2;
}
