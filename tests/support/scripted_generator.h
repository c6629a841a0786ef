// A generator for tests: sfmt_next32 returns scripted outputs and counts the
// draws. It replaces the generator at link time.
#ifndef TSUKURU_SCRIPTED_GENERATOR_H
#define TSUKURU_SCRIPTED_GENERATOR_H

#include <cstdint>
#include <stdexcept>
#include <vector>

struct outputs_exhausted : std::runtime_error {
    outputs_exhausted() : std::runtime_error("more draws than the script holds") {}
};

// Starts a new script of generator outputs and resets the draw count.
void script_outputs(const std::vector<uint32_t> &outputs);

// Draws taken since the script started.
int draws_taken();

// The seed given to the last sfmt_seed call.
uint32_t last_seed();

#endif
