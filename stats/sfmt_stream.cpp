// sfmt_stream SEED [STREAMS]: writes the generator's 32-bit outputs for SEED
// to standard output as raw little-endian words, without end, for
// statistical test batteries that read a raw stream (dieharder -g 200). With
// STREAMS, streams 0 to STREAMS - 1 of SEED (sfmt_generator_advance_streams)
// are interleaved word by word: word 0 of each stream in turn, then word 1,
// and so on. Stops with status 0 when the reader closes the pipe.
#include "SFMT.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int MAX_STREAMS = 64;
// 16 blocks per fill and stream: few system calls, and a size that every
// fill accepts.
constexpr int32_t WORDS_PER_FILL = 624 * 16;

sfmt_generator streams[MAX_STREAMS];
uint32_t words[MAX_STREAMS][WORDS_PER_FILL];
unsigned char bytes[MAX_STREAMS * WORDS_PER_FILL * 4];

void print_usage(std::FILE *to) {
    std::fprintf(to,
                 "usage: sfmt_stream SEED [STREAMS]\n"
                 "  SEED: a decimal number from 0 to 4294967295\n"
                 "  STREAMS: how many streams of SEED to interleave, 1 to %d (default 1)\n"
                 "Writes the generator's 32-bit outputs for SEED to standard output as\n"
                 "raw little-endian words until the reader stops reading; with STREAMS,\n"
                 "one word of each of streams 0 to STREAMS - 1 in turn.\n",
                 MAX_STREAMS);
}

int usage(const char *problem) {
    std::fprintf(stderr, "sfmt_stream: %s\n", problem);
    print_usage(stderr);
    return 2;
}

// Decimal digits only: strtoul alone would take a sign, blanks and "0x".
bool parse_decimal(const char *text, uint64_t limit, uint64_t &result) {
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
    if (value > limit) {
        return false;
    }
    result = value;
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
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        print_usage(stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc < 2 || argc > 3) {
        return usage(argc < 2 ? "missing SEED" : "too many arguments");
    }
    uint64_t seed = 0;
    if (!parse_decimal(argv[1], UINT32_MAX, seed)) {
        return usage("SEED is not a decimal number from 0 to 4294967295");
    }
    uint64_t count = 1;
    if (argc == 3 && (!parse_decimal(argv[2], MAX_STREAMS, count) || count == 0)) {
        return usage("STREAMS is not a decimal number from 1 to 64");
    }
    // A closed pipe is the normal end: see it as EPIPE, not as a signal.
    std::signal(SIGPIPE, SIG_IGN);

    const int n = static_cast<int>(count);
    for (int i = 0; i < n; i++) {
        sfmt_generator_seed(&streams[i], static_cast<uint32_t>(seed));
        sfmt_generator_advance_streams(&streams[i], static_cast<uint64_t>(i));
    }
    for (;;) {
        // A stream jump leaves its block part read: that part is drawn word
        // by word, and from the block's end on the fill takes over.
        for (int i = 0; i < n; i++) {
            int32_t j = 0;
            for (; j < WORDS_PER_FILL && streams[i].idx_from_end != 0; j++) {
                words[i][j] = sfmt_generator_next32(&streams[i]);
            }
            const int32_t rest = WORDS_PER_FILL - j;
            if (rest >= sfmt_min_size32() && rest % 4 == 0) {
                sfmt_generator_fill32(&streams[i], words[i] + j, rest);
            } else {
                for (; j < WORDS_PER_FILL; j++) {
                    words[i][j] = sfmt_generator_next32(&streams[i]);
                }
            }
        }
        // Byte by byte, so that the stream is little-endian on any host.
        unsigned char *out = bytes;
        for (int32_t j = 0; j < WORDS_PER_FILL; j++) {
            for (int i = 0; i < n; i++) {
                const uint32_t w = words[i][j];
                out[0] = static_cast<unsigned char>(w);
                out[1] = static_cast<unsigned char>(w >> 8);
                out[2] = static_cast<unsigned char>(w >> 16);
                out[3] = static_cast<unsigned char>(w >> 24);
                out += 4;
            }
        }
        if (!write_all(bytes, static_cast<size_t>(out - bytes))) {
            if (errno == EPIPE) {
                return 0;
            }
            std::fprintf(stderr, "sfmt_stream: cannot write: %s\n", std::strerror(errno));
            return 1;
        }
    }
}
