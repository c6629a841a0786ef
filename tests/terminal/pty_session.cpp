#include "pty_session.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#if defined(__APPLE__)
#include <util.h>
#else
#include <pty.h>
#endif

extern char **environ;

namespace {

// How long the program must show nothing new, waiting for a key, before
// the test takes what it shows as complete: output written just before a
// wait can reach the terminal's other end a little later.
constexpr int QUIET_MS = 40;

long now_ms() {
    struct timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

void sleep_ms(int ms) {
    struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
}

bool is_locale_variable(const char *entry) {
    return strncmp(entry, "LANG=", 5) == 0 || strncmp(entry, "LANGUAGE=", 9) == 0 ||
           strncmp(entry, "LC_", 3) == 0 || strncmp(entry, "LOCPATH=", 8) == 0;
}

// The test's environment without its locale settings (the program writes
// UTF-8 under C.UTF-8 unless a test says otherwise), plus the additions.
std::vector<std::string> child_environment(const std::vector<std::string> &additions) {
    std::vector<std::string> entries;
    bool locale_given = false;
    for (const std::string &entry : additions) {
        locale_given = locale_given || entry.rfind("LC_ALL=", 0) == 0;
    }
    for (char **entry = environ; *entry != nullptr; entry++) {
        const std::string text = *entry;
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

std::vector<char *> pointers(std::vector<std::string> &strings) {
    std::vector<char *> result;
    for (std::string &text : strings) {
        result.push_back(&text[0]);
    }
    result.push_back(nullptr);
    return result;
}

// In the child, before the program starts: signals as a shell leaves them,
// no core files.
void prepare_child(int ignored_signal) {
    struct rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE}) {
        signal(signal_number, SIG_DFL);
    }
    if (ignored_signal != 0) {
        signal(ignored_signal, SIG_IGN);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Reads what fd has into text until it ends, or the time is up.
bool read_to_end(int fd, std::string *text, long deadline) {
    for (;;) {
        const long left = deadline - now_ms();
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

// Waits for a child with a deadline; kills it when the time is up.
bool wait_child(pid_t pid, int *status, long deadline) {
    for (;;) {
        const pid_t result = waitpid(pid, status, WNOHANG);
        if (result == pid) {
            return true;
        }
        if (result < 0 && errno != EINTR) {
            return false;
        }
        if (now_ms() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, status, 0);
            return false;
        }
        sleep_ms(2);
    }
}

} // namespace

struct termios starting_modes() {
    int master = -1;
    int slave = -1;
    struct termios modes = {};
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
        tcgetattr(slave, &modes);
        close(master);
        close(slave);
    }
    modes.c_iflag |= ICRNL | IXON;
    modes.c_oflag |= OPOST | ONLCR;
    modes.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
    modes.c_cc[VERASE] = 0x08;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

std::string modes_difference(const struct termios &before, const struct termios &after) {
    std::string names;
    if (before.c_iflag != after.c_iflag) {
        names += " c_iflag";
    }
    if (before.c_oflag != after.c_oflag) {
        names += " c_oflag";
    }
    if (before.c_cflag != after.c_cflag) {
        names += " c_cflag";
    }
    if (before.c_lflag != after.c_lflag) {
        names += " c_lflag";
    }
    for (size_t i = 0; i < NCCS; i++) {
        if (before.c_cc[i] != after.c_cc[i]) {
            names += " c_cc[" + std::to_string(i) + "]";
        }
    }
    if (cfgetispeed(&before) != cfgetispeed(&after) ||
        cfgetospeed(&before) != cfgetospeed(&after)) {
        names += " speed";
    }
    return names;
}

pty_session::~pty_session() {
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (master_ >= 0) {
        close(master_);
    }
    if (stderr_pipe_ >= 0) {
        close(stderr_pipe_);
    }
}

bool pty_session::start(const struct termios &modes, const session_options &options) {
    std::vector<std::string> environment = child_environment(options.environment);
    std::vector<char *> envp = pointers(environment);
    int error_pipe[2] = {-1, -1};
    if (options.stderr_to_pipe && pipe(error_pipe) != 0) {
        return false;
    }
    struct winsize size = {24, 80, 0, 0};
    struct termios child_modes = modes;
    pid_ = forkpty(&master_, nullptr, &child_modes, &size);
    if (pid_ < 0) {
        return false;
    }
    if (pid_ == 0) {
        if (options.stderr_to_pipe) {
            dup2(error_pipe[1], STDERR_FILENO);
            close(error_pipe[0]);
            close(error_pipe[1]);
        }
        prepare_child(options.ignored_signal);
        char program_name[] = "tsukuru";
        char *argv[] = {program_name, nullptr};
        execve(TSUKURU_PROGRAM, argv, envp.data());
        _exit(127);
    }
    if (options.stderr_to_pipe) {
        close(error_pipe[1]);
        stderr_pipe_ = error_pipe[0];
    }
    return true;
}

bool pty_session::read_output(int timeout_ms) {
    if (master_ < 0 || closed_) {
        return false;
    }
    struct pollfd ready = {master_, POLLIN, 0};
    const int result = poll(&ready, 1, timeout_ms);
    if (result <= 0) {
        return false;
    }
    char buffer[4096];
    const ssize_t count = read(master_, buffer, sizeof buffer);
    if (count <= 0) {
        closed_ = true; // the other end is closed: the program has ended
        return false;
    }
    output_.append(buffer, static_cast<size_t>(count));
    return true;
}

bool pty_session::wait_until_waiting_for_key(int timeout_ms) {
    const long deadline = now_ms() + timeout_ms;
    long quiet_since = now_ms();
    while (now_ms() < deadline && !closed_) {
        if (read_output(1)) {
            quiet_since = now_ms();
            continue;
        }
        struct termios modes = {};
        const bool waiting = terminal_modes(&modes) && (modes.c_lflag & (ICANON | ECHO)) == 0;
        if (!waiting) {
            quiet_since = now_ms();
        } else if (now_ms() - quiet_since >= QUIET_MS) {
            return true;
        }
    }
    return false;
}

bool pty_session::wait_for_output_beyond(size_t length, int timeout_ms) {
    const long deadline = now_ms() + timeout_ms;
    while (output_.size() <= length) {
        const long left = deadline - now_ms();
        if (left <= 0 || closed_) {
            return false;
        }
        read_output(static_cast<int>(left < 20 ? left : 20));
    }
    return true;
}

bool pty_session::type(const std::string &bytes) {
    return write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// Each key of the game is answered by output before the next wait, so the
// answer to one key shows that the program has left that wait.
bool pty_session::type_keys(const std::vector<std::string> &keys) {
    for (const std::string &key : keys) {
        if (!wait_until_waiting_for_key()) {
            return false;
        }
        const size_t shown = output_.size();
        if (!type(key)) {
            return false;
        }
        if (&key != &keys.back() && !wait_for_output_beyond(shown)) {
            return false;
        }
    }
    return true;
}

bool pty_session::wait_for_exit(int *status, int timeout_ms) {
    const long deadline = now_ms() + timeout_ms;
    while (!exited_) {
        const pid_t result = waitpid(pid_, status, WNOHANG);
        if (result == pid_) {
            exited_ = true;
            break;
        }
        if (now_ms() >= deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, status, 0);
            exited_ = true;
            return false;
        }
        if (!read_output(2) && closed_) {
            sleep_ms(2);
        }
    }
    while (read_output(50)) {
    }
    return true;
}

bool pty_session::terminal_modes(struct termios *modes) const {
    return master_ >= 0 && tcgetattr(master_, modes) == 0;
}

void pty_session::hang_up() {
    close(master_);
    master_ = -1;
}

std::string pty_session::read_stderr(int timeout_ms) {
    std::string text;
    if (stderr_pipe_ >= 0) {
        read_to_end(stderr_pipe_, &text, now_ms() + timeout_ms);
    }
    return text;
}

detached_run run_without_terminal(int timeout_ms) {
    detached_run run = {false, 0, "", ""};
    std::vector<std::string> environment = child_environment({});
    std::vector<char *> envp = pointers(environment);
    int out_pipe[2] = {-1, -1};
    int err_pipe[2] = {-1, -1};
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) {
        return run;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        return run;
    }
    if (pid == 0) {
        setsid(); // a new session has no controlling terminal
        const int null_input = open("/dev/null", O_RDONLY);
        dup2(null_input, STDIN_FILENO);
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        for (int fd : {null_input, out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
            close(fd);
        }
        prepare_child(0);
        char program_name[] = "tsukuru";
        char *argv[] = {program_name, nullptr};
        execve(TSUKURU_PROGRAM, argv, envp.data());
        _exit(127);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    const long deadline = now_ms() + timeout_ms;
    const bool out_ended = read_to_end(out_pipe[0], &run.out, deadline);
    const bool err_ended = read_to_end(err_pipe[0], &run.err, deadline);
    run.finished = wait_child(pid, &run.status, deadline) && out_ended && err_ended;
    close(out_pipe[0]);
    close(err_pipe[0]);
    return run;
}

std::string as_terminal_shows(const std::string &text) {
    std::string shown;
    for (char c : text) {
        if (c == '\n') {
            shown += '\r';
        }
        shown += c;
    }
    return shown;
}
