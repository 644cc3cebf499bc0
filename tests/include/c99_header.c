/* Compiled as strict C99: the public header must need nothing beyond C99. */
#include "vek-tovra.h"

typedef uint32_t (*size_fn)(void);
typedef int32_t (*process_fn)(void*, const void* const*, int32_t, int32_t, void* const*,
                              int32_t, int32_t, int32_t);

int vek_c99_header_check(void);
int vek_c99_header_check(void) {
    size_fn sizes[3];
    process_fn process[3];
    VEK_TovraChannelMask mask = 0x6u;
    sizes[0] = VEK_TovraPremix_API_GetSizeof;
    sizes[1] = VEK_TovraPostmix_API_GetSizeof;
    sizes[2] = VEK_TovraPipeline_API_GetSizeof;
    process[0] = VEK_TovraPremix_API_Process;
    process[1] = VEK_TovraPostmix_API_Process;
    process[2] = VEK_TovraPipeline_API_Process;
    return (sizes[0] != 0) + (process[0] != 0) + (int)(mask & 1u) + VEK_PCM_FORMAT_I16 +
           (VEK_ERR_INVALID_ARG < 0) + (sizes[1] != 0) + (sizes[2] != 0) + (process[1] != 0) +
           (process[2] != 0);
}
