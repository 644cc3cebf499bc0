/* A consumer of the installed library: built against the installed header and shared
 * library only (through the CMake package and through pkg-config), it creates a premix
 * instance, passes one second of stereo through it in the identity bypass and checks
 * that the output is the input delayed by one 512-sample frame. */
#include <stdint.h>
#include <stdio.h>

#include "vek-tovra.h"

#define N 48000
#define FRAME 512

int main(void) {
    static float in[2][N], out[2][N];
    const void* ip[2];
    void* op[2];
    void* h = NULL;
    int32_t bypass = 0x19;
    long t, bad = 0;
    for (t = 0; t < N; ++t) {
        in[0][t] = (float)((t * 37) % 200 - 100) / 128.0f;
        in[1][t] = -in[0][t];
    }
    if (VEK_TovraPremix_API_GetSizeof() == 0 || VEK_TovraPremix_API_Create(&h) != VEK_OK) {
        fprintf(stderr, "consumer: create failed\n");
        return 1;
    }
    if (VEK_TovraPremix_API_SetParam(h, VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, &bypass) != 0) {
        fprintf(stderr, "consumer: bypass refused\n");
        return 1;
    }
    ip[0] = in[0];
    ip[1] = in[1];
    op[0] = out[0];
    op[1] = out[1];
    if (VEK_TovraPremix_API_Process(h, ip, 1, VEK_PCM_FORMAT_F32, op, 1, VEK_PCM_FORMAT_F32, N) != 0) {
        fprintf(stderr, "consumer: process failed\n");
        return 1;
    }
    for (t = 0; t < N; ++t) {
        float want0 = t < FRAME ? 0.0f : in[0][t - FRAME];
        float want1 = t < FRAME ? 0.0f : in[1][t - FRAME];
        if (out[0][t] != want0 || out[1][t] != want1) ++bad;
    }
    VEK_TovraPremix_API_Destroy(h);
    if (bad) {
        fprintf(stderr, "consumer: %ld samples differ from the delayed input\n", bad);
        return 1;
    }
    printf("consumer: %d samples through the installed library\n", N);
    return 0;
}
