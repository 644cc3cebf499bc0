/*
 * Turns measured ear responses into the fixed-point record that the pipeline takes as
 * room-response bank 0. load_sofa opens the set at the wanted rate, checks that the result fits
 * the bank, then looks up one pair of responses per loudspeaker in ascending mask-bit order. Each
 * ear's response is delayed, scaled by its own exponent and rounded to 16 bits before header,
 * exponents and taps are packed together and set in one call. Without libmysofa the function only
 * reports that and returns a usage error.
 */
#include "tools/vek-tovra-process/host-sofa.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#ifdef VEK_HAVE_MYSOFA
#include <mysofa.h>
#endif

#include "tools/vek-tovra-process/host-report.h"

namespace vekhost {

namespace {

// C, L, R, surround L/R, LFE, centre surround, rear L/R, side L/R.
constexpr double kAzimuth[11] = {0, 30, -30, 110, -110, 0, 180, 150, -150, 90, -90};
constexpr int kLfeBit = 5;
// Bank 0's slot in the postmix record holds 8 channels of 1024 taps.
constexpr std::int32_t kBank0MaxTaps = 1024;
constexpr std::size_t kBank0Bytes = sizeof(VEK_TovraPostmixParams::brir0);

#ifdef VEK_HAVE_MYSOFA
// libmysofa's own codes are matched first; a smaller positive code is an errno value, and anything
// else is reported by number.
std::string sofa_error(int err) {
    switch (err) {
        case MYSOFA_INTERNAL_ERROR: return "libmysofa failed inside";
        case MYSOFA_INVALID_FORMAT: return "not a SOFA file (no HDF5 data libmysofa can read)";
        case MYSOFA_UNSUPPORTED_FORMAT: return "a SOFA file in a form libmysofa does not read";
        case MYSOFA_NO_MEMORY: return "out of memory";
        case MYSOFA_READ_ERROR: return "a read error";
        case MYSOFA_INVALID_ATTRIBUTES: return "a SOFA file with attributes that do not fit its convention";
        case MYSOFA_INVALID_DIMENSIONS: return "a SOFA file with dimensions that do not fit its convention";
        case MYSOFA_INVALID_DIMENSION_LIST: return "a SOFA file with a bad dimension list";
        case MYSOFA_INVALID_COORDINATE_TYPE: return "a SOFA file with a coordinate type libmysofa does not read";
        case MYSOFA_ONLY_EMITTER_WITH_ECI_SUPPORTED:
            return "a SOFA file with emitters libmysofa does not read (only one per source)";
        case MYSOFA_ONLY_DELAYS_WITH_IR_OR_MR_SUPPORTED: return "a SOFA file with delays libmysofa does not read";
        case MYSOFA_ONLY_THE_SAME_SAMPLING_RATE_SUPPORTED: return "a SOFA file with more than one sample rate";
        case MYSOFA_RECEIVERS_WITH_RCI_SUPPORTED:
        case MYSOFA_RECEIVERS_WITH_CARTESIAN_SUPPORTED:
        case MYSOFA_INVALID_RECEIVER_POSITIONS: return "a SOFA file whose ears libmysofa cannot place";
        case MYSOFA_ONLY_SOURCES_WITH_MC_SUPPORTED: return "a SOFA file with sources libmysofa does not read";
        default: break;
    }
    if (err > 0 && err < MYSOFA_INVALID_FORMAT) return std::strerror(err);  // the file's open
    return "libmysofa error " + std::to_string(err);
}
#endif

}  // namespace

int load_sofa(void* h, const std::string& path, VEK_TovraChannelMask mask, std::int32_t rate) {
#ifndef VEK_HAVE_MYSOFA
    (void)h;
    (void)mask;
    (void)rate;
    report("%s: this build has no SOFA support (libmysofa)", path.c_str());
    return kUsage;
#else
    // A 5.1 mask of 0x3f becomes 0x1f here, so five positions are loaded. A mask with nothing but
    // the LFE becomes 0 and is refused below, as is any bit beyond the azimuth table.
    mask &= ~(VEK_TovraChannelMask{1} << kLfeBit);  // measured sets have no LFE response
    if (mask == 0 || (mask >> 11) != 0) {
        report("%s: no positions for channel mask 0x%llx", path.c_str(), static_cast<unsigned long long>(mask));
        return kInput;
    }
    int len = 0, err = 0;
    // libmysofa resamples the set to the given rate, so len is the response length after
    // resampling and can only be checked once the set is open.
    MYSOFA_EASY* sofa = mysofa_open(path.c_str(), static_cast<float>(rate), &len, &err);
    if (!sofa) {
        report("cannot read SOFA file %s: %s", path.c_str(), sofa_error(err).c_str());
        return kInput;
    }
    const int nch = std::popcount(mask);
    // Each position takes two 16-bit exponents and two 16-bit responses. Five positions of 256
    // taps need 20 + 5120 bytes after the header.
    const std::size_t bytes = sizeof(VEK_OSSIA_BrirCfg) + 4 * std::size_t(nch) + 4 * std::size_t(nch) * std::size_t(len);
    if (len < 1 || len > kBank0MaxTaps || bytes > kBank0Bytes) {
        mysofa_close(sofa);
        report("%s: responses of %d taps at %d Hz for %d positions do not fit room-response bank 0 (at most %d taps)",
               path.c_str(), len, rate, nch, kBank0MaxTaps);
        return kInput;
    }
    VEK_OSSIA_BrirCfg head{};
    head.channelMask = static_cast<std::uint32_t>(mask);
    head.numChannels = nch;
    head.numTaps = len;
    head.sampleRate = static_cast<std::uint32_t>(rate);
    std::vector<std::int16_t> exps(2 * std::size_t(nch));
    std::vector<std::int16_t> taps(2 * std::size_t(nch) * std::size_t(len));
    std::vector<float> ear[2] = {std::vector<float>(std::size_t(len)), std::vector<float>(std::size_t(len))};
    int c = 0;
    // c counts the positions present while bit walks the mask, so the packed channels have no
    // gaps: with mask 0x5, bit 2 fills channel 1.
    for (int bit = 0; bit < 11; ++bit) {
        if (!((mask >> bit) & 1)) continue;
        const double a = kAzimuth[bit] * 3.14159265358979323846 / 180.0;
        float delay[2] = {0, 0};
        // SOFA coordinates have x to the front and y to the left, so positive azimuths lie on the
        // left: 30 degrees gives about (0.87, 0.5), at ear height.
        mysofa_getfilter_float(sofa, static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0.0f,
                               ear[0].data(), ear[1].data(), &delay[0], &delay[1]);
        for (int e = 0; e < 2; ++e) {
            // The set's delay (seconds) as whole samples in front of the response.
            const int shift = std::clamp(static_cast<int>(std::lround(double(delay[e]) * rate)), 0, len);
            std::vector<float> resp(std::size_t(len), 0.0f);
            // A delay of 0.0005 s at 48000 Hz shifts the response by 24 samples; its last 24
            // samples fall off the end because the length stays fixed. A shift equal to len leaves
            // silence.
            for (int i = shift; i < len; ++i) resp[std::size_t(i)] = ear[e][std::size_t(i - shift)];
            double peak = 0;
            for (float v : resp) peak = std::max(peak, std::fabs(double(v)));
            std::int16_t x = 0;  // the block exponent that fits the peak into 16 bits
            while (x < 30 && peak * std::ldexp(1.0, x + 1) <= 32767.0) ++x;
            exps[2 * std::size_t(c) + std::size_t(e)] = x;
            for (int i = 0; i < len; ++i) {
                const double q = std::nearbyint(std::ldexp(double(resp[std::size_t(i)]), x));
                // The order is channel, ear, tap: with 256 taps the second ear of channel 1 starts
                // at 3 * 256 = 768. The clamp matters for peaks above 32767, where the exponent
                // stays 0, and it must come before the narrowing cast.
                taps[(2 * std::size_t(c) + std::size_t(e)) * std::size_t(len) + std::size_t(i)] =
                    static_cast<std::int16_t>(std::clamp(q, -32768.0, 32767.0));
            }
        }
        ++c;
    }
    mysofa_close(sofa);
    // The three parts follow each other without padding and fill exactly the size computed before
    // the fit check, so a change to the layout must change both places.
    std::vector<std::uint8_t> rec(bytes);
    std::memcpy(rec.data(), &head, sizeof head);
    std::memcpy(rec.data() + sizeof head, exps.data(), exps.size() * 2);
    std::memcpy(rec.data() + sizeof head + exps.size() * 2, taps.data(), taps.size() * 2);
    const std::int32_t r = VEK_TovraPipeline_API_SetParam(h, VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0, rec.data());
    if (r < 0) {
        report("the library refused the room responses of %s: %s", path.c_str(), result_text(r).c_str());
        return kLibrary;
    }
    return kOk;
#endif
}

}  // namespace vekhost
