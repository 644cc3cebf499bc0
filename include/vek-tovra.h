/*
 * vek-tovra.h: public interface of the vektovra audio post-processing library.
 *
 * Three families of functions are exported with C linkage:
 *   VEK_TovraPremix_API_*    the premix stage on its own,
 *   VEK_TovraPostmix_API_*   the postmix stage on its own,
 *   VEK_TovraPipeline_API_*  premix, 24-bit step and postmix in one instance.
 *
 * Life cycle of an instance: GetSizeof; then Create (heap block of GetSizeof bytes) or
 * Initialize on caller memory of that size, 4-byte aligned; then any mix of SetParam,
 * GetParam and Process on the caller's thread; then Deinitialize, and Destroy for an
 * instance made by Create. The handle is the address of the instance block.
 *
 * The header compiles as C99 and as C++.
 */
#ifndef VEK_TOVRA_H
#define VEK_TOVRA_H

#include <stdint.h>

#if defined(__GNUC__)
#define VEK_API __attribute__((visibility("default")))
#else
#define VEK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------------------------------
 * Result codes. Negative values are errors and stop the operation; positive values are
 * notices: the call did what it could and says why it did no more.
 * ------------------------------------------------------------------------------------- */
#define VEK_OK                   0
#define VEK_ERR_UNSUPPORTED      (-10001)
#define VEK_ERR_CAPACITY         (-10002)
#define VEK_ERR_ALIGNMENT        (-10003)
#define VEK_ERR_NO_MEMORY        (-10004)
#define VEK_ERR_LAYOUT           (-10005)
#define VEK_ERR_INVALID_ARG      (-10006)
#define VEK_ERR_BAD_FORMAT       (-10012)
#define VEK_ERR_COMPONENT        (-10019)
#define VEK_ERR_VERSION          (-10022)

/* A range check rejected the value; passed through unchanged. */
#define VEK_PPP_ERR_RANGE        (-2)
/* Sample conversion: a null channel pointer or a partial frame in direct mode. */
#define VEK_PCM_ERR_ARGUMENT     (-2)
/* Sample conversion: a format code outside 0..4. */
#define VEK_PCM_ERR_FORMAT       (-3)

#define VEK_WARN_UNKNOWN_PARAM   10003
#define VEK_WARN_READ_ONLY       10004
#define VEK_WARN_WRITE_ONLY      10005
#define VEK_WARN_FADER_BUSY      10007

/* ---------------------------------------------------------------------------------------
 * Sample formats of the caller's buffers. A stride of 1 means planar buffers; a stride
 * of k reads every k-th container (interleaved audio of k channels).
 * ------------------------------------------------------------------------------------- */
#define VEK_PCM_FORMAT_F32         0 /* 32-bit float, full scale +-1.0          */
#define VEK_PCM_FORMAT_I32         1 /* signed 32-bit, Q31                      */
#define VEK_PCM_FORMAT_I24_IN_I32  2 /* 24 significant bits in a 32-bit word   */
#define VEK_PCM_FORMAT_I16_IN_I32  3 /* 16 significant bits in a 32-bit word   */
#define VEK_PCM_FORMAT_I16         4 /* signed 16-bit                           */

/* A set of loudspeaker bits: bit 0 centre, 1 left, 2 right, 3 left surround,
 * 4 right surround, 5 LFE, 6 centre surround, 7/8 rear left/right, 9/10 side
 * left/right. The channel count is the number of bits set, 1 to 8. */
typedef uint64_t VEK_TovraChannelMask;

/* ---------------------------------------------------------------------------------------
 * Parameter ids.
 * ------------------------------------------------------------------------------------- */
/* (the parameter ids, grouped by block) */

/* ---------------------------------------------------------------------------------------
 * Whole-block records passed by value as parameter values. Plain data, little-endian,
 * no pointers; every size and offset is fixed (checked at compile time in the library).
 * ------------------------------------------------------------------------------------- */
/* Records: premix stage */

/* Records: postmix stage */

/* Records: active and graphic equalizers */

/* Records: loudness levelling */

/* Records: EQ engine */

/* Records: surround suite */

/* Records: headphone virtualizer */


/* ---------------------------------------------------------------------------------------
 * Premix family.
 * ------------------------------------------------------------------------------------- */
VEK_API uint32_t VEK_TovraPremix_API_GetSizeof(void);
VEK_API int32_t  VEK_TovraPremix_API_Create(void** handle);
VEK_API int32_t  VEK_TovraPremix_API_Initialize(void* mem);
VEK_API int32_t  VEK_TovraPremix_API_Deinitialize(void* h);
VEK_API int32_t  VEK_TovraPremix_API_Destroy(void* h);
VEK_API int32_t  VEK_TovraPremix_API_SetParam(void* h, uint32_t id, const void* value);
VEK_API int32_t  VEK_TovraPremix_API_GetParam(void* h, uint32_t id, void* value);
VEK_API int32_t  VEK_TovraPremix_API_Process(void* h, const void* const* in, int32_t inStride,
                                             int32_t inFmt, void* const* out, int32_t outStride,
                                             int32_t outFmt, int32_t n);

/* ---------------------------------------------------------------------------------------
 * Postmix family.
 * ------------------------------------------------------------------------------------- */
VEK_API uint32_t VEK_TovraPostmix_API_GetSizeof(void);
VEK_API int32_t  VEK_TovraPostmix_API_Create(void** handle);
VEK_API int32_t  VEK_TovraPostmix_API_Initialize(void* mem);
VEK_API int32_t  VEK_TovraPostmix_API_Deinitialize(void* h);
VEK_API int32_t  VEK_TovraPostmix_API_Destroy(void* h);
VEK_API int32_t  VEK_TovraPostmix_API_SetParam(void* h, uint32_t id, const void* value);
VEK_API int32_t  VEK_TovraPostmix_API_GetParam(void* h, uint32_t id, void* value);
VEK_API int32_t  VEK_TovraPostmix_API_Process(void* h, const void* const* in, int32_t inStride,
                                              int32_t inFmt, void* const* out, int32_t outStride,
                                              int32_t outFmt, int32_t n);

/* ---------------------------------------------------------------------------------------
 * Pipeline family.
 * ------------------------------------------------------------------------------------- */
VEK_API uint32_t VEK_TovraPipeline_API_GetSizeof(void);
VEK_API int32_t  VEK_TovraPipeline_API_Create(void** handle);
VEK_API int32_t  VEK_TovraPipeline_API_Initialize(void* mem);
VEK_API int32_t  VEK_TovraPipeline_API_Deinitialize(void* h);
VEK_API int32_t  VEK_TovraPipeline_API_Destroy(void* h);
VEK_API int32_t  VEK_TovraPipeline_API_SetParam(void* h, uint32_t id, const void* value);
VEK_API int32_t  VEK_TovraPipeline_API_GetParam(void* h, uint32_t id, void* value);
VEK_API int32_t  VEK_TovraPipeline_API_Process(void* h, const void* const* in, int32_t inStride,
                                               int32_t inFmt, void* const* out, int32_t outStride,
                                               int32_t outFmt, int32_t n);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* VEK_TOVRA_H */
