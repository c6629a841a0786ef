// The keys from the terminal: the bytes read ahead, and their assembly into
// whole key presses by the decoder (key_decoder.h), waiting a while for the
// rest of a sequence or of a character.
#include "posix_console.h"

#include "console_shared.h"
#include "failure.h"

#include <errno.h>
#include <poll.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

namespace {

// How long the rest of an escape sequence or of a character may take to
// arrive. A terminal sends a key's bytes at once, but a remote link can
// deliver them tens or hundreds of milliseconds apart; half a second keeps
// an F2 (ESC O Q) from turning into Esc and Q there, and only delays a lone
// Esc, which the game takes as any other key.
constexpr int SEQUENCE_WAIT_MS = 500;

// How far the reads for keys fill the bytes read ahead.
constexpr int READ_AHEAD = 8192;

// Room beyond that for a suspension, which takes out everything the
// terminal holds: its input queue with what waits to enter it (about 20 KiB
// on Linux, at most 64 KiB on the BSDs), so that none of it goes to the
// shell or is lost.
constexpr int SUSPENSION_ROOM = 65536 + 8192;

constexpr int PENDING_SIZE = READ_AHEAD + SUSPENSION_ROOM;

struct input_record {
    unsigned char pending[PENDING_SIZE] = {}; // bytes read ahead: pending[start..end)
    int start = 0;
    int end = 0;
    key_rest rest = key_rest::none; // what of the last key press is still to come
};

input_record input;

long now_ms() {
    struct timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

int pending_length() {
    return input.end - input.start;
}

// Whether the reads for keys may read no more until keys are taken.
bool pending_full() {
    return pending_length() >= READ_AHEAD;
}

// Moves the pending bytes to the front of the buffer; returns the room left
// up to limit.
int make_room(int limit) {
    if (input.start > 0) {
        memmove(input.pending, input.pending + input.start, static_cast<size_t>(pending_length()));
        input.end -= input.start;
        input.start = 0;
    }
    return input.end < limit ? limit - input.end : 0;
}

// Reads what the terminal has without waiting, filling the bytes read ahead
// up to limit; the count, 0 when it has nothing now (or there is no room),
// -1 with errno at an error or at the end of input (errno 0).
ssize_t read_available(int limit = READ_AHEAD) {
    const int room = make_room(limit);
    if (room == 0) {
        return 0;
    }
    const ssize_t count = read(terminal_fd(), input.pending + input.end, static_cast<size_t>(room));
    if (count > 0) {
        input.end += static_cast<int>(count);
        return count;
    }
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return 0;
    }
    if (count == 0) {
        errno = 0;
    }
    return -1;
}

[[noreturn]] void fail_read(const char *cause, const char *call, int error) {
    console_fail(FAILURE_READ_KEY, cause, call, error == 0 ? "end of input" : strerror(error));
}

// Adds the terminal's next bytes to the pending ones, waiting up to
// timeout_ms (-1: for ever); false when none came in time.
bool read_more(int timeout_ms) {
    const long deadline = now_ms() + timeout_ms;
    for (;;) {
        const long remaining = timeout_ms < 0 ? -1 : deadline - now_ms();
        if (timeout_ms >= 0 && remaining <= 0) {
            return false;
        }
        if (!wait_until_ready(terminal_fd(), POLLIN, static_cast<int>(remaining))) {
            return false;
        }
        const ssize_t count = read_available();
        if (count > 0) {
            return true;
        }
        if (count == 0) {
            continue; // interrupted (a stop from the background), or taken by another reader
        }
        // In the key-reading mode only a hang-up ends the input.
        if (errno == 0 || errno == EIO) {
            fail_read("the terminal hung up", "read /dev/tty", errno);
        }
        fail_read("the terminal cannot be read", "read /dev/tty", errno);
    }
}

// Takes the rest of a cut key press, as far as it has come.
void skip_rest() {
    if (pending_length() > 0) {
        const int taken = key_skip_rest(&input.rest, input.pending + input.start, pending_length());
        input.start += taken;
        if (taken > 0 || input.rest == key_rest::none) {
            return;
        }
    }
    if (pending_full() || !read_more(SEQUENCE_WAIT_MS)) {
        input.rest = key_rest::none; // it stopped coming
    }
}

} // namespace

key_decoding next_key() {
    for (;;) {
        if (input.rest != key_rest::none) {
            skip_rest();
            continue;
        }
        if (pending_length() == 0) {
            read_more(-1);
        }
        key_decoding key = key_decode(input.pending + input.start, pending_length(),
                                      !pending_full(), terminal_charset());
        if (key.consumed == 0) {
            if (read_more(key.without_time_limit ? -1 : SEQUENCE_WAIT_MS)) {
                continue;
            }
            // Nothing more came (a stop on the way may have moved the bytes).
            key = key_decode(input.pending + input.start, pending_length(), false,
                             terminal_charset());
        }
        input.start += key.consumed;
        input.rest = key.rest;
        return key;
    }
}

void take_typed_ahead() {
    while (read_available(PENDING_SIZE) > 0) {
    }
}
