/* Compiled as strict C99: the public header must need nothing beyond C99. */
#include "vek-tovra.h"

/* Checks at compile time that the header works from C: the API functions are stored in pointers of
   the expected types, and the record sizes are pinned by array typedefs. */
typedef uint32_t (*size_fn)(void);
typedef int32_t (*process_fn)(void*, const void* const*, int32_t, int32_t, void* const*,
                              int32_t, int32_t, int32_t);

int vek_c99_header_check(void);
int vek_c99_header_check(void) {
    size_fn sizes[3];
    process_fn process[3];
    VEK_TovraChannelMask mask = 0x6u;
    /* No casts here, so a prototype that differs from the pointer type draws a compiler
       diagnostic. */
    sizes[0] = VEK_TovraPremix_API_GetSizeof;
    sizes[1] = VEK_TovraPostmix_API_GetSizeof;
    sizes[2] = VEK_TovraPipeline_API_GetSizeof;
    process[0] = VEK_TovraPremix_API_Process;
    process[1] = VEK_TovraPostmix_API_Process;
    process[2] = VEK_TovraPipeline_API_Process;
    /* The sum only puts every stored value to use and is no pass or fail code; the mask term is 0,
       as 0x6 has bit 0 clear. */
    return (sizes[0] != 0) + (process[0] != 0) + (int)(mask & 1u) + VEK_PCM_FORMAT_I16 +
           (VEK_ERR_INVALID_ARG < 0) + (sizes[1] != 0) + (sizes[2] != 0) + (process[1] != 0) +
           (process[2] != 0);
}

/* A C host sees the same record sizes as the library. */
typedef char premix_params_size[sizeof(VEK_TovraPremixParams) == 156 ? 1 : -1];
/* A wrong size gives an array length of -1, which does not compile. */
typedef char postmix_params_size[sizeof(VEK_TovraPostmixParams) == 61468 ? 1 : -1];
/* Equals the two records above together: 156 + 61468 = 61624. */
typedef char pipeline_params_size[sizeof(VEK_TovraPipelineParams) == 61624 ? 1 : -1];
typedef char halden_params_size[sizeof(_VEK_HALDEN_Params_t) == 20 ? 1 : -1];
typedef char oriel2_controls_size[sizeof(VEK_Oriel2_Controls) == 96 ? 1 : -1];
typedef char plena_params_size[sizeof(_VEK_PLENA_Params_t) == 124 ? 1 : -1];
typedef char brir_head_size[sizeof(VEK_OSSIA_BrirCfg) == 40 ? 1 : -1];
