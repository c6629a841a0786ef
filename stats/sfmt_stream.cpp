// sfmt_stream SEED: writes the generator's 32-bit outputs for SEED to
// standard output as raw little-endian words, without end, for statistical
// test batteries that read a raw stream (dieharder -g 200). Stops with
// status 0 when the reader closes the pipe.
#include "SFMT.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// 64 blocks per fill: few system calls, and a size that every fill accepts.
constexpr int32_t WORDS_PER_FILL = 624 * 64;

uint32_t words[WORDS_PER_FILL];
unsigned char bytes[WORDS_PER_FILL * 4];

int usage(const char *problem) {
    std::fprintf(stderr,
                 "sfmt_stream: %s\n"
                 "usage: sfmt_stream SEED\n"
                 "  SEED: a decimal number from 0 to 4294967295\n"
                 "Writes the generator's 32-bit outputs for SEED to standard output as\n"
                 "raw little-endian words until the reader stops reading.\n",
                 problem);
    return 2;
}

// Decimal digits only: strtoul alone would take a sign, blanks and "0x".
bool parse_seed(const char *text, uint32_t &seed) {
    if (text[0] == '\0' || std::strlen(text) > 10) {
        return false;
    }
    uint64_t value = 0;
    for (const char *p = text; *p != '\0'; p++) {
        if (*p < '0' || *p > '9') {
            return false;
        }
        value = value * 10 + static_cast<uint64_t>(*p - '0');
    }
    if (value > UINT32_MAX) {
        return false;
    }
    seed = static_cast<uint32_t>(value);
    return true;
}

// Whole buffer or nothing; false once the reader has gone.
bool write_all(const unsigned char *data, size_t length) {
    while (length > 0) {
        const ssize_t written = write(STDOUT_FILENO, data, length);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        return usage(argc < 2 ? "missing SEED" : "too many arguments");
    }
    uint32_t seed = 0;
    if (!parse_seed(argv[1], seed)) {
        return usage("SEED is not a decimal number from 0 to 4294967295");
    }
    // A closed pipe is the normal end: see it as EPIPE, not as a signal.
    std::signal(SIGPIPE, SIG_IGN);

    sfmt_seed(seed);
    for (;;) {
        sfmt_fill32(words, WORDS_PER_FILL);
        // Byte by byte, so that the stream is little-endian on any host.
        for (int32_t i = 0; i < WORDS_PER_FILL; i++) {
            const uint32_t w = words[i];
            bytes[4 * i] = static_cast<unsigned char>(w);
            bytes[4 * i + 1] = static_cast<unsigned char>(w >> 8);
            bytes[4 * i + 2] = static_cast<unsigned char>(w >> 16);
            bytes[4 * i + 3] = static_cast<unsigned char>(w >> 24);
        }
        if (!write_all(bytes, sizeof bytes)) {
            if (errno == EPIPE) {
                return 0;
            }
            std::fprintf(stderr, "sfmt_stream: cannot write: %s\n", std::strerror(errno));
            return 1;
        }
    }
}
