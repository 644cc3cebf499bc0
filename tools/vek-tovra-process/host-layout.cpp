/*
 * Maps between the order in which a file stores its channels and the library's order, where
 * library channel k is the k-th lowest set bit of a mask and fileChannel[k] is the file channel
 * that holds it. One entry point works from a mask alone; the other reads an open file's channel
 * map and falls back on the first for mono or when no position is given. Both report failure
 * through error, with channels and perhaps mask already filled in, so error has to be looked at
 * first.
 */
#include "tools/vek-tovra-process/host-layout.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace vekhost {

namespace {

// Speakers of the file convention, in their storage order.
enum Speaker : int { FL, FR, FC, LFE, BL, BR, BC, SL, SR, kSpeakers, kNotTaken = -1, kUnknown = -2, kMono = -3 };

// The file convention's layout for a channel count, as a library mask.
constexpr VEK_TovraChannelMask kDefaultMask[9] = {0, 0x1, 0x6, 0x7, 0x1e, 0x1f, 0x3f, 0x7f, 0x7a7};

// Plain left, right and centre fold into their front counterparts, so a map that names both left
// and front left fails the duplicate check in layout_of_file. The negative results are not array
// indices.
Speaker speaker_of(int map) {
    switch (map) {
        case SF_CHANNEL_MAP_INVALID: return kUnknown;
        case SF_CHANNEL_MAP_MONO: return kMono;
        case SF_CHANNEL_MAP_LEFT:
        case SF_CHANNEL_MAP_FRONT_LEFT: return FL;
        case SF_CHANNEL_MAP_RIGHT:
        case SF_CHANNEL_MAP_FRONT_RIGHT: return FR;
        case SF_CHANNEL_MAP_CENTER:
        case SF_CHANNEL_MAP_FRONT_CENTER: return FC;
        case SF_CHANNEL_MAP_LFE: return LFE;
        case SF_CHANNEL_MAP_REAR_LEFT: return BL;
        case SF_CHANNEL_MAP_REAR_RIGHT: return BR;
        case SF_CHANNEL_MAP_REAR_CENTER: return BC;
        case SF_CHANNEL_MAP_SIDE_LEFT: return SL;
        case SF_CHANNEL_MAP_SIDE_RIGHT: return SR;
        default: return kNotTaken;
    }
}

// Words for the positions speaker_of gives as kNotTaken, phrased to follow "channel 3 is " in the
// message.
const char* map_name(int map) {
    switch (map) {
        case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER: return "front left of centre";
        case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER: return "front right of centre";
        case SF_CHANNEL_MAP_TOP_CENTER: return "top centre";
        case SF_CHANNEL_MAP_TOP_FRONT_LEFT: return "top front left";
        case SF_CHANNEL_MAP_TOP_FRONT_RIGHT: return "top front right";
        case SF_CHANNEL_MAP_TOP_FRONT_CENTER: return "top front centre";
        case SF_CHANNEL_MAP_TOP_REAR_LEFT: return "top back left";
        case SF_CHANNEL_MAP_TOP_REAR_RIGHT: return "top back right";
        case SF_CHANNEL_MAP_TOP_REAR_CENTER: return "top back centre";
        case SF_CHANNEL_MAP_AMBISONIC_B_W:
        case SF_CHANNEL_MAP_AMBISONIC_B_X:
        case SF_CHANNEL_MAP_AMBISONIC_B_Y:
        case SF_CHANNEL_MAP_AMBISONIC_B_Z: return "an ambisonic component";
        default: return "a position of no loudspeaker";
    }
}

// Where the file convention stores the speaker of library bit b in a layout of mask m.
int storage_rank(int b, VEK_TovraChannelMask m) {
    // The surround pair is stored as the side pair beside a centre surround or rear pair
    // (6.1), else as the back pair (5.1).
    const bool sides = (m & 0x1c0) != 0;
    // The Speaker value itself is the rank, as the enumerators stand in storage order. With sides
    // set, bits 3 and 9 share rank SL, and bits 4 and 10 share SR.
    switch (b) {
        case 0: return FC;
        case 1: return FL;
        case 2: return FR;
        case 3: return sides ? SL : BL;
        case 4: return sides ? SR : BR;
        case 5: return LFE;
        case 6: return BC;
        case 7: return BL;
        case 8: return BR;
        case 9: return SL;
        case 10: return SR;
        default: return kSpeakers;
    }
}

std::string channel_text(int c) { return "channel " + std::to_string(c + 1); }

}  // namespace

// Example: mask 0x3f has bits 0 to 5, stored as bits 1, 2, 0, 5, 3, 4 (left, right, centre, LFE,
// back pair), so fileChannel becomes 2, 0, 1, 4, 5, 3.
Layout layout_of_mask(VEK_TovraChannelMask mask) {
    Layout l;
    l.mask = mask;
    l.channels = std::popcount(mask);
    if (mask == 0 || l.channels > 8) {
        l.error = "a channel mask of 1 to 8 loudspeakers";
        return l;
    }
    // storage_rank places bits 0 to 10 only, and the loop below would drop a higher bit while
    // channels still counted it.
    if (mask >> 11) {
        l.error = "a channel mask with positions the host cannot place (bits 0 to 10 are centre, left, right, the "
                  "surround pair, LFE, centre surround, the rear pair and the side pair)";
        return l;
    }
    std::vector<int> bits;
    for (int b = 0; b < 11; ++b)
        if ((mask >> b) & 1) bits.push_back(b);
    // Library channel k is bit bits[k]; the file stores the bits in storage order.
    std::vector<int> stored = bits;
    // Stable, so that bits of equal rank keep their ascending order.
    std::stable_sort(stored.begin(), stored.end(),
                     [&](int a, int b) { return storage_rank(a, mask) < storage_rank(b, mask); });
    for (std::size_t k = 0; k < bits.size(); ++k)
        l.fileChannel[k] = static_cast<std::int32_t>(std::find(stored.begin(), stored.end(), bits[k]) - stored.begin());
    return l;
}

Layout layout_of_file(SNDFILE* file, std::int32_t channels) {
    Layout l;
    l.channels = channels;
    if (channels < 1 || channels > 8) {
        l.error = std::to_string(channels) + " channels (the library takes 1 to 8)";
        return l;
    }
    if (channels == 1) return layout_of_mask(0x1);  // mono, whatever position the file names
    std::vector<int> map(std::size_t(channels), SF_CHANNEL_MAP_INVALID);
    // A null file counts as one without a map. A map with only some positions invalid does not
    // take the default; it fails in the loop below.
    const bool hasMap =
        file && sf_command(file, SFC_GET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(sizeof(int) * map.size())) ==
                    SF_TRUE;
    if (!hasMap || std::all_of(map.begin(), map.end(), [](int m) { return m == SF_CHANNEL_MAP_INVALID; }))
        return layout_of_mask(kDefaultMask[channels]);

    std::vector<Speaker> speakers(static_cast<std::size_t>(channels));
    bool present[kSpeakers] = {};
    for (int c = 0; c < channels; ++c) {
        const Speaker s = speaker_of(map[std::size_t(c)]);
        // The three negative results must return before present[s] is indexed.
        if (s == kUnknown) {
            l.error = channel_text(c) + " has no position in the file's channel map";
            return l;
        }
        if (s == kMono) {
            l.error = channel_text(c) + " is marked mono in a file of " + std::to_string(channels) + " channels";
            return l;
        }
        if (s == kNotTaken) {
            l.error = channel_text(c) + " is " + map_name(map[std::size_t(c)]) +
                      ", a position the library has no channel for";
            return l;
        }
        // Refusing duplicates gives every channel a bit of its own, so the mask ends with exactly
        // as many bits as there are channels.
        if (present[s]) {
            l.error = "two channels of the file feed the same loudspeaker";
            return l;
        }
        present[s] = true;
        speakers[std::size_t(c)] = s;
    }
    // One surround pair (back or side) is the library's surround pair; with both, the back
    // pair is the rear pair and the side pair the side pair.
    const bool both = (present[BL] || present[BR]) && (present[SL] || present[SR]);
    // The default is not reached, since speakers holds FL to SR only; a shift by -1 would be
    // undefined.
    auto bit_of = [&](Speaker s) {
        switch (s) {
            case FC: return 0;
            case FL: return 1;
            case FR: return 2;
            case LFE: return 5;
            case BC: return 6;
            case BL: return both ? 7 : 3;
            case BR: return both ? 8 : 4;
            case SL: return both ? 9 : 3;
            case SR: return both ? 10 : 4;
            default: return -1;
        }
    };
    std::vector<std::pair<int, int>> byBit;  // (library bit, file channel)
    for (int c = 0; c < channels; ++c) {
        const int b = bit_of(speakers[std::size_t(c)]);
        l.mask |= VEK_TovraChannelMask{1} << b;
        byBit.emplace_back(b, c);
    }
    // Sorting by bit gives the library order: a file stored as FL, FR, FC yields (1,0), (2,1),
    // (0,2), sorted to (0,2), (1,0), (2,1), so fileChannel is 2, 0, 1.
    std::sort(byBit.begin(), byBit.end());
    for (std::size_t k = 0; k < byBit.size(); ++k) l.fileChannel[k] = byBit[k].second;
    return l;
}

}  // namespace vekhost
