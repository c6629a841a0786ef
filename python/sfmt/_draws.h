/* The draws numpy's Generator calls, one value at a time through a function
 * pointer. A 64-bit draw or a double at an even position is one call of
 * sfmt_generator_next64 (one update of the read position rather than two,
 * which is what a loop of such calls waits on); at an odd position, where
 * that call would stop, it is two 32-bit draws. The values are the same
 * either way: two outputs, the first as the low half, and for a double
 * exactly sfmt_generator_next_double. */
#ifndef SFMT_PY_DRAWS_H
#define SFMT_PY_DRAWS_H

#include <SFMT.h>

typedef struct sfmt_py_generator {
    sfmt_generator generator;
    /* 1 when an odd number of outputs has been taken from the current block:
     * every operation of the module that moves the generator keeps it. */
    int odd;
} sfmt_py_generator;

static uint32_t sfmt_py_next32(void *state) {
    sfmt_py_generator *p = (sfmt_py_generator *)state;
    p->odd ^= 1;
    return sfmt_generator_next32(&p->generator);
}

static uint64_t sfmt_py_next64(void *state) {
    sfmt_py_generator *p = (sfmt_py_generator *)state;
    if (p->odd) {
        const uint64_t low = sfmt_generator_next32(&p->generator);
        return low | (uint64_t)sfmt_generator_next32(&p->generator) << 32;
    }
    return sfmt_generator_next64(&p->generator);
}

#if defined(__GNUC__)
#define SFMT_PY_NOINLINE __attribute__((noinline))
#else
#define SFMT_PY_NOINLINE
#endif

/* Apart, so that the even case saves no registers for the odd one's calls. */
static SFMT_PY_NOINLINE double sfmt_py_next_double_odd(sfmt_py_generator *p) {
    return sfmt_generator_next_double(&p->generator);
}

static double sfmt_py_next_double(void *state) {
    sfmt_py_generator *p = (sfmt_py_generator *)state;
    if (p->odd) {
        return sfmt_py_next_double_odd(p);
    }
    {
        const uint64_t v = sfmt_generator_next64(&p->generator);
        const uint32_t a = (uint32_t)v >> 5;
        const uint32_t b = (uint32_t)(v >> 32) >> 6;
        return ((double)a * 67108864.0 + (double)b) * (1.0 / 9007199254740992.0);
    }
}

#endif
