// Fixed tables of the EQ engine: the DC removers (second-order high-pass, -3 dB at 20 Hz),
// the two-sample delay path, and the weights and frequencies of the hearing-test fit.
#include "eqengine/vek-oriel2-tables.h"

namespace vek_oriel2 {

const float removeDCTab48k[kSetSize] = {0.9981505f, -1.996301f, 0.9981505f, 1.0f, -1.9962976f, 0.99630445f};
const float removeDCTab44k[kSetSize] = {0.9979871f, -1.9959742f, 0.9979871f, 1.0f, -1.9959701f, 0.9959783f};
const float removeDCTab32k[kSetSize] = {0.9972271f, -1.9944541f, 0.9972271f, 1.0f, -1.9944464f, 0.9944618f};

const float Bap[3] = {0.0f, 0.0f, 1.0f};
const float Aap[3] = {1.0f, 0.0f, 0.0f};

const float fitWeights[kFitPoints] = {1.0348f, 1.0f, 0.8818f, 0.7305f, 0.5682f, 0.411f, 0.1557f, 0.0182f};
const float fitPointsHz[kFitPoints] = {3000.0f, 4000.0f, 6000.0f, 8000.0f, 10000.0f, 12000.0f, 16000.0f, 20000.0f};

}  // namespace vek_oriel2
