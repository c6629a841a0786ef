// Seeding for many workers and from the operating system: a pair (seed, key)
// expanded into 624 words by a fixed mixing function, and 624 words of the
// system's entropy source; both through the array seeding.
#include "SFMT.h"
#include "sfmt_random.h"
#include "sfmt_seeding.h"

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>
#elif defined(__linux__)
#include <errno.h>
#include <sys/random.h>
#elif defined(__APPLE__) || defined(__FreeBSD__) || defined(__OpenBSD__) || defined(__NetBSD__) || \
    defined(__DragonFly__)
#include <errno.h>
#include <unistd.h>
#if defined(__APPLE__)
#include <sys/random.h>
#endif
#define SFMT_GETENTROPY 1
#endif

namespace {

constexpr int SEED_WORDS = SFMT_PRIVATE_N32;

// ---- Keyed seeding ------------------------------------------------------------

// The golden-ratio increment of the counter, 2^64 / phi rounded to odd.
constexpr uint64_t GAMMA = 0x9e3779b97f4a7c15ULL;

// The 64-bit finalizer of SplitMix64: a bijection of 64-bit words in which
// every input bit changes every output bit with probability close to 1/2.
uint64_t mix64(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// ---- The entropy source -------------------------------------------------------

// Fills bytes at buffer from the operating system's source; 0 on success.
int system_entropy(void *buffer, size_t bytes) {
    unsigned char *out = static_cast<unsigned char *>(buffer);
#if defined(_WIN32)
    // One call takes a ULONG count, far more than the state needs.
    const NTSTATUS status =
        BCryptGenRandom(nullptr, out, static_cast<ULONG>(bytes), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    return status >= 0 ? 0 : 1;
#elif defined(__linux__)
    // A read may come back short (a signal, or more than 256 bytes asked of
    // a source still filling): go on from where it stopped.
    while (bytes > 0) {
        const ssize_t got = getrandom(out, bytes, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return 1; // an error, or a source that gives nothing: no progress to wait for
        }
        out += got;
        bytes -= static_cast<size_t>(got);
    }
    return 0;
#elif defined(SFMT_GETENTROPY)
    // getentropy takes at most 256 bytes a call, and gives all or fails.
    while (bytes > 0) {
        const size_t take = bytes < 256 ? bytes : 256;
        if (getentropy(out, take) != 0) {
            return 1;
        }
        out += take;
        bytes -= take;
    }
    return 0;
#else
    (void)out;
    (void)bytes;
    return 1; // no source known on this system
#endif
}

} // namespace

int sfmt_seed_from_source(sfmt_generator *g, int (*source)(void *buffer, size_t bytes)) {
    uint32_t words[SEED_WORDS];
    if (source(words, sizeof words) != 0) {
        return 1;
    }
    sfmt_generator_seed_array(g, words, SEED_WORDS);
    return 0;
}

extern "C" {

// words 2i and 2i + 1 are the low and high halves of
// mix64(mix64(a + (i + 1) GAMMA) ^ b), a = mix64(seed), b = mix64(key + GAMMA):
// the SplitMix64 sequence of a, each value keyed by b and mixed again.
void sfmt_generator_seed_key(sfmt_generator *g, uint64_t seed, uint64_t key) {
    const uint64_t a = mix64(seed);
    const uint64_t b = mix64(key + GAMMA);
    uint32_t words[SEED_WORDS];
    uint64_t counter = a;
    for (int i = 0; i < SEED_WORDS / 2; i++) {
        counter += GAMMA;
        const uint64_t v = mix64(mix64(counter) ^ b);
        words[2 * i] = static_cast<uint32_t>(v);
        words[2 * i + 1] = static_cast<uint32_t>(v >> 32);
    }
    sfmt_generator_seed_array(g, words, SEED_WORDS);
}

int sfmt_generator_seed_entropy(sfmt_generator *g) {
    return sfmt_seed_from_source(g, system_entropy);
}

} // extern "C"
