// The terminal on POSIX systems: /dev/tty (so that redirected input never
// feeds the game), its saved modes and the key-reading mode.
//
// A terminal's line discipline acts on keys when they arrive, not when they
// are read: it echoes them, edits the line with them and turns Ctrl+C into a
// signal as they come in. So the key-reading mode is entered once and held
// until the process ends; every way out gives the terminal its saved modes
// back first: console_exit and a failure of the console (give_back_terminal),
// a signal that ends the process (leave_key_mode, from its handler), and a
// suspension (suspend_terminal), after which the mode is taken again.
#include "posix_console.h"

#include "console_shared.h"
#include "failure.h"

#include <atomic>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

namespace {

const char TERMINAL_PATH[] = "/dev/tty";

struct terminal_record {
    int fd = -1;                        // /dev/tty
    bool held = false;                  // the game holds the terminal in the key-reading mode
    bool owns_modes = false;            // the modes found are not another game's key-reading mode
    struct termios saved = {};          // the modes found, to restore at every way out
    struct termios key = {};            // the key-reading mode
    volatile sig_atomic_t switched = 0; // the terminal is in the key-reading mode now
    key_charset charset = key_charset::utf8;
};

terminal_record terminal;

// No echo, no line editing, no signal, flow-control or literal-next keys,
// Enter as 13. Output processing stays as it was.
struct termios key_reading_modes(struct termios modes) {
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

// Whether modes are already the key-reading mode, as another game on the
// same terminal leaves them while it plays.
bool is_key_reading_mode(const struct termios &modes) {
    const struct termios key = key_reading_modes(modes);
    return key.c_lflag == modes.c_lflag && key.c_iflag == modes.c_iflag &&
           key.c_cc[VMIN] == modes.c_cc[VMIN] && key.c_cc[VTIME] == modes.c_cc[VTIME];
}

// Enters the key-reading mode; TCSANOW, because TCSAFLUSH would throw away
// keys typed ahead. Returns false when a signal interrupted the change (from
// the background it is SIGTTOU, which the next wait takes).
bool enter_key_mode() {
    terminal.switched = 1; // before the change, so that a signal handler restores
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (tcsetattr(terminal.fd, TCSANOW, &terminal.key) == 0) {
        return true;
    }
    const int error = errno;
    terminal.switched = 0;
    if (error != EINTR) {
        console_fail(FAILURE_READ_KEY, "the terminal cannot be set up", "tcsetattr /dev/tty",
                     strerror(error));
    }
    return false;
}

} // namespace

bool take_terminal(terminal_failure *failure) {
    int fd = -1;
    do {
        fd = open(TERMINAL_PATH, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        *failure = {"no controlling terminal", TERMINAL_PATH, errno};
        return false;
    }
    terminal.fd = fd;
    if (tcgetattr(fd, &terminal.saved) != 0) {
        *failure = {"the terminal cannot be set up", "tcgetattr /dev/tty", errno};
        return false;
    }
    terminal.key = key_reading_modes(terminal.saved);
    // Found in the key-reading mode, the modes are another game's (or were
    // left so): restoring them would leave the shell without its own modes
    // once that game has given them back, so this game leaves the modes
    // alone altogether and plays in the mode it found.
    terminal.owns_modes = !is_key_reading_mode(terminal.saved);
    terminal.charset = output_is_cp932() ? key_charset::cp932 : key_charset::utf8;
    if (!handle_signals()) {
        *failure = {"the terminal cannot be set up", "pipe", errno};
        return false;
    }
    terminal.held = true;
    return true;
}

int terminal_fd() {
    return terminal.fd;
}

key_charset terminal_charset() {
    return terminal.charset;
}

bool hold_key_mode() {
    return !terminal.held || !terminal.owns_modes || terminal.switched || enter_key_mode();
}

bool in_foreground() {
    return tcgetpgrp(terminal.fd) == getpgrp();
}

void resume_key_mode() {
    if (terminal.switched && in_foreground()) {
        enter_key_mode();
    }
}

void suspend_terminal() {
    if (!terminal.switched) {
        return;
    }
    if (in_foreground()) {
        take_typed_ahead();
    }
    sigset_t ttou;
    sigset_t before;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU); // blocked, the change is allowed from the background too
    sigprocmask(SIG_BLOCK, &ttou, &before);
    leave_key_mode();
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void resume_terminal() {
    if (terminal.held && terminal.owns_modes && in_foreground()) {
        enter_key_mode();
    }
}

// Keys typed ahead are the game's, never the shell's: what is still in the
// terminal is dropped, not left for the next reader.
void leave_key_mode() {
    if (terminal.switched) {
        tcflush(terminal.fd, TCIFLUSH);
        tcsetattr(terminal.fd, TCSANOW, &terminal.saved);
        terminal.switched = 0;
    }
}

void give_back_terminal() {
    terminal.held = false;
    leave_key_mode();
}
