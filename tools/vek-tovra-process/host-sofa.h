// Room responses for the headphone virtualizer from a SOFA file (libmysofa): one pair of
// ear responses per loudspeaker position, loaded into room-response bank 0.
#pragma once

#include <cstdint>
#include <string>

#include "vek-tovra.h"

namespace vekhost {

// The azimuth (degrees, counter-clockwise from the front) at which the host places the
// loudspeaker of library mask bit b (0..10); the LFE (bit 5) has no position.
double speaker_azimuth(int bit);

// Loads the responses of the positions of mask (bits 0..10 without the LFE) at rate from
// path into bank 0 of the pipeline h. 0, or an exit code after a message.
int load_sofa(void* h, const std::string& path, VEK_TovraChannelMask mask, std::int32_t rate);

}  // namespace vekhost
