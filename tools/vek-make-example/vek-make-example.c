/*
 * vek-make-example: writes a short stereo test signal to a 16-bit WAV file, as input for
 * a first run of vek-tovra-process.
 *
 *   vek-make-example OUTPUT [SECONDS]
 *   vek-make-example --help
 *
 * 48 kHz, two channels, SECONDS seconds (default 3, at most 60). The left channel holds a
 * 440 Hz tone, the right channel a 660 Hz tone, both at -12 dBFS under a slow level swell,
 * with a logarithmic sweep from 40 Hz to 16 kHz at -18 dBFS on both channels (opposite in
 * phase on the right, so that the stereo image moves). The signal fades in and out over
 * 10 ms. Exit codes: 0 success, 2 a bad command line, 4 an output that cannot be written.
 */
#include <math.h>
#include <sndfile.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define RATE 48000
#define BLOCK 4800

static void usage(FILE* f) {
    fprintf(f,
            "usage: vek-make-example OUTPUT [SECONDS]\n"
            "\n"
            "Writes SECONDS seconds (default 3, at most 60) of a 16-bit stereo test signal at\n"
            "48 kHz to the WAV file OUTPUT: 440 Hz on the left and 660 Hz on the right under a\n"
            "slow swell, and a sweep from 40 Hz to 16 kHz. Exit codes: 0 success, 2 a bad\n"
            "command line, 4 an output that cannot be written.\n");
}

int main(int argc, char** argv) {
    const double pi = 3.14159265358979323846;
    double seconds = 3.0;
    if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
        usage(stdout);
        return 0;
    }
    /* A name that begins with "-" is an option this program does not have ("./-x" writes
     * a file named -x). */
    if (argc < 2 || argc > 3 || argv[1][0] == '-') {
        usage(stderr);
        return 2;
    }
    if (argc == 3) {
        char* end = NULL;
        seconds = strtod(argv[2], &end);
        if (end == argv[2] || *end != '\0' || !(seconds > 0.0 && seconds <= 60.0)) {
            fprintf(stderr, "vek-make-example: SECONDS must be above 0 and at most 60\n");
            return 2;
        }
    }
    SF_INFO info = {0};
    info.samplerate = RATE;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(argv[1], SFM_WRITE, &info);
    if (!f) {
        fprintf(stderr, "vek-make-example: cannot write %s: %s\n", argv[1], sf_strerror(NULL));
        return 4;
    }
    const long frames = (long)(seconds * RATE + 0.5);
    const double ramp = 0.010 * RATE;
    const double tone = pow(10.0, -12.0 / 20.0), sweep = pow(10.0, -18.0 / 20.0);
    const double f0 = 40.0, f1 = 16000.0, k = log(f1 / f0) / (double)frames;
    static float buf[2 * BLOCK];
    for (long at = 0; at < frames; at += BLOCK) {
        const long n = frames - at < BLOCK ? frames - at : BLOCK;
        for (long i = 0; i < n; ++i) {
            const double t = (double)(at + i);
            /* Phase of the sweep f0 e^(k t): 2 pi f0 (e^(k t) - 1) / (k RATE). */
            const double s = sweep * sin(2.0 * pi * f0 * (exp(k * t) - 1.0) / (k * RATE));
            const double swell = 0.75 + 0.25 * sin(2.0 * pi * 0.5 * t / RATE);
            double env = 1.0;
            if (t < ramp) env = t / ramp;
            if ((double)frames - 1.0 - t < ramp) env = ((double)frames - 1.0 - t) / ramp;
            buf[2 * i] = (float)(env * (tone * swell * sin(2.0 * pi * 440.0 * t / RATE) + s));
            buf[2 * i + 1] = (float)(env * (tone * swell * sin(2.0 * pi * 660.0 * t / RATE) - s));
        }
        if (sf_writef_float(f, buf, n) != n) {
            fprintf(stderr, "vek-make-example: cannot write %s: %s\n", argv[1], sf_strerror(f));
            sf_close(f);
            return 4;
        }
    }
    if (sf_close(f) != 0) {
        fprintf(stderr, "vek-make-example: cannot write %s\n", argv[1]);
        return 4;
    }
    printf("%s: %ld frames (%.2f s) of stereo at %d Hz\n", argv[1], frames, (double)frames / RATE, RATE);
    return 0;
}
