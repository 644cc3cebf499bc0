// Room responses for the headphone virtualizer from a SOFA file (libmysofa): one pair of
// ear responses per loudspeaker position, loaded into room-response bank 0.
#pragma once

#include <cstdint>
#include <string>

#include "vek-tovra.h"

namespace vekhost {

// Loads the responses of the positions of mask (bits 0..10; the LFE has none and is left
// out) at rate from path into bank 0 of the pipeline h. The loudspeakers stand at the
// azimuths of their layouts: front pair 30 degrees, surround pair 110, rear pair 150, side
// pair 90, centre surround 180. 0, or an exit code after a message.
int load_sofa(void* h, const std::string& path, VEK_TovraChannelMask mask, std::int32_t rate);

}  // namespace vekhost
