// The real program run on a pseudo-terminal of its own, driven as a person
// would: wait until it waits for a key, type, read what it shows. Every wait
// is bounded; a child still running at the end is killed.
#ifndef TSUKURU_PTY_SESSION_H
#define TSUKURU_PTY_SESSION_H

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

constexpr int WAIT_MS = 15000; // generous: sanitizer builds on a busy machine

struct session_options {
    std::vector<std::string> environment; // "NAME=value" added to the child's
    int ignored_signal = 0;               // set to SIG_IGN before the program starts
    bool stderr_to_pipe = false;          // standard error apart from the terminal
    const char *output_path = nullptr;    // standard output to this file, not the terminal
    std::vector<std::string> arguments;   // given to the program after its name
    unsigned short columns = 80;          // the terminal's width (24 rows)
    const char *program = nullptr;        // another program than the game, such as a probe
    bool close_stdout = false;            // standard output closed, as by `>&-`
    bool stderr_without_reader = false;   // standard error a pipe whose reader has gone
    bool output_suspended = false;        // the terminal's output suspended (tcflow TCOOFF)
    int open_descriptors = 0;             // descriptors 0 up to this one open at the start
    std::string typed_before_start;       // typed into the terminal before the program starts
    bool in_a_job = false;                // run as a shell runs a foreground job
};

// Terminal modes the program must leave as they were: the usual cooked modes
// with a few settings changed, so that restoring a default would show.
struct termios starting_modes();

// The names of the fields that differ, or "" when the modes are equal.
std::string modes_difference(const struct termios &before, const struct termios &after);

class pty_session {
  public:
    pty_session() = default;
    pty_session(const pty_session &) = delete;
    pty_session &operator=(const pty_session &) = delete;
    ~pty_session();

    bool start(const struct termios &modes, const session_options &options = {});

    // Until the program waits for a key in its key-reading mode (no echo, no
    // line editing), asleep in a read of the terminal where the system shows
    // that, and has shown nothing new for a while, so that all it wrote
    // before the wait is in output().
    bool wait_until_waiting_for_key(int timeout_ms = WAIT_MS);
    // Until output() is longer than length.
    bool wait_for_output_beyond(size_t length, int timeout_ms = WAIT_MS);
    // Types bytes into the terminal at once.
    bool type(const std::string &bytes);
    // Types bytes one at a time, gap_ms apart, as a slow link delivers them.
    bool type_slowly(const std::string &bytes, int gap_ms);
    // Types each key once the program waits for it (and has answered the
    // one before), the bytes of a key byte_gap_ms apart when that is not 0.
    bool type_keys(const std::vector<std::string> &keys, int byte_gap_ms = 0);
    // Writes bytes into the terminal in pieces as fast as it takes them,
    // reading the program's output all the while, as a paste arrives.
    bool paste(const std::string &bytes);

    // Until the program has ended; reads what is left of its output. Kills it
    // on timeout and returns false.
    bool wait_for_exit(int *status, int timeout_ms = WAIT_MS);
    // Until the program has stopped (its status in *status); with
    // reading_output false, its output is left unread meanwhile.
    bool wait_for_stop(int *status, int timeout_ms = WAIT_MS, bool reading_output = true);
    bool terminal_modes(struct termios *modes) const;
    // Until the terminal is in the program's key-reading mode (no echo, no
    // line editing), whatever the program is doing.
    bool wait_for_key_mode(int timeout_ms = WAIT_MS);
    // Resumes the terminal's suspended output (tcflow TCOON on its slave side).
    bool resume_output();
    // Writes bytes into the terminal as long as it takes them without
    // blocking, the program's output left unread; returns how many it took.
    size_t type_until_full(char key);
    void hang_up();
    std::string read_stderr(int timeout_ms = WAIT_MS);

    const std::string &output() const {
        return output_;
    }
    // The program's process (in a job, not the session's child).
    pid_t pid() const {
        return pid_;
    }

  private:
    bool read_output(int timeout_ms);
    bool asleep_in_a_read() const;

    pid_t pid_ = -1;
    pid_t child_ = -1; // the program, or in a job the process that waits for it
    int master_ = -1;
    int stderr_pipe_ = -1;
    bool exited_ = false;
    bool closed_ = false; // the terminal's other end has closed
    std::string output_;
};

// The program started in a new session without a controlling terminal,
// standard input from /dev/null, standard output and error into pipes (or
// standard output into output_file).
struct detached_run {
    bool finished;
    int status;
    std::string out;
    std::string err;
};
detached_run run_without_terminal(int timeout_ms = WAIT_MS,
                                  const std::vector<std::string> &arguments = {},
                                  const char *output_file = nullptr);

// The lines of a text with each line feed as the terminal shows it (CR LF).
std::string as_terminal_shows(const std::string &text);

#endif
