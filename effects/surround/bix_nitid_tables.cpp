#include "effects/surround/bix_nitid.h"

// First-order high-pass, 1.995 at high frequencies and 3 dB below that near 723 Hz.
const float kNITIDFilter32k[3] = {1.86281645f, -1.86281645f, 0.867239654f};
const float kNITIDFilter44k[3] = {1.89744771f, -1.89744771f, 0.901953161f};
const float kNITIDFilter48k[3] = {1.90504766f, -1.90504766f, 0.909571111f};
