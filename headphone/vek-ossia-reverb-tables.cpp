// Reverb tuning: all-pass gains with 1 - g^2 beside them, and the all-pass lengths in
// samples at 48 and 44.1 kHz. Sections 0..4 form the left chain, 5..9 the right chain.
#include "headphone/vek-ossia-reverb.h"

const VekOssiaApfTuning kVekOssiaApfTuning[kOssiaReverbAllpasses] = {
    {0.5f, 0.75f, 173, 159},
    {0.45f, 0.7975f, 223, 205},
    {0.4f, 0.84f, 311, 286},
    {0.35f, 0.8775f, 383, 352},
    {0.3f, 0.91f, 443, 408},
    {0.5f, 0.75f, 163, 150},
    {0.45f, 0.7975f, 191, 176},
    {0.4f, 0.84f, 337, 310},
    {0.35f, 0.8775f, 439, 404},
    {0.3f, 0.91f, 701, 645},
};
