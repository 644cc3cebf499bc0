// Channel layouts: which loudspeaker each channel of a file feeds, and the order in which
// the library takes them.
//
// Files (WAV, FLAC, ...) store their channels in the file convention: front left, front
// right, front centre, LFE, back left, back right, back centre, side left, side right,
// skipping the speakers they do not have; a file may say which speakers it has (a WAV
// file's channel mask, libsndfile's channel map). The library takes a channel mask (bit 0
// centre, 1 left, 2 right, 3/4 surround pair, 5 LFE, 6 centre surround, 7/8 rear pair,
// 9/10 side pair) and the channels packed in ascending bit order.
//
// A file's surround speakers go to the surround pair when it has one pair (back or side,
// as in 5.1 and 6.1), and to the rear and side pairs when it has both (7.1).
#pragma once

#include <sndfile.h>

#include <array>
#include <cstdint>
#include <string>

#include "vek-tovra.h"

namespace vekhost {

struct Layout {
    VEK_TovraChannelMask mask = 0;
    std::int32_t channels = 0;
    // fileChannel[k]: the file channel that carries library channel k (ascending bits).
    std::array<std::int32_t, 8> fileChannel{};
    std::string error;  // why the layout cannot be taken; empty when it can
};

// The layout of an open file: its channel map where it has one, else the file
// convention's default for its channel count (1 mono, 2 stereo, 3 L R C, 4 quad, 5 5.0,
// 6 5.1, 7 6.1, 8 7.1).
Layout layout_of_file(SNDFILE* file, std::int32_t channels);

// The layout of a library mask whose channels a file stores in the file convention.
Layout layout_of_mask(VEK_TovraChannelMask mask);

}  // namespace vekhost
