// Signals on POSIX systems. A signal whose default action ends the process
// gives the terminal its modes back first and then ends the process by that
// very signal. A stop (SIGTSTP, SIGTTIN, SIGTTOU) and a continue are only
// noted by their handlers, which also wake the console's one wait through a
// pipe; take_signals, called by that wait and after every write, acts on
// them outside the handlers, where the keys typed ahead can be taken out of
// the terminal before the process stops.
//
// A stop and a continue keep the order in which they came, as they would
// for a process without handlers: a continue cancels a stop that is noted
// but not yet taken, and a continue that comes while the stop is being
// taken keeps the process from stopping (see take_stop).
#include "posix_console.h"

#include "console_shared.h"
#include "failure.h"

#include <atomic>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#if defined(__APPLE__) || defined(TSUKURU_WAIT_WITH_SELECT)
#define TSUKURU_WAIT_WITH_SELECT 1
#include <sys/select.h>
#endif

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
volatile sig_atomic_t continues = 0;  // continues seen by the handler, counted on
sig_atomic_t continues_taken = 0;     // the count take_signals has acted on

int wake[2] = {-1, -1}; // the handlers write to wake[1], so that a wait wakes

// The process, found once: getpid is a system call, and none may stand
// between the last look at the continues and the stop.
pid_t own_process = 0;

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
    continues = continues + 1;
    stop_noted = 0; // a stop not yet taken is cancelled, as by the system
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
    }
    // The stop and continue handlers never run inside one another, so they
    // note the signals in the order they came.
    for (int stop : STOP_SIGNALS) {
        sigaddset(&action.sa_mask, stop);
    }
    sigaddset(&action.sa_mask, SIGCONT);
    sigaction(signal_number, &action, nullptr);
}

void set_action(int signal_number, void (*handler)(int), struct sigaction *old = nullptr) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, old);
}

// Takes a noted stop: the terminal gets its modes back (suspend_terminal),
// the process stops as the stop signal's default action would, and once
// continued takes the key-reading mode again (resume_terminal).
//
// The stop signals stay blocked meanwhile, and the stop is raised while
// they are: a continue that comes after the raise discards the pending
// stop, as the system does, and one that came before it is seen in the
// count, which also leaves the process running. One moment is left open, as
// for any process that raises a stop itself: a continue that arrives while
// the system is taking the raise (microseconds) is discarded by it unseen.
// In an orphaned process group (one that no shell watches, such as a
// program's own pseudo-terminal session) the default action of the stop
// signals does nothing, and SIGSTOP stands in for it.
void take_stop() {
    sigset_t stops;
    sigset_t before;
    sigemptyset(&stops);
    for (int stop : STOP_SIGNALS) {
        sigaddset(&stops, stop); // SIGTTOU too: the modes may change from the background
    }
    sigprocmask(SIG_BLOCK, &stops, &before);
    const sig_atomic_t continues_before = continues;
    const int signal_number = stop_noted;
    stop_noted = 0;
    if (signal_number == 0) {
        sigprocmask(SIG_SETMASK, &before, nullptr);
        return; // a continue came first
    }
    suspend_terminal();
    struct sigaction ours = {};
    set_action(signal_number, SIG_DFL, &ours);
    // kill, not raise: raise blocks every signal around its call, and a
    // continue held back there would be discarded by the stop unseen.
    kill(own_process, signal_number); // pending until the mask is restored
    if (continues != continues_before) {
        set_action(signal_number, SIG_IGN); // discards the pending stop
    }
    sigprocmask(SIG_SETMASK, &before, nullptr); // the stop takes effect here
    if (continues == continues_before) {
        // Neither stopped and continued, nor cancelled: an orphaned group.
        // SIGSTOP cannot wait blocked, so a continue that comes between the
        // test and the stop is lost; nothing stands between them but kill.
        kill(own_process, SIGSTOP);
    }
    sigaction(signal_number, &ours, nullptr);
    continues_taken = continues;
    resume_terminal();
}

// Waits up to left milliseconds (-1: without end) until fd takes events or
// a handler writes to the wake pipe. Returns the waiting call's result, and
// in *fd_ready whether fd is ready; an error or a hang-up of fd counts as
// ready, the read or write that follows telling which. *call names the
// system call that waited, for the message of its failure. The wait is
// poll's, not select's: the descriptors may lie beyond FD_SETSIZE when the
// game starts with many open.
int wait_for(int fd, short events, int left, bool *fd_ready, const char **call) {
#if defined(TSUKURU_WAIT_WITH_SELECT)
    // macOS's poll takes no devices: on a terminal it reports POLLNVAL at
    // once, and every wait would spin. select takes them, for descriptors
    // below FD_SETSIZE (beyond it poll stays, spinning but still working).
    if (fd < FD_SETSIZE && wake[0] < FD_SETSIZE) {
        fd_set readable;
        fd_set writable;
        FD_ZERO(&readable);
        FD_ZERO(&writable);
        FD_SET(fd, (events & POLLOUT) != 0 ? &writable : &readable);
        FD_SET(wake[0], &readable);
        struct timeval timeout = {};
        timeout.tv_sec = left / 1000;
        timeout.tv_usec = (left % 1000) * 1000;
        const int result = select((fd > wake[0] ? fd : wake[0]) + 1, &readable, &writable, nullptr,
                                  left < 0 ? nullptr : &timeout);
        *fd_ready = result > 0 && (FD_ISSET(fd, &readable) || FD_ISSET(fd, &writable));
        *call = "select";
        return result;
    }
#endif
    struct pollfd ready[2] = {{fd, events, 0}, {wake[0], POLLIN, 0}};
    const int result = poll(ready, 2, left);
    *fd_ready = result > 0 && ready[0].revents != 0;
    *call = "poll";
    return result;
}

long now_ms() {
    struct timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

} // namespace

bool handle_signals() {
    own_process = getpid();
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
    if (continues != continues_taken) {
        continues_taken = continues;
        resume_key_mode();
    }
    if (stop_noted != 0) {
        take_stop();
    }
}

bool wait_until_ready(int fd, short events, int timeout_ms) {
    const long deadline = now_ms() + timeout_ms;
    const bool for_keys = fd == terminal_fd();
    for (;;) {
        // Drained before the signals are taken: a signal after this point
        // leaves a byte that ends the wait below at once.
        char drained[16];
        while (read(wake[0], drained, sizeof drained) > 0) {
        }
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
        bool fd_ready = false;
        const char *call = "";
        const int result = wait_for(fd, events, left, &fd_ready, &call);
        if (result < 0 && errno != EINTR) {
            const int error = errno;
            char what[32];
            snprintf(what, sizeof what, "%s %s", call, for_keys ? "/dev/tty" : "standard output");
            if (for_keys) {
                console_fail(FAILURE_READ_KEY, "the terminal cannot be read", what,
                             strerror(error));
            }
            console_fail(FAILURE_WRITE_OUTPUT, nullptr, what, strerror(error));
        }
        if (fd_ready) {
            return true;
        }
        if (result == 0) {
            // The wait's own timer ran out. The clock is read again only
            // after a signal: one that stands still (a test's frozen clock)
            // would otherwise hold the wait open for ever.
            return false;
        }
    }
}
