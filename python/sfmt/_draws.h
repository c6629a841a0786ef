/* The draws numpy's Generator calls, one value at a time through a function
 * pointer. A 64-bit draw or a double at an even position is one call of
 * sfmt_generator_next64 (one update of the read position rather than two,
 * which is what a loop of such calls waits on); at an odd position, where
 * that call would stop, it is two 32-bit draws. The values are the same
 * either way: two outputs, the first as the low half, and for a double
 * exactly sfmt_generator_next_double.
 *
 * Each draw tests first whether it is the common case (the values lie in
 * the current block, at an even position for two) and hands every other
 * case to a function apart. The library's inline draws renew the block in
 * line, which is right inside a loop; called through a pointer, the call
 * they keep in line makes every draw build a stack frame around it, which
 * numpy's loops then pay on every value. After the test the compiler knows
 * that the inline draw does not renew, and leaves its renewal out. */
#ifndef SFMT_PY_DRAWS_H
#define SFMT_PY_DRAWS_H

#include <SFMT.h>

#if defined(__GNUC__)
#define SFMT_PY_NOINLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define SFMT_PY_NOINLINE __declspec(noinline)
#else
#define SFMT_PY_NOINLINE
#endif

/* Whether an odd number of outputs of the current block has been drawn. The
 * read position is the record's own, private to the library's tree, which
 * this module belongs to; every way of moving the generator keeps it, so
 * the module keeps nothing of its own beside it. */
static int sfmt_py_odd(const sfmt_generator *g) {
    return g->idx_from_end % 2 != 0;
}

/* Whether the next two outputs are in the current block, the first at an
 * even position. */
static int sfmt_py_pair_ready(const sfmt_generator *g) {
    return g->idx_from_end != 0 && !sfmt_py_odd(g);
}

static SFMT_PY_NOINLINE uint32_t sfmt_py_next32_renewing(sfmt_generator *g) {
    return sfmt_generator_next32(g);
}

static uint32_t sfmt_py_next32(void *state) {
    sfmt_generator *g = (sfmt_generator *)state;
    if (SFMT_PRIVATE_UNLIKELY(g->idx_from_end == 0)) {
        return sfmt_py_next32_renewing(g);
    }
    return sfmt_generator_next32(g);
}

static SFMT_PY_NOINLINE uint64_t sfmt_py_next64_apart(sfmt_generator *g) {
    if (sfmt_py_odd(g)) {
        const uint64_t low = sfmt_generator_next32(g);
        return low | (uint64_t)sfmt_generator_next32(g) << 32;
    }
    return sfmt_generator_next64(g);
}

static uint64_t sfmt_py_next64(void *state) {
    sfmt_generator *g = (sfmt_generator *)state;
    if (SFMT_PRIVATE_UNLIKELY(!sfmt_py_pair_ready(g))) {
        return sfmt_py_next64_apart(g);
    }
    return sfmt_generator_next64(g);
}

static SFMT_PY_NOINLINE double sfmt_py_next_double_apart(sfmt_generator *g) {
    return sfmt_generator_next_double(g);
}

static double sfmt_py_next_double(void *state) {
    sfmt_generator *g = (sfmt_generator *)state;
    if (SFMT_PRIVATE_UNLIKELY(!sfmt_py_pair_ready(g))) {
        return sfmt_py_next_double_apart(g);
    }
    {
        const uint64_t v = sfmt_generator_next64(g);
        const uint32_t a = (uint32_t)v >> 5;
        const uint32_t b = (uint32_t)(v >> 32) >> 6;
        return ((double)a * 67108864.0 + (double)b) * (1.0 / 9007199254740992.0);
    }
}

#endif
