// The pseudo-terminal sessions of pty_session.h: starting the program on a
// terminal of its own, typing, reading its screen, and its end.
#include "pty_session.h"

#include "child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__APPLE__)
#include <util.h>
#else
#include <pty.h>
#endif

#include <fstream>

namespace {

// How long the program must show nothing new, waiting for a key, before
// the test takes what it shows as complete: output written just before a
// wait can reach the terminal's other end a little later.
constexpr int QUIET_MS = 40;

// In the child, before the program starts: every signal at its default
// action, as a shell leaves them, no core files.
void prepare_child(int ignored_signal) {
    struct rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    for (int signal_number = 1; signal_number < NSIG; signal_number++) {
        if (signal_number != SIGKILL && signal_number != SIGSTOP) {
            signal(signal_number, SIG_DFL);
        }
    }
    if (ignored_signal != 0) {
        signal(ignored_signal, SIG_IGN);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// The program's name and then `arguments`, as execve takes them; they
// point into `arguments`.
std::vector<char *> program_arguments(std::vector<std::string> &arguments) {
    static char program_name[] = "tsukuru";
    std::vector<char *> argv = {program_name};
    for (std::string &argument : arguments) {
        argv.push_back(&argument[0]);
    }
    argv.push_back(nullptr);
    return argv;
}

// In the child, before the program starts: the descriptors that the session
// asks to be closed or opened.
void prepare_descriptors(const session_options &options) {
    if (options.close_stdout) {
        close(STDOUT_FILENO);
    }
    if (options.open_descriptors > 0) {
        struct rlimit limit = {};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        for (int fd = 3; fd <= options.open_descriptors; fd++) {
            dup2(STDIN_FILENO, fd);
        }
    }
    if (options.output_suspended) {
        tcflow(STDIN_FILENO, TCOOFF); // the terminal, whatever standard output is
    }
}

// In the child, as a shell starts a foreground job: the program goes on in
// a new process, in a process group of its own that the terminal takes as
// its foreground; this process waits for it and ends as it ended. A job's
// group has a parent in the session outside it, so the stop signals stop
// it, which they do not for the session leader's own group.
void start_as_a_job() {
    const pid_t job = fork();
    if (job == 0) {
        setpgid(0, 0);
        signal(SIGTTOU, SIG_IGN); // taking the terminal from the background
        tcsetpgrp(STDIN_FILENO, getpid());
        signal(SIGTTOU, SIG_DFL); // as a shell leaves it for the job's program
        return;
    }
    int status = 0;
    while (job > 0 && waitpid(job, &status, 0) < 0 && errno == EINTR) {
    }
    if (job > 0 && WIFSIGNALED(status)) {
        signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
    }
    _exit(job > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

// The state that Linux shows for a process (R, S, T...), or 0.
char process_state(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(file, stat);
    const size_t name_end = stat.rfind(')');
    return name_end != std::string::npos && name_end + 2 < stat.size() ? stat[name_end + 2] : 0;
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
        if (monotonic_ms() >= deadline) {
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
    if (child_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        kill(child_, SIGKILL);
        int status = 0;
        waitpid(child_, &status, 0);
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
    std::vector<char *> envp = environment_pointers(environment);
    int error_pipe[2] = {-1, -1};
    if ((options.stderr_to_pipe || options.stderr_without_reader) && pipe(error_pipe) != 0) {
        return false;
    }
    // The child waits on this pipe until the keys typed before it starts
    // are in the terminal.
    int typed_pipe[2] = {-1, -1};
    if (!options.typed_before_start.empty() && pipe(typed_pipe) != 0) {
        return false;
    }
    struct winsize size = {24, options.columns, 0, 0};
    std::vector<std::string> arguments = options.arguments;
    std::vector<char *> argv = program_arguments(arguments);
    struct termios child_modes = modes;
    // What this process has buffered must not reach the terminal through a
    // child: a child that ends without exec, as a job's waiting process does,
    // flushes its copy under memcheck, whose exit runs the C library's
    // cleanup.
    fflush(nullptr);
    child_ = forkpty(&master_, nullptr, &child_modes, &size);
    pid_ = child_;
    if (child_ < 0) {
        return false;
    }
    if (child_ == 0) {
        if (typed_pipe[0] >= 0) {
            close(typed_pipe[1]);
            char end = 0;
            while (read(typed_pipe[0], &end, 1) < 0 && errno == EINTR) {
            }
            close(typed_pipe[0]);
        }
        if (options.in_a_job) {
            start_as_a_job();
        }
        if (options.stderr_to_pipe || options.stderr_without_reader) {
            dup2(error_pipe[1], STDERR_FILENO);
            close(error_pipe[0]);
            close(error_pipe[1]);
        }
        if (options.output_path != nullptr) {
            const int output = open(options.output_path, O_WRONLY);
            dup2(output, STDOUT_FILENO);
            close(output);
        }
        prepare_child(options.ignored_signal);
        prepare_descriptors(options);
        execve(options.program != nullptr ? options.program : TSUKURU_PROGRAM, argv.data(),
               envp.data());
        _exit(127);
    }
    if (typed_pipe[0] >= 0) {
        close(typed_pipe[0]);
        const bool typed = type(options.typed_before_start);
        close(typed_pipe[1]);
        if (!typed) {
            return false;
        }
    }
    // The job's process group, and so its process, once the terminal has it
    // in the foreground.
    const long deadline = monotonic_ms() + WAIT_MS;
    while (options.in_a_job && pid_ == child_) {
        const pid_t foreground = tcgetpgrp(master_);
        if (foreground > 0 && foreground != child_) {
            pid_ = foreground;
        } else if (monotonic_ms() >= deadline) {
            return false;
        } else {
            sleep_ms(1);
        }
    }
    if (options.stderr_to_pipe) {
        close(error_pipe[1]);
        stderr_pipe_ = error_pipe[0];
    }
    if (options.stderr_without_reader) {
        close(error_pipe[0]);
        close(error_pipe[1]);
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

// The system call the program sleeps in, where Linux shows it: a wait for
// the terminal is a read, select or poll. Where it does not show it, only the
// modes and the quiet tell.
bool pty_session::asleep_in_a_read() const {
    std::ifstream file("/proc/" + std::to_string(pid_) + "/syscall");
    long number = -1;
    if (!(file >> number)) {
        return !file.is_open(); // "running", or unreadable
    }
    static const long WAITS[] = {
        SYS_read,
#ifdef SYS_select
        SYS_select,
#endif
#ifdef SYS_poll
        SYS_poll,
#endif
        SYS_pselect6, SYS_ppoll,
    };
    for (long wait : WAITS) {
        if (number == wait) {
            return true;
        }
    }
    return false;
}

bool pty_session::wait_until_waiting_for_key(int timeout_ms) {
    const long deadline = monotonic_ms() + timeout_ms;
    long quiet_since = monotonic_ms();
    while (monotonic_ms() < deadline && !closed_) {
        if (read_output(1)) {
            quiet_since = monotonic_ms();
            continue;
        }
        struct termios modes = {};
        const bool waiting =
            terminal_modes(&modes) && (modes.c_lflag & (ICANON | ECHO)) == 0 && asleep_in_a_read();
        if (!waiting) {
            quiet_since = monotonic_ms();
        } else if (monotonic_ms() - quiet_since >= QUIET_MS) {
            return true;
        }
    }
    return false;
}

bool pty_session::wait_for_output_beyond(size_t length, int timeout_ms) {
    const long deadline = monotonic_ms() + timeout_ms;
    while (output_.size() <= length) {
        const long left = deadline - monotonic_ms();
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

bool pty_session::type_slowly(const std::string &bytes, int gap_ms) {
    for (size_t i = 0; i < bytes.size(); i++) {
        if (i > 0) {
            sleep_ms(gap_ms);
        }
        if (!type(bytes.substr(i, 1))) {
            return false;
        }
    }
    return true;
}

bool pty_session::paste(const std::string &bytes) {
    constexpr size_t PIECE = 256;
    const int flags = fcntl(master_, F_GETFL);
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    const long deadline = monotonic_ms() + WAIT_MS;
    size_t sent = 0;
    while (sent < bytes.size() && monotonic_ms() < deadline && !closed_) {
        struct pollfd ready = {master_, POLLIN | POLLOUT, 0};
        if (poll(&ready, 1, 20) <= 0) {
            continue;
        }
        if ((ready.revents & POLLIN) != 0) {
            read_output(0);
        }
        if ((ready.revents & POLLOUT) != 0) {
            const size_t piece = bytes.size() - sent < PIECE ? bytes.size() - sent : PIECE;
            const ssize_t written = write(master_, bytes.data() + sent, piece);
            if (written > 0) {
                sent += static_cast<size_t>(written);
            }
        }
    }
    fcntl(master_, F_SETFL, flags);
    return sent == bytes.size();
}

// Each key of the game is answered by output before the next wait, so the
// answer to one key shows that the program has left that wait.
bool pty_session::type_keys(const std::vector<std::string> &keys, int byte_gap_ms) {
    for (const std::string &key : keys) {
        if (!wait_until_waiting_for_key()) {
            return false;
        }
        const size_t shown = output_.size();
        if (!(byte_gap_ms > 0 ? type_slowly(key, byte_gap_ms) : type(key))) {
            return false;
        }
        if (&key != &keys.back() && !wait_for_output_beyond(shown)) {
            return false;
        }
    }
    return true;
}

bool pty_session::wait_for_exit(int *status, int timeout_ms) {
    const long deadline = monotonic_ms() + timeout_ms;
    while (!exited_) {
        const pid_t result = waitpid(child_, status, WNOHANG);
        if (result == child_) {
            exited_ = true;
            break;
        }
        if (monotonic_ms() >= deadline) {
            kill(pid_, SIGKILL);
            kill(child_, SIGKILL);
            waitpid(child_, status, 0);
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

bool pty_session::wait_for_stop(int *status, int timeout_ms, bool reading_output) {
    const long deadline = monotonic_ms() + timeout_ms;
    while (monotonic_ms() < deadline) {
        if (pid_ != child_) {
            if (process_state(pid_) == 'T') {
                return true; // a job's process is not this one's child: /proc shows its stop
            }
        } else if (waitpid(pid_, status, WNOHANG | WUNTRACED) == pid_) {
            if (WIFSTOPPED(*status)) {
                return true;
            }
            exited_ = true;
            return false;
        }
        if (reading_output) {
            read_output(2);
        } else {
            sleep_ms(2);
        }
    }
    return false;
}

bool pty_session::terminal_modes(struct termios *modes) const {
    return master_ >= 0 && tcgetattr(master_, modes) == 0;
}

bool pty_session::wait_for_key_mode(int timeout_ms) {
    const long deadline = monotonic_ms() + timeout_ms;
    while (monotonic_ms() < deadline) {
        struct termios modes = {};
        if (terminal_modes(&modes) && (modes.c_lflag & (ICANON | ECHO)) == 0) {
            return true;
        }
        sleep_ms(2);
    }
    return false;
}

bool pty_session::resume_output() {
    const char *slave_name = ptsname(master_);
    const int slave = slave_name != nullptr ? open(slave_name, O_RDWR | O_NOCTTY) : -1;
    const bool resumed = slave >= 0 && tcflow(slave, TCOON) == 0;
    if (slave >= 0) {
        close(slave);
    }
    return resumed;
}

size_t pty_session::type_until_full(char key) {
    const int flags = fcntl(master_, F_GETFL);
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    const std::string keys(256, key);
    size_t taken = 0;
    long last_taken = monotonic_ms();
    // Full once the terminal has taken nothing for a while.
    while (monotonic_ms() - last_taken < 200) {
        const ssize_t written = write(master_, keys.data(), keys.size());
        if (written > 0) {
            taken += static_cast<size_t>(written);
            last_taken = monotonic_ms();
        } else {
            sleep_ms(5);
        }
    }
    fcntl(master_, F_SETFL, flags);
    return taken;
}

void pty_session::hang_up() {
    close(master_);
    master_ = -1;
}

std::string pty_session::read_stderr(int timeout_ms) {
    std::string text;
    if (stderr_pipe_ >= 0) {
        read_to_end(stderr_pipe_, &text, monotonic_ms() + timeout_ms);
    }
    return text;
}

detached_run run_without_terminal(int timeout_ms, const std::vector<std::string> &arguments,
                                  const char *output_file) {
    detached_run run = {false, 0, "", ""};
    std::vector<std::string> environment = child_environment({});
    std::vector<char *> envp = environment_pointers(environment);
    std::vector<std::string> argument_copy = arguments;
    std::vector<char *> argv = program_arguments(argument_copy);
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
        const int output = output_file != nullptr ? open(output_file, O_WRONLY) : out_pipe[1];
        dup2(output, STDOUT_FILENO);
        if (output != out_pipe[1]) {
            close(output);
        }
        dup2(err_pipe[1], STDERR_FILENO);
        for (int fd : {null_input, out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
            close(fd);
        }
        prepare_child(0);
        execve(TSUKURU_PROGRAM, argv.data(), envp.data());
        _exit(127);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    const long deadline = monotonic_ms() + timeout_ms;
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
