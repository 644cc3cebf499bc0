#include "effects/surround/bix_aclar.h"

// High-pass near 2.9 kHz, unity gain at high frequencies.
const float kAclarFilter32k[5] = {0.740911424f, -1.48182285f, 0.740911424f, 1.47347248f, -0.50851512f};
const float kAclarFilter44k[5] = {0.802387357f, -1.60477471f, 0.802387357f, 1.59531248f, -0.615221083f};
const float kAclarFilter48k[5] = {0.816104472f, -1.63220894f, 0.816104472f, 1.62367117f, -0.640746832f};
