// tsukuru: twenty hours of game time to make something.
//
// Without arguments the program is the game. --help and --version answer on
// standard output and end at once; any other argument is refused. None of
// them touches the terminal: the console is first used by the game itself.
#include "game.h"

#include <SFMT.h>

#include <errno.h>
#include <stdio.h>
#include <string.h>

#ifndef TSUKURU_VERSION
#error "the build gives the program's version as TSUKURU_VERSION"
#endif

namespace {

// Plain ASCII, so that it reads alike in every locale and code page.
constexpr const char HELP[] =
    "Usage: tsukuru [--help | --version]\n"
    "\n"
    "A dice game for the terminal, its texts in Japanese. You have twenty hours\n"
    "of game time to make something; every roll of the dice is an hour of work,\n"
    "and a roll that reaches the difficulty moves your work forward.\n"
    "\n"
    "Keys act at once, without Enter:\n"
    "  z  make: roll the dice (one hour)\n"
    "  x  put in effort: one EX power for one more die, at most three a turn\n"
    "  c  drink coffee: one more EX power (one hour)\n"
    "  Q  quit at once, without the verdict (upper case only)\n"
    "Page Down quits too: a key without a character arrives as two codes, and\n"
    "Page Down's second code is that of Q. Ctrl+C, Esc and q do not quit.\n"
    "Any other key shows the screen again; after a message, any key goes on.\n"
    "The keys come from the terminal itself, never from standard input.\n"
    "\n"
    "Exit status: 0 when the game ends or you quit; 1 when a key cannot be read\n"
    "(no terminal) or the output cannot be written; 2 for a wrong argument.\n"
    "\n"
    "The manual page: man 6 tsukuru\n";

// Writes text to standard output; on failure, one line on standard error and
// status 1, as when the game's own output cannot be written.
int answer(const char *text) {
    if (fputs(text, stdout) >= 0 && fflush(stdout) == 0) {
        return 0;
    }
    fprintf(stderr, "tsukuru: cannot write the output (write standard output: %s)\n",
            strerror(errno != 0 ? errno : EIO));
    return 1;
}

// The argument as it may be shown on a terminal: bytes other than printable
// ASCII as \xHH, so that no argument can steer the user's terminal.
void print_shown(FILE *to, const char *argument) {
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(argument); *c != 0; c++) {
        if (*c >= 0x20 && *c < 0x7F && *c != '\\') {
            fputc(*c, to);
        } else {
            fprintf(to, "\\x%02X", static_cast<unsigned>(*c));
        }
    }
}

int refuse(const char *argument) {
    fputs("tsukuru: unknown argument '", stderr);
    print_shown(stderr, argument);
    fputs("' (try 'tsukuru --help')\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    if (argc <= 1) {
        run_game();
    }
    // Every argument must be known before any is acted on.
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--help") != 0 && strcmp(argv[i], "--version") != 0) {
            return refuse(argv[i]);
        }
    }
    if (strcmp(argv[1], "--help") == 0) {
        return answer(HELP);
    }
    static char version[128];
    snprintf(version, sizeof version, "tsukuru %s\nsfmt library %s\n", TSUKURU_VERSION,
             sfmt_version());
    return answer(version);
}
