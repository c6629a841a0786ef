// Reads a fuzz input front to back as small numbers; past its end every read
// gives 0, so a short input is still a whole, valid script.
#ifndef TSUKURU_FUZZ_INPUT_H
#define TSUKURU_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>

struct fuzz_input {
    const uint8_t *data;
    size_t size;
    size_t at;

    bool exhausted() const {
        return at >= size;
    }
    uint8_t byte() {
        return at < size ? data[at++] : 0;
    }
    uint16_t u16() {
        const uint16_t low = byte();
        return static_cast<uint16_t>(low | (byte() << 8));
    }
    uint32_t u32() {
        const uint32_t low = u16();
        return low | (static_cast<uint32_t>(u16()) << 16);
    }
};

#endif
