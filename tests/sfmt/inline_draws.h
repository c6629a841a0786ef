// The process-wide draws as the header inlines them, compiled as C.
#ifndef INLINE_DRAWS_H
#define INLINE_DRAWS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

uint32_t inline_next32(void);
uint64_t inline_next64(void);
double inline_next_double(void);
float inline_next_float(void);

#ifdef __cplusplus
}
#endif

#endif
