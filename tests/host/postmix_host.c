/* A host of the postmix family, written in C99 against the public header only: it checks
 * the defaults after Initialize on its own memory, the result codes of the edge cases of
 * the postmix ids, and then passes interleaved float stereo through the identity bypass
 * (mode 0x17: on, no limiter, no bypass gain, no headroom scaling) in calls of odd
 * lengths. The output is silent until the first frame with a non-zero sample; that frame
 * starts the 4-frame fade-in of 120 dB (gain 1e-6 x 10^(6k/2048) at its k-th sample), and
 * from then on the output is the input delayed by the 512 samples of re-blocking. */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vek-tovra.h"

/* Runs two independent parts in turn, each on an object of its own; they share only the failure
   counter, which main turns into the exit status. The total leaves room for all three phases of
   the bypass output: silence up to frame 1024, the fade-in up to 3072, then 5928 frames of plain
   identity. */
#define TOTAL 9000
#define FRAME 512

/* Not a multiple of the frame length, so the signal begins inside a 512-sample frame and not at
   its edge. */
#define SILENT 1000

static int failures = 0;

/* A failure is counted but does not stop the run. The increment sits behind the && so that passing
   checks leave the counter alone; only the first ten failures are printed. */
static void check(int ok, const char* what, long at) {
    if (!ok && failures++ < 10) fprintf(stderr, "postmix host: %s (%ld)\n", what, at);
}

/* Accepts any non-negative result code. If the call stores nothing, the caller's comparison sees
   -12345, which matches none of the expected values. */
static int32_t get(void* h, uint32_t id) {
    int32_t v = -12345;
    check(VEK_TovraPostmix_API_GetParam(h, id, &v) >= 0, "get", (long)(id & 0xffff));
    return v;
}

/* Hands back the raw result code, since many callers expect a refusal or a warning and compare
   against it. */
static int32_t set(void* h, uint32_t id, int32_t v) { return VEK_TovraPostmix_API_SetParam(h, id, &v); }

/* The steps build on each other: later checks rely on the rate, mode and bank that earlier ones
   left in the object. */
static void defaults_and_edges(void) {
    const uint32_t bytes = VEK_TovraPostmix_API_GetSizeof();
    uint8_t* block = (uint8_t*)malloc(bytes + 4);
    void* h = block + 4; /* 4-byte aligned, not 16 */
    static const int32_t gains[6] = {-3980, 0, 0, 0, 0, 0};
    static const int32_t hpeq[6] = {0, 1, 1, 0, 1, 1};
    static const int32_t aeq[6] = {1, 0, 0, 0, 0, 0};
    uint64_t mask = 0;
    uint8_t uuid[16];
    int m;
    if (!block) {
        check(0, "malloc", 0);
        return;
    }
    check(bytes > 0, "size query", 0);
    /* Tried before the real Initialize; the four spare bytes keep this misaligned address within
       the allocation too. */
    check(VEK_TovraPostmix_API_Initialize(block + 2) == VEK_ERR_ALIGNMENT, "alignment refused", 2);
    check(VEK_TovraPostmix_API_Initialize(h) == VEK_OK, "initialize", 0);
    check(get(h, VEK_PARAM_INPUT_SAMPLERATE_I32) == 48000, "input rate", 0);
    check(get(h, VEK_PARAM_OUTPUT_SAMPLERATE_I32) == 48000, "output rate", 0);
    check(get(h, VEK_PARAM_INPUT_CHANNELS_I32) == 2, "input channels", 0);
    check(get(h, VEK_PARAM_OUTPUT_CHANNELS_I32) == 2, "output channels", 0);
    /* The mask is 64 bits wide, so it cannot go through get(), which offers only a 32-bit
       variable. 0x6 has two bits set, in line with the two channels above. */
    check(VEK_TovraPostmix_API_GetParam(h, VEK_PARAM_INPUT_CHANNEL_MASK_I64, &mask) == 0 && mask == 0x6, "mask", 0);
    check(get(h, VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32) == 512, "buffer latency", 0);
    check(get(h, VEK_PARAM_MIN_FRAME_SAMPLES_I32) == 1, "minimum frame", 0);
    check(get(h, VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32) == 0, "shadow", 0);
    check(get(h, VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32) == 0, "fader idle", 0);
    check(get(h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32) == -1, "stereo mode", 0);
    check(get(h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32) == 0, "multichannel mode", 0);
    /* Each table's six ids are consecutive, so the base id plus m addresses entry m. */
    for (m = 0; m < 6; ++m) {
        check(get(h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_STEREO_I32 + (uint32_t)m) == gains[m], "gain entry", m);
        check(get(h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_STEREO_I32 + (uint32_t)m) == hpeq[m], "hpeq entry", m);
        check(get(h, VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_STEREO_I32 + (uint32_t)m) == aeq[m], "aeq entry", m);
    }

    /* Edge cases. */
    check(set(h, VEK_PARAM_OUTPUT_SAMPLERATE_I32, 44100) == VEK_WARN_READ_ONLY, "output rate is read-only", 0);
    check(set(h, VEK_PARAM_INPUT_SAMPLERATE_I32, 96000) == 0, "input rate 96000", 0);
    check(get(h, VEK_PARAM_OUTPUT_SAMPLERATE_I32) == 96000, "output rate follows", 0);
    /* Puts the default rate back for the checks that follow. */
    check(set(h, VEK_PARAM_INPUT_SAMPLERATE_I32, 48000) == 0, "input rate 48000", 0);
    check(set(h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, 4) == VEK_ERR_INVALID_ARG, "stereo mode 4", 0);
    check(set(h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32, 2) == VEK_ERR_INVALID_ARG, "multichannel 2", 0);
    check(set(h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_FRONT_I32, 1) == VEK_ERR_INVALID_ARG, "gain above 0", 0);
    check(get(h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_FRONT_I32) == 0, "refused entry not stored", 0);
    check(set(h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32, 1) == 0, "stereo mode 1", 0);
    /* One mode write has to show up in four other ids; the last two expected values equal hpeq[1]
       and aeq[1] above. */
    check(get(h, VEK_PARAM_OSSIA_BANK_I32) == 1, "mode 1 selects bank 1", 0);
    check(get(h, VEK_PARAM_OSSIA_SUPER_STEREO_MODE_I32) == 1, "mode 1 super stereo", 0);
    check(get(h, VEK_PARAM_OSSIA_BYPASS_HPEQ_I32) == 1, "mode 1 headphone-EQ bypass", 0);
    check(get(h, VEK_PARAM_AEQ_ENABLE_I32) == 0, "mode 1 active EQ off", 0);
    check(set(h, VEK_PARAM_OSSIA_BANK_I32, 2) == 0, "bank 2", 0);
    check(VEK_TovraPostmix_API_GetParam(h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_1, uuid) == 0, "bank 1 room", 0);
    /* Bank 2 was written just before, so a getter that merely echoed the last written value would
       fail here. */
    check(get(h, VEK_PARAM_OSSIA_BANK_I32) == 1, "reading a room keeps the active bank", 0);
    check(VEK_TovraPostmix_API_GetParam(h, VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS, uuid) == VEK_WARN_WRITE_ONLY,
          "custom set is write-only", 0);
    check(set(h, VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS, 7) == VEK_ERR_INVALID_ARG, "high-pass order 7", 0);
    check(set(h, VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS, -1) == VEK_ERR_INVALID_ARG, "high-pass order -1", 0);
    check(set(h, 0x10015301u, 0) == VEK_WARN_UNKNOWN_PARAM, "unknown id", 0);
    /* Calls the API directly because set() always passes a valid address. */
    check(VEK_TovraPostmix_API_SetParam(h, VEK_PARAM_TOVRA_POSTMIX_GAIN_I32, NULL) == VEK_ERR_INVALID_ARG, "null", 0);
    check(VEK_TovraPostmix_API_Process(NULL, NULL, 1, 0, NULL, 1, 0, 0) == VEK_ERR_INVALID_ARG, "null process", 0);
    /* The object lives inside the block, so it must be shut down before the memory is freed. */
    check(VEK_TovraPostmix_API_Deinitialize(h) == 0, "deinitialize", 0);
    free(block);
}

static void bypass_identity(void) {
    static float in[2 * TOTAL], out[2 * TOTAL];
    static const int32_t lengths[] = {1, 7, 333, 1000, 513, 2049, 11, 255, 4000};
    void* h = NULL;
    uint32_t seed = 777u;
    long done = 0, t;
    size_t k;
    const double c = pow(10.0, 6.0 / 2048.0);
    /* The first signal sample, 1000, lies in input frame 1 (512 to 1023), which comes out one
       frame later: (1000 / 512 + 1) * 512 = 1024. */
    const long start = ((SILENT / FRAME) + 1) * FRAME; /* output of the first signal frame */

    for (t = 0; t < 2 * TOTAL; ++t) {
        seed = seed * 1664525u + 1013904223u;
        /* The top 24 bits of the seed, centred on zero and divided by 2^24, give values from -0.5
           to just under 0.5, all exact in a float. The index counts interleaved values, hence 2 *
           SILENT. */
        in[t] = t < 2 * SILENT ? 0.0f : (float)((int32_t)(seed >> 8) - (1 << 23)) / (float)(1 << 24);
    }
    check(VEK_TovraPostmix_API_Create(&h) == VEK_OK && h != NULL, "create", 0);
    if (!h) return;
    check(set(h, VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32, 0x17) == 0, "bypass 0x17", 0);
    for (k = 0; done < TOTAL; k = (k + 1) % (sizeof lengths / sizeof lengths[0])) {
        int32_t n = lengths[k];
        const void* ip[2];
        void* op[2];
        /* One round of the lengths covers 8169 frames; 1, 7 and 333 bring it to 8510, and the next
           1000 is cut to 490. */
        if (done + n > TOTAL) n = (int32_t)(TOTAL - done);
        /* Both channels share one buffer: their pointers start one float apart and the calls use a
           stride of 2. */
        ip[0] = in + 2 * done;
        ip[1] = in + 2 * done + 1;
        op[0] = out + 2 * done;
        op[1] = out + 2 * done + 1;
        check(VEK_TovraPostmix_API_Process(h, ip, 2, VEK_PCM_FORMAT_F32, op, 2, VEK_PCM_FORMAT_F32, n) == 0,
              "process", done);
        done += n;
    }
    for (t = 0; t < TOTAL; ++t) {
        int ch;
        for (ch = 0; ch < 2; ++ch) {
            const float y = out[2 * t + ch];
            if (t < start) {
                check(y == 0.0f, "silent before the first signal", t);
            } else if (t < start + 4 * FRAME) {
                /* The envelope counts from the frame's start, not from the first non-zero sample:
                   the gain is 1e-6 at frame 1024 and would reach 1 at 3072. */
                const double want = (double)in[2 * (t - FRAME) + ch] * 1e-6 * pow(c, (double)(t - start));
                /* The absolute term covers input samples 512 to 999, which are zero and make the
                   relative tolerance zero. */
                check(fabs((double)y - want) <= 5e-4 * fabs(want) + 1e-12, "fade-in envelope", t);
            } else {
                /* Compared bit for bit in value, with no tolerance, because the bypass must not
                   alter a sample. */
                check(y == in[2 * (t - FRAME) + ch], "identity after the fade-in", t);
            }
        }
    }
    check(VEK_TovraPostmix_API_Destroy(h) == 0, "destroy", 0);
}

int main(void) {
    defaults_and_edges();
    bypass_identity();
    if (failures) {
        fprintf(stderr, "postmix host: %d failures\n", failures);
        return 1;
    }
    printf("postmix host: ok\n");
    return 0;
}
