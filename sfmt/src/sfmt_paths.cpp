// The paths of the renewal and the fills, and the one place that chooses
// among them. Each path is one lane kind put through the templates of
// sfmt_blocks.h; all of them give the same outputs, and the tests hold every
// one to the portable scalar path and to the recorded outputs.
#include "SFMT.h"

#include "sfmt_avx2.h"
#include "sfmt_blocks.h"
#include "sfmt_internal.h"
#include "sfmt_recursion.h"
#include "sfmt_vector128.h"

#include <atomic>
#include <string.h>

namespace {

using namespace sfmt_detail;

// Each entry point takes the whole renewal or fill into itself, so that the
// 256-bit variant's target applies to all of it and every path's loops are
// compiled as one piece.
#if defined(__GNUC__)
#define SFMT_PATH_ENTRY __attribute__((flatten))
#else
#define SFMT_PATH_ENTRY
#endif

template <typename Kind>
struct path_of {
    SFMT_PATH_ENTRY static void regenerate(sfmt_generator *g) {
        renew_lanes<Kind>(g);
    }
    SFMT_PATH_ENTRY static void fill32(sfmt_generator *g, uint32_t *array, int32_t lanes) {
        fill_lanes<Kind>(g, words32{array}, lanes);
    }
    SFMT_PATH_ENTRY static void fill64(sfmt_generator *g, uint64_t *array, int32_t lanes) {
        fill_lanes<Kind>(g, words64{array}, lanes);
    }
};

int always() {
    return 1;
}

#ifdef SFMT_AVX2_LANES
// The same templates, compiled for processors with AVX2.
struct avx2_path {
    SFMT_AVX2 SFMT_PATH_ENTRY static void regenerate(sfmt_generator *g) {
        renew_lanes<avx2_lanes>(g);
    }
    SFMT_AVX2 SFMT_PATH_ENTRY static void fill32(sfmt_generator *g, uint32_t *array,
                                                 int32_t lanes) {
        fill_lanes<avx2_lanes>(g, words32{array}, lanes);
    }
    SFMT_AVX2 SFMT_PATH_ENTRY static void fill64(sfmt_generator *g, uint64_t *array,
                                                 int32_t lanes) {
        fill_lanes<avx2_lanes>(g, words64{array}, lanes);
    }
};

int avx2_runs_here() {
    // Also true only where the system saves the 256-bit registers.
    return __builtin_cpu_supports("avx2") ? 1 : 0;
}
#endif

} // namespace

const sfmt_path sfmt_paths[] = {
#ifdef SFMT_AVX2_LANES
    {"avx2", avx2_runs_here, avx2_path::regenerate, avx2_path::fill32, avx2_path::fill64},
#endif
#ifdef SFMT_VECTOR_LANES
    {"vector", always, path_of<vector_lanes>::regenerate, path_of<vector_lanes>::fill32,
     path_of<vector_lanes>::fill64},
#endif
    {"scalar", always, path_of<scalar_lanes>::regenerate, path_of<scalar_lanes>::fill32,
     path_of<scalar_lanes>::fill64},
};

const int32_t sfmt_path_count = sizeof sfmt_paths / sizeof sfmt_paths[0];

namespace {

const sfmt_path *find_path(const char *name) {
    for (const sfmt_path &path : sfmt_paths) {
        if (strcmp(path.name, name) == 0 && path.runs_here() != 0) {
            return &path;
        }
    }
    return nullptr;
}

// The choice. A build that names a path (SFMT_PATH=vector or avx2 in CMake)
// gets it wherever the processor runs it. Otherwise, and where it cannot:
// the 256-bit variant if the processor has AVX2; the vector path where the
// target has real vector registers (on others the compiler would spell the
// vectors out in plain code, slower than the scalar path); else the
// portable path.
const sfmt_path *chosen_path() {
#ifdef SFMT_DEFAULT_PATH
    if (const sfmt_path *path = find_path(SFMT_DEFAULT_PATH)) {
        return path;
    }
#endif
#ifdef SFMT_AVX2_LANES
    if (const sfmt_path *path = find_path("avx2")) {
        return path;
    }
#endif
#if defined(SFMT_VECTOR_LANES) &&                                                                  \
    (defined(__SSE2__) || defined(__ARM_NEON) || defined(__VX__) || defined(__ALTIVEC__))
    return find_path("vector");
#else
    return find_path("scalar");
#endif
}

// Null until the first renewal or fill, then the path chosen; any thread may
// be the first.
std::atomic<const sfmt_path *> in_use{nullptr};

} // namespace

const sfmt_path *sfmt_path_in_use(void) {
    const sfmt_path *path = in_use.load(std::memory_order_relaxed);
    if (path == nullptr) {
        path = chosen_path();
        in_use.store(path, std::memory_order_relaxed);
    }
    return path;
}

int sfmt_use_path(const char *name) {
    if (name == nullptr) {
        in_use.store(chosen_path(), std::memory_order_relaxed);
        return 0;
    }
    const sfmt_path *path = find_path(name);
    if (path == nullptr) {
        return 1;
    }
    in_use.store(path, std::memory_order_relaxed);
    return 0;
}
