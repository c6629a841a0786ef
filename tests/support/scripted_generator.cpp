// The scripted generator of the tests (scripted_generator.h), linked in place
// of the library's process-wide draws.
#include "scripted_generator.h"

#include "SFMT.h"

namespace {

struct {
    std::vector<uint32_t> outputs;
    size_t next = 0;
    uint32_t seed = 0;
} script;

} // namespace

void script_outputs(const std::vector<uint32_t> &outputs) {
    script.outputs = outputs;
    script.next = 0;
}

int draws_taken() {
    return static_cast<int>(script.next);
}

uint32_t last_seed() {
    return script.seed;
}

void sfmt_seed(uint32_t seed) {
    script.seed = seed;
}

uint32_t sfmt_next32(void) {
    if (script.next >= script.outputs.size()) {
        throw outputs_exhausted();
    }
    return script.outputs[script.next++];
}
