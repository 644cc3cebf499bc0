/* A host of the premix family, written in C99 against the public header only: it creates
 * an instance, sets a stream gain and passes interleaved 16-bit stereo through it in calls
 * of odd lengths, and checks every output sample against the closed form.
 *
 * At the defaults the loudspeaker chain is a 1/16 headroom scale, the levelling object's
 * 40-sample look-ahead at unity and the EQ engine in bypass, then the linear stream gain;
 * the re-blocking adds one 512-sample frame. With bypass mode 0x19 (on, no stream gain,
 * no headroom) the chain is the identity. */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "vek-tovra.h"

#define TOTAL 9000
#define FRAME 512

static int failures = 0;

static void check(int ok, const char* what, long at) {
    if (!ok && failures++ < 10) fprintf(stderr, "premix host: %s (sample %ld)\n", what, at);
}

/* 16-bit to float and back as the library's conversions define them. */
static float from_i16(int16_t x) { return (float)x * (1.0f / 32768.0f); }
static int16_t to_i16(float y) {
    double v = trunc((double)(y * 32767.0f) + 0.5);
    if (v > 32767.0) v = 32767.0;
    if (v < -32768.0) v = -32768.0;
    return (int16_t)v;
}

static void run(int32_t bypass48k, int32_t streamGain, int32_t limit, long delay, float scale, float gain) {
    static int16_t in[2 * TOTAL], out[2 * TOTAL];
    static const int32_t lengths[] = {1, 7, 333, 1000, 513, 2049, 11, 255, 4000};
    void* h = NULL;
    uint32_t seed = 12345u;
    long done = 0, t;
    size_t k;
    int32_t r;

    for (t = 0; t < 2 * TOTAL; ++t) {
        seed = seed * 1664525u + 1013904223u;
        in[t] = (int16_t)(seed >> 16);
    }
    check(VEK_TovraPremix_API_GetSizeof() > 0, "size query", 0);
    check(VEK_TovraPremix_API_Create(&h) == VEK_OK && h != NULL, "create", 0);
    if (!h) return;
    check(VEK_TovraPremix_API_SetParam(h, VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32, &bypass48k) == 0, "bypass", 0);
    check(VEK_TovraPremix_API_SetParam(h, VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32, &limit) == 0, "limit", 0);
    check(VEK_TovraPremix_API_SetParam(h, VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, &streamGain) == 0, "gain", 0);

    for (k = 0; done < TOTAL; k = (k + 1) % (sizeof lengths / sizeof lengths[0])) {
        int32_t n = lengths[k];
        const void* ip[2];
        void* op[2];
        if (done + n > TOTAL) n = (int32_t)(TOTAL - done);
        ip[0] = in + 2 * done;
        ip[1] = in + 2 * done + 1;
        op[0] = out + 2 * done;
        op[1] = out + 2 * done + 1;
        r = VEK_TovraPremix_API_Process(h, ip, 2, VEK_PCM_FORMAT_I16, op, 2, VEK_PCM_FORMAT_I16, n);
        check(r == 0, "process result", done);
        done += n;
    }
    for (t = 0; t < TOTAL; ++t) {
        int c;
        for (c = 0; c < 2; ++c) {
            const long s = t - delay;
            const float y = s < 0 ? 0.0f : (from_i16(in[2 * s + c]) * scale) * gain;
            check(out[2 * t + c] == to_i16(y), "output sample", t);
        }
    }
    check(VEK_TovraPremix_API_Destroy(h) == 0, "destroy", 0);
}

int main(void) {
    /* Gain -6000 milli-dB with the headroom ratio at 1.0 and room for it under the limit:
     * the headroom is -6000 too, so the linear gain is 10^(-12000/20000). */
    const float g = (float)pow(10.0, (double)((float)(-12000) * 5e-5f));
    run(0, -6000, -20000, FRAME + 40, 0.0625f, g);
    run(0x19, -6000, -20000, FRAME, 1.0f, 1.0f);
    if (failures) {
        fprintf(stderr, "premix host: %d failures\n", failures);
        return 1;
    }
    printf("premix host: ok\n");
    return 0;
}
