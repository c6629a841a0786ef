// Signals on POSIX systems. A signal whose default action ends the process
// gives the terminal its modes back first and then ends the process by that
// very signal. A stop (SIGTSTP, SIGTTIN, SIGTTOU) and a continue are only
// noted by their handlers, which also wake the console's one wait through a
// pipe; take_signals, called by that wait and after every write, acts on
// them outside the handlers, where the keys typed ahead can be taken out of
// the terminal before the process stops.
#include "posix_console.h"

#include "console_shared.h"
#include "failure.h"

#include <atomic>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

namespace {

// Signals whose default action ends the process. A parent may have set one
// to be ignored, or a tool (a sanitizer) may handle it; such a signal is
// left as it is.
constexpr int ENDING_SIGNALS[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS, SIGFPE,  SIGSEGV,   SIGUSR1,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGSYS, SIGPROF, SIGVTALRM,
#if defined(__linux__)
    SIGSTKFLT, SIGPOLL, SIGPWR,
#endif
#if defined(SIGEMT)
    SIGEMT,
#endif
};
constexpr int STOP_SIGNALS[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// Noted by the handlers, acted on by take_signals.
volatile sig_atomic_t stop_noted = 0; // the stop signal, or 0
volatile sig_atomic_t continue_noted = 0;

int wake[2] = {-1, -1}; // the handlers write to wake[1], so that a wait wakes

void end_by_signal(int signal_number) {
    leave_key_mode();
    struct sigaction default_action = {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    raise(signal_number); // delivered once the handler returns and unblocks it
}

void wake_the_wait() {
    const int saved_errno = errno;
    const char byte = 0;
    const ssize_t ignored = write(wake[1], &byte, 1);
    (void)ignored;
    errno = saved_errno;
}

void note_stop(int signal_number) {
    stop_noted = signal_number;
    wake_the_wait();
}

void note_continue(int) {
    continue_noted = 1;
    wake_the_wait();
}

// Installs handler for signal_number unless another handler has it, or the
// signal is ignored and that is to stay so. No SA_RESTART: a wait or a write
// that a stop interrupts returns, so that the stop is taken at once.
void handle_signal(int signal_number, void (*handler)(int), bool even_if_ignored = false) {
    struct sigaction current = {};
    if (sigaction(signal_number, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
        (current.sa_handler != SIG_DFL && !(even_if_ignored && current.sa_handler == SIG_IGN))) {
        return;
    }
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    if (handler == end_by_signal) {
        // Restoring from the background must not stop the process halfway.
        for (int other : ENDING_SIGNALS) {
            sigaddset(&action.sa_mask, other);
        }
        for (int stop : STOP_SIGNALS) {
            sigaddset(&action.sa_mask, stop);
        }
    }
    sigaction(signal_number, &action, nullptr);
}

// Stops the process as the stop signal's default action would. In an
// orphaned process group (one that no shell watches, such as a program's
// own pseudo-terminal session) that default does nothing, and SIGSTOP
// stands in for it.
void stop_process(int signal_number) {
    struct sigaction default_action = {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    struct sigaction ours = {};
    continue_noted = 0;
    sigaction(signal_number, &default_action, &ours);
    raise(signal_number);
    if (!continue_noted) {
        raise(SIGSTOP);
    }
    sigaction(signal_number, &ours, nullptr);
}

long now_ms() {
    struct timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

} // namespace

bool handle_signals() {
    if (pipe(wake) != 0) {
        return false;
    }
    for (int fd : wake) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    std::atomic_signal_fence(std::memory_order_seq_cst); // all set before a handler may run
    for (int signal_number : ENDING_SIGNALS) {
        handle_signal(signal_number, end_by_signal);
    }
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; signal_number++) {
        handle_signal(signal_number, end_by_signal);
    }
#endif
    for (int signal_number : STOP_SIGNALS) {
        handle_signal(signal_number, note_stop);
    }
    // A continue always continues; ignored, it would only go unseen.
    handle_signal(SIGCONT, note_continue, true);
    return true;
}

void take_signals() {
    if (wake[0] < 0) {
        return;
    }
    char drained[16];
    while (read(wake[0], drained, sizeof drained) > 0) {
    }
    if (continue_noted) {
        continue_noted = 0;
        resume_key_mode();
    }
    const int signal_number = stop_noted;
    if (signal_number != 0) {
        // A continue discards the stops that came before it, and so does
        // this.
        stop_noted = 0;
        suspend_terminal();
        stop_process(signal_number);
        continue_noted = 0;
        stop_noted = 0;
        resume_terminal();
    }
}

bool wait_until_ready(int fd, short events, int timeout_ms) {
    const long deadline = now_ms() + timeout_ms;
    const bool for_keys = fd == terminal_fd();
    for (;;) {
        take_signals();
        if (for_keys && !hold_key_mode()) {
            continue;
        }
        int left = -1;
        if (timeout_ms >= 0) {
            const long remaining = deadline - now_ms();
            if (remaining <= 0) {
                return false;
            }
            left = static_cast<int>(remaining);
        }
        // poll, not select: the descriptors may lie beyond FD_SETSIZE when
        // the game starts with many open.
        struct pollfd ready[2] = {{fd, events, 0}, {wake[0], POLLIN, 0}};
        const int result = poll(ready, 2, left);
        if (result < 0 && errno != EINTR) {
            if (for_keys) {
                console_fail(FAILURE_READ_KEY, "the terminal cannot be read", "poll /dev/tty",
                             strerror(errno));
            }
            console_fail(FAILURE_WRITE_OUTPUT, nullptr, "poll standard output", strerror(errno));
        }
        // An error or a hang-up of fd counts as ready: the read or write that
        // follows tells which.
        if (result > 0 && ready[0].revents != 0) {
            return true;
        }
    }
}
