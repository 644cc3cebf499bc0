// The premix stage core and its processing chain.
#include "pipeline/vek-tovra-premix-api.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "eqengine/vek-oriel2-api.h"
#include "flib/vek-flib-array-f32.h"
#include "pipeline/vek-tovra-downmix.h"
#include "pipeline/vek-tovra-stage-common.h"
#include "pipeline/vek-tovra-version.h"

namespace {

// Bit masks of channel layouts. The 5.1 mask 0x3f has six bits, 0x7a7 has eight and 0x787 is the
// same without the LFE bit, so seven; full_path_channels returns these same counts.
constexpr std::uint32_t kMaskStereo = 0x6;
constexpr std::uint32_t kMask51 = 0x3f;
constexpr std::uint32_t kMask71 = 0x7a7;
constexpr std::uint32_t kMask71NoLfe = 0x787;
constexpr std::uint32_t kBitLfe = 0x20;
constexpr std::uint32_t kBitCentreSurround = 0x40;

// Gains and limits are in milli-dB: the stream gain spans -144 dB to +40 dB and the headroom limit
// goes down to -20 dB. The ratio is fixed point, so its maximum is 4194304 / 32768 = 128.0.
constexpr std::int32_t kStreamGainMin = -144000;
constexpr std::int32_t kStreamGainMax = 40000;
constexpr std::int32_t kHeadroomLimitMin = -20000;
constexpr std::uint32_t kHeadroomRatioMax = 4194304;
constexpr std::uint32_t kHeadroomRatioOne = 32768;

VEK_TovraPremix* core(void* inst) { return static_cast<VEK_TovraPremix*>(inst); }

// The core's carve step: the instance, then the levelling object's and the EQ engine's
// own steps, each at a 16-byte boundary. Measures when block is null; otherwise places
// and creates both components (result: the first component failure).
struct Layout {
    VEK_TovraPremix* inst;
    _BIXHaldenObj* halden;
    void* oriel2;
    std::int32_t result;
    std::uint64_t bytes;
};

// Measuring and placing go through the same sequence of steps, which keeps the reported size equal
// to the space Create uses. A component added to the core has to be carved here, in both modes.
Layout carve_core(void* block) {
    vek_carver_t c = vek_carver_begin(block);
    Layout l{};
    l.inst = static_cast<VEK_TovraPremix*>(vek_carve(c, sizeof(VEK_TovraPremix)));
    // Zeroing leaves the component pointers, the block pointer and the cache flag in a known state
    // before Create fills them.
    if (l.inst) std::memset(static_cast<void*>(l.inst), 0, sizeof *l.inst);
    // Both steps run even if the first one fails, so the carver still advances over both
    // components. The levelling object's error takes precedence over the EQ engine's.
    const std::int32_t rh = BIX_Halden_Carve(c, &l.halden);
    const std::int32_t ro = VEK_Oriel2_Carve(c, &l.oriel2);
    l.result = rh != 0 ? rh : ro;
    l.bytes = vek_carver_size(c);
    return l;
}


}  // namespace

// ---- derivations --------------------------------------------------------------------

void UpdatePremixBypassMode(VEK_TovraPremix* p) { vek_stage_update_bypass_mode(p); }

// Derives the layout the chain will write from the input mask, the device and the effective bypass
// mode. The branches have to stay in step with full_path_channels and bypass_path_channels, which
// count the planes for the same cases.
std::int32_t UpdatePremixOutputChannelMask(VEK_TovraPremix* p) {
    if (p->outputDevice > 1) return VEK_ERR_INVALID_ARG;
    const VEK_TovraChannelMask in = p->inputMask;
    if (p->effectiveBypassMode != 0) {
        // In bypass the device plays no part: the input layout is either kept as it is or reduced
        // to stereo.
        p->outputMask = (p->effectiveBypassMode & VEK_TOVRA_BYPASS_MODE_KEEP_LAYOUT) ? in : kMaskStereo;
        return VEK_OK;
    }
    if (p->outputDevice == 0) {
        p->outputMask = kMaskStereo;
        return VEK_OK;
    }
    const int count = std::popcount(in);
    // L/R/LFE (0x26) has three channels, so it must be caught before the 3 to 5 test below, which
    // would turn it into 5.1.
    if (count == 1 || in == 0x26) {
        p->outputMask = kMaskStereo;
    } else if (count >= 3 && count <= 5) {
        p->outputMask = kMask51;
    } else if (!(in & kBitCentreSurround)) {
        // Stereo and layouts of six or more channels without a centre surround pass unchanged: 0x6
        // stays 0x6 and 0x3f stays 0x3f.
        p->outputMask = in;
    } else {
        // The LFE bit picks between the eight-channel and the seven-channel mask. For example
        // 0x7f, with both bits 0x40 and 0x20 set, becomes 0x7a7.
        p->outputMask = (in & kBitLfe) ? kMask71 : kMask71NoLfe;
    }
    return VEK_OK;
}

// Re-derives the effective mode, then the output layout.
static std::int32_t rederive(VEK_TovraPremix* p) {
    // The order matters: the layout derivation branches on effectiveBypassMode, so the mode has to
    // be current first.
    UpdatePremixBypassMode(p);
    return UpdatePremixOutputChannelMask(p);
}

namespace {

// Whether the headroom manager has yet to run for the gain, limit and ratio in force.
bool headroom_stale(const VEK_TovraPremix* p) {
    // The cached copies are taken when the gains are calculated, so the setters need only store
    // their value and a change is noticed on the next call.
    return !p->cacheValid || p->cachedGain != p->streamGain || p->cachedLimit != p->headroomLimit ||
           p->cachedRatio != static_cast<std::int32_t>(p->headroomRatio);
}

// The headroom for the gain, limit and ratio in force, in milli-dB. The ratio scales the
// gain into the headroom (32768 = 1.0). The product is formed in 64 bits; the headroom is
// an attenuation, never below the limit and never above 0, so h + g stays within the
// gains' range and the linear gain within float range.
std::int32_t headroom_of(const VEK_TovraPremix* p) {
    const std::int32_t ratio = static_cast<std::int32_t>(p->headroomRatio);
    // With a ratio of 16384 (0.5) and a gain of -8000 the result is -4000, kept if the limit is
    // -6000. At ratio 32768 the same gain gives -8000, which the limit raises to -6000. The
    // largest product, 4194304 * 144000, would not fit in 32 bits.
    std::int64_t h64 = (std::int64_t{ratio} * p->streamGain) / std::int64_t{kHeadroomRatioOne};
    if (h64 < p->headroomLimit) h64 = p->headroomLimit;
    // A positive stream gain gives a positive product, so it ends up with no headroom at all.
    if (h64 > 0) h64 = 0;
    return static_cast<std::int32_t>(h64);
}

// The EQ engine's master volume for a gain and headroom: tenths of a dB, truncated toward
// zero, at least -60 dB. The EQ engine rejects values above 0 and keeps its previous
// volume then.
std::int32_t master_volume_of(std::int32_t g, std::int32_t h) {
    // Multiplying milli-dB by 0.01 gives tenths of a dB: g = -8000 and h = -4000 make -120, that
    // is -12 dB. Sums below -60000 end at the floor of -600.
    std::int32_t m = static_cast<std::int32_t>(static_cast<float>(g + h) * 0.01f);
    if (m < -600) m = -600;
    return m;
}

}  // namespace

// Runs once per change of gain, limit or ratio and leaves two results: linearStreamGain, which the
// chain multiplies into its output planes, and, on the full path, the EQ engine's master volume.
void vekTovraCalculateHeadroomAndStreamGain(VEK_TovraPremix* p) {
    if (!headroom_stale(p)) return;
    p->cacheValid = 1;
    p->cachedGain = p->streamGain;
    p->cachedLimit = p->headroomLimit;
    p->cachedRatio = static_cast<std::int32_t>(p->headroomRatio);

    const std::int32_t g = p->streamGain;
    const std::int32_t h = headroom_of(p);
    switch (p->streamGainDownstream) {
        case 0:
            // The factor 5e-5 is 1 / 20000, which turns milli-dB into the exponent of a linear
            // amplitude gain: h + g = -20000 gives 10^-1 = 0.1.
            p->linearStreamGain = static_cast<float>(
                std::pow(10.0, static_cast<double>(static_cast<float>(h + g) * 5e-5f)));
            break;
        case 1:
            // The stream gain itself is left for a later stage here, so only the headroom is
            // applied to the samples.
            p->linearStreamGain = static_cast<float>(
                std::pow(10.0, static_cast<double>(static_cast<float>(h) * 5e-5f)));
            break;
        default: p->linearStreamGain = 1.0f; break;
    }

    // The volume is built from g + h in both downstream settings, even when the linear gain above
    // holds only h. The result is ignored, so a volume the engine refuses does not stop the audio.
    if (p->effectiveBypassMode == 0) (void)VEK_Oriel2_SetMasterVolumeGain(p->oriel2, master_volume_of(g, h));
}

// Tells what volume the next headroom calculation would hand to the EQ engine, without changing
// the core or the cache. On false, *m is not written.
bool vek_premix_pending_master_volume(const VEK_TovraPremix* p, std::int32_t* m) {
    if (!p || !m || p->effectiveBypassMode != 0 || !headroom_stale(p)) return false;
    *m = master_volume_of(p->streamGain, headroom_of(p));
    return true;
}

// ---- sizes and life cycle ---------------------------------------------------------------

std::uint32_t VEK_TovraPremix_GetSizeof(void) {
    // A null block makes the carve step measure only, so nothing is created or written.
    return static_cast<std::uint32_t>(carve_core(nullptr).bytes);
}

// The chain hands the same workspace to its downmix, levelling and EQ steps one after another, so
// the larger of the two needs is taken, not their sum. For n = 256 the chain's own part is 256 *
// 20 + 96 = 5216 bytes; a negative n counts as 0.
std::uint32_t VEK_TovraPremix_GetSizeofWs(std::int32_t n) {
    const std::uint64_t samples = n > 0 ? static_cast<std::uint64_t>(n) : 0;
    const std::uint64_t own = vek_round_up(samples, 16) * 20 + 96;
    const std::uint64_t eq = VEK_Oriel2_GetSizeofWs();
    return static_cast<std::uint32_t>(own > eq ? own : eq);
}

std::int32_t VEK_TovraPremix_Create(void** out, void* mem, const VEK_TovraAllocator* alloc) {
    if (!out) return VEK_ERR_INVALID_ARG;
    *out = nullptr;
    // Caller memory wins over the allocator, which is asked only when mem is null.
    void* block = mem;
    void* drawn = nullptr;
    if (!block && alloc && alloc->alloc) {
        // One block for the whole core, carved exactly like caller memory, so Destroy
        // gives back everything with one release.
        drawn = alloc->alloc(VEK_TovraPremix_GetSizeof(), 0, alloc->user);
        block = drawn;
    }
    if (!block) return VEK_ERR_NO_MEMORY;
    if (!vek_is_aligned(block, kVekBlockAlign)) return VEK_ERR_ALIGNMENT;

    const Layout l = carve_core(block);
    VEK_TovraPremix* p = l.inst;
    // When a component fails, a block drawn here goes back through the allocator's free function
    // if it has one, and *out is still null.
    if (l.result != 0) {
        if (drawn && alloc->free) alloc->free(drawn, alloc->user);
        return l.result;
    }
    p->halden = l.halden;
    p->oriel2 = l.oriel2;
    // Null for caller memory; this is how Destroy knows whether there is a block to hand back.
    p->block = drawn;
    // Makes the first headroom calculation run whatever the gain, limit and ratio are.
    p->cacheValid = 0;
    *out = p;
    return VEK_TovraPremix_SetControlDefaults(p);
}

std::int32_t VEK_TovraPremix_Destroy(void* inst, const VEK_TovraAllocator* alloc) {
    VEK_TovraPremix* p = core(inst);
    if (!p) return VEK_ERR_INVALID_ARG;
    // Without a usable allocator nothing is released and the block pointer is kept, so a later
    // call with one can still hand the block back.
    if (!alloc || !alloc->free || !p->block) return VEK_OK;
    // The instance lies inside the block it is about to release, so the pointer is copied out
    // first and p must not be touched after the free call.
    void* block = p->block;
    p->block = nullptr;
    alloc->free(block, alloc->user);
    return VEK_OK;
}

std::int32_t VEK_TovraPremix_SetControlDefaults(void* inst) {
    VEK_TovraPremix* p = core(inst);
    if (!p) return VEK_ERR_INVALID_ARG;
    p->enable = 1;
    p->streamGainDownstream = 0;
    p->outputDevice = 0;
    p->streamGain = 0;
    p->effectiveBypassMode = 0;
    p->bypass44k = 0;
    (void)rederive(p);
    p->bypass48k = 0;
    (void)rederive(p);
    // The bands above 48 kHz start in bypass, while 44.1 and 48 kHz start on the full path.
    p->bypass88k96k = 1;
    (void)rederive(p);
    p->bypass176k192k = 1;
    (void)rederive(p);
    // A limit of 0 clamps the headroom to 0 for every gain, so the ratio has no effect until a
    // lower limit is set.
    p->headroomLimit = 0;
    p->headroomRatio = kHeadroomRatioOne;
    p->inputMask = kMaskStereo;
    (void)UpdatePremixOutputChannelMask(p);
    p->sampleRate = 48000;
    // The derivations above still used the previously stored sample rate, so mode and layout are
    // derived again once 48 kHz is in force.
    if (BIX_Halden_InitObj48k(p->halden) >= 0) {
        p->sampleRate = 48000;
        (void)rederive(p);
        (void)VEK_Oriel2_SetSamplingRate(p->oriel2, 48000);
    }
    _BIXHaldenObj* h = p->halden;
    // The component's own defaults come first because the calls after it replace some of them; in
    // the other order these settings could be overwritten. Levelling starts disabled.
    BIX_Halden_SetControlDefaults(h);
    (void)BIX_Halden_SetEnable(h, 0);
    (void)BIX_Halden_SetInputGain(h, 1024);
    (void)BIX_Halden_SetOutputGain(h, 2048);
    (void)BIX_Halden_SetLKFS(h, 20644);
    (void)BIX_Halden_SetLevelIntensity(h, 214748368);
    (void)VEK_Oriel2_SetControlDefaults(p->oriel2);
    (void)VEK_Oriel2_SetMode(p->oriel2, 0);
    return VEK_OK;
}

std::int32_t VEK_TovraPremix_CleanInternalBuffers(void* inst) {
    VEK_TovraPremix* p = core(inst);
    if (!p) return VEK_ERR_INVALID_ARG;
    // The EQ engine is cleaned first, and an error there returns before the levelling object is
    // touched.
    std::int32_t r = VEK_Oriel2_CleanInternalBuffers(p->oriel2);
    if (r < 0) return r;
    r = VEK_Halden_CleanInternalBuffers(p->halden);
    return r < 0 ? r : VEK_OK;
}

// ---- controls -----------------------------------------------------------------------

std::int32_t VEK_TovraPremix_SetSampleRate(void* inst, std::int32_t rate) {
    VEK_TovraPremix* p = core(inst);
    if (!p) return VEK_ERR_INVALID_ARG;
    std::int32_t r = VEK_OK;
    // Only these three rates initialise the levelling object; for others it keeps its present
    // state and the rate is just stored.
    switch (rate) {
        case 32000: r = BIX_Halden_InitObj32k(p->halden); break;
        case 44100: r = BIX_Halden_InitObj44k(p->halden); break;
        case 48000: r = BIX_Halden_InitObj48k(p->halden); break;
        default: break;
    }
    // Returning before the store keeps the old rate, mode and layout when the levelling object
    // cannot be initialised.
    if (r < 0) return r;
    // The new rate has to be stored before the derivation, which picks the bypass band from it.
    p->sampleRate = rate;
    r = rederive(p);
    if (r < 0) return r;
    // The rates above 48 kHz always run the bypass path, so the EQ engine, which knows
    // only 32 to 48 kHz, keeps its rate; the change itself succeeded.
    if (vek_is_upper_rate(rate)) return VEK_OK;
    return VEK_Oriel2_SetSamplingRate(p->oriel2, rate);
}

std::int32_t VEK_TovraPremix_GetSampleRate(void* inst, std::int32_t* rate) {
    VEK_TovraPremix* p = core(inst);
    // Only the instance is checked; the caller must pass a valid pointer for the result. The other
    // simple getters written this way expect the same.
    if (!p) return VEK_ERR_INVALID_ARG;
    *rate = p->sampleRate;
    return VEK_OK;
}

std::int32_t VEK_TovraPremix_SetOutputDevice(void* inst, std::uint32_t v) {
    VEK_TovraPremix* p = core(inst);
    if (!p || v > 1) return VEK_ERR_INVALID_ARG;
    // The device selects between stereo and the wider headphone layouts, so the output mask has to
    // follow at once.
    p->outputDevice = v;
    return rederive(p);
}

std::int32_t VEK_TovraPremix_GetOutputDevice(void* inst, std::int32_t* v) {
    VEK_TovraPremix* p = core(inst);
    if (!p) return VEK_ERR_INVALID_ARG;
    *v = static_cast<std::int32_t>(p->outputDevice);
    return VEK_OK;
}

std::int32_t VEK_TovraPremix_SetStreamGain(void* inst, std::int32_t v) {
    VEK_TovraPremix* p = core(inst);
    if (!p || v < kStreamGainMin || v > kStreamGainMax) return VEK_ERR_INVALID_ARG;
    // Only the value is stored. The linear gain and the EQ volume follow during processing, when
    // headroom_stale sees the difference.
    p->streamGain = v;
    return VEK_OK;
}

std::int32_t VEK_TovraPremix_GetStreamGain(void* inst, std::int32_t* v) {
    VEK_TovraPremix* p = core(inst);
    if (!p) return VEK_ERR_INVALID_ARG;
    *v = p->streamGain;
    return VEK_OK;
}

static std::int32_t set_band(void* inst, std::uint32_t VEK_TovraPremix::*field, std::int64_t v,
                             bool force_on) {
    // The 64-bit value carries both the unsigned and the signed public parameters unchanged, so a
    // negative mode stays negative and a large unsigned one stays positive for the helper's range
    // check. force_on is passed as true for the two bands above 48 kHz.
    return vek_stage_set_band<VEK_TovraPremix>(inst, field, v, force_on, rederive);
}

static std::int32_t get_u32(void* inst, std::uint32_t VEK_TovraPremix::*field, std::int32_t* v) {
    return vek_stage_get<VEK_TovraPremix>(inst, field, v);
}

std::int32_t VEK_TovraPremix_SetBypassMode44kHz(void* inst, std::uint32_t v) {
    return set_band(inst, &VEK_TovraPremix::bypass44k, v, false);
}
std::int32_t VEK_TovraPremix_GetBypassMode44kHz(void* inst, std::int32_t* v) {
    return get_u32(inst, &VEK_TovraPremix::bypass44k, v);
}
std::int32_t VEK_TovraPremix_SetBypassMode48kHz(void* inst, std::uint32_t v) {
    return set_band(inst, &VEK_TovraPremix::bypass48k, v, false);
}
std::int32_t VEK_TovraPremix_GetBypassMode48kHz(void* inst, std::int32_t* v) {
    return get_u32(inst, &VEK_TovraPremix::bypass48k, v);
}
std::int32_t VEK_TovraPremix_SetBypassMode8896kHz(void* inst, std::int32_t v) {
    return set_band(inst, &VEK_TovraPremix::bypass88k96k, v, true);
}
std::int32_t VEK_TovraPremix_GetBypassMode8896kHz(void* inst, std::int32_t* v) {
    return get_u32(inst, &VEK_TovraPremix::bypass88k96k, v);
}
std::int32_t VEK_TovraPremix_SetBypassMode176192kHz(void* inst, std::int32_t v) {
    return set_band(inst, &VEK_TovraPremix::bypass176k192k, v, true);
}
std::int32_t VEK_TovraPremix_GetBypassMode176192kHz(void* inst, std::int32_t* v) {
    return get_u32(inst, &VEK_TovraPremix::bypass176k192k, v);
}

std::int32_t VEK_TovraPremix_SetStreamGainDownstream(void* inst, std::uint32_t v) {
    VEK_TovraPremix* p = core(inst);
    if (!p || v > 1) return VEK_ERR_INVALID_ARG;
    p->streamGainDownstream = v;
    return VEK_OK;
}
std::int32_t VEK_TovraPremix_GetStreamGainDownstream(void* inst, std::int32_t* v) {
    return get_u32(inst, &VEK_TovraPremix::streamGainDownstream, v);
}

std::int32_t VEK_TovraPremix_SetStreamGainHeadroomLimit(void* inst, std::int32_t v) {
    VEK_TovraPremix* p = core(inst);
    // The upper bound of 0 keeps the limit an attenuation, which headroom_of relies on when it
    // clamps between the limit and 0.
    if (!p || v < kHeadroomLimitMin || v > 0) return VEK_ERR_INVALID_ARG;
    p->headroomLimit = v;
    return VEK_OK;
}
std::int32_t VEK_TovraPremix_GetStreamGainHeadroomLimit(void* inst, std::int32_t* v) {
    VEK_TovraPremix* p = core(inst);
    if (!p) return VEK_ERR_INVALID_ARG;
    *v = p->headroomLimit;
    return VEK_OK;
}

std::int32_t VEK_TovraPremix_SetStreamGainHeadroomRatio(void* inst, std::uint32_t v) {
    VEK_TovraPremix* p = core(inst);
    // Values up to this maximum fit a signed 32-bit integer, so the casts in the headroom code
    // lose nothing. A ratio of 0 is accepted and gives no headroom.
    if (!p || v > kHeadroomRatioMax) return VEK_ERR_INVALID_ARG;
    p->headroomRatio = v;
    return VEK_OK;
}
std::int32_t VEK_TovraPremix_GetStreamGainHeadroomRatio(void* inst, std::int32_t* v) {
    return get_u32(inst, &VEK_TovraPremix::headroomRatio, v);
}

std::int32_t VEK_TovraPremix_SetInputChannelMask(void* inst, std::uint32_t lo, std::uint32_t hi) {
    // The output layout depends on the input mask, so the helper receives rederive to bring it up
    // to date.
    return vek_stage_set_input_mask<VEK_TovraPremix>(inst, lo, hi, rederive);
}
std::int32_t VEK_TovraPremix_GetInputChannelMask(void* inst, VEK_TovraChannelMask* v) {
    return vek_stage_get_mask<VEK_TovraPremix>(inst, &VEK_TovraPremix::inputMask, v);
}
std::int32_t VEK_TovraPremix_GetOutputChannelMask(void* inst, VEK_TovraChannelMask* v) {
    return vek_stage_get_mask<VEK_TovraPremix>(inst, &VEK_TovraPremix::outputMask, v);
}

std::int32_t VEK_TovraPremix_SetEnable(void* inst, std::uint32_t v) {
    VEK_TovraPremix* p = core(inst);
    if (!p || v > 1) return VEK_ERR_INVALID_ARG;
    // Stored and reported only; the processing chain below does not read it.
    p->enable = v;
    return VEK_OK;
}
std::int32_t VEK_TovraPremix_GetEnable(void* inst, std::int32_t* v) {
    return get_u32(inst, &VEK_TovraPremix::enable, v);
}

std::int32_t VEK_TovraPremix_SetBypassMode(void* inst, std::int32_t on) {
    return vek_stage_set_bypass_mode<VEK_TovraPremix>(inst, on);
}
std::int32_t VEK_TovraPremix_GetBypassMode(void* inst, std::int32_t* v) {
    return get_u32(inst, &VEK_TovraPremix::effectiveBypassMode, v);
}

// Applies the record field by field through the setters and stops at the first refusal. Fields
// before that one stay applied, so a failed call can leave a mix of old and new values.
std::int32_t VEK_TovraPremix_SetControls(void* inst, const VEK_TovraPremixControls* rec) {
    VEK_TovraPremix* p = core(inst);
    if (!p || !rec) return VEK_ERR_INVALID_ARG;
    std::int32_t r;
    if ((r = VEK_TovraPremix_SetEnable(p, rec->enable)) < 0) return r;
    if ((r = VEK_TovraPremix_SetOutputDevice(p, rec->outputDevice)) < 0) return r;
    if ((r = VEK_TovraPremix_SetStreamGain(p, rec->streamGain)) < 0) return r;
    if ((r = VEK_TovraPremix_SetBypassMode44kHz(p, rec->bypass44k)) < 0) return r;
    if ((r = VEK_TovraPremix_SetBypassMode48kHz(p, rec->bypass48k)) < 0) return r;
    // The two upper bands go to set_band directly, so the record's value is widened to 64 bits
    // instead of passing through the signed 32-bit parameter of the public setters.
    if ((r = set_band(p, &VEK_TovraPremix::bypass88k96k, rec->bypass88k96k, true)) < 0) return r;
    if ((r = set_band(p, &VEK_TovraPremix::bypass176k192k, rec->bypass176k192k, true)) < 0) return r;
    if ((r = VEK_TovraPremix_SetStreamGainDownstream(p, rec->streamGainDownstream)) < 0) return r;
    if ((r = VEK_TovraPremix_SetStreamGainHeadroomLimit(p, rec->headroomLimit)) < 0) return r;
    if ((r = VEK_TovraPremix_SetStreamGainHeadroomRatio(p, rec->headroomRatio)) < 0) return r;
    // The rate comes last, so its derivation already sees the new device and bypass bands, and the
    // component initialisation runs only after the other fields were accepted.
    return VEK_TovraPremix_SetSampleRate(p, rec->sampleRate);
}

std::int32_t VEK_TovraPremix_GetControls(void* inst, VEK_TovraPremixControls* rec) {
    VEK_TovraPremix* p = core(inst);
    if (!p || !rec) return VEK_ERR_INVALID_ARG;
    rec->enable = p->enable;
    rec->outputDevice = p->outputDevice;
    rec->streamGain = p->streamGain;
    rec->sampleRate = p->sampleRate;
    rec->bypass44k = p->bypass44k;
    rec->bypass48k = p->bypass48k;
    rec->bypass88k96k = p->bypass88k96k;
    rec->bypass176k192k = p->bypass176k192k;
    rec->streamGainDownstream = p->streamGainDownstream;
    rec->headroomLimit = p->headroomLimit;
    rec->headroomRatio = p->headroomRatio;
    return VEK_OK;
}

std::int32_t VEK_TovraPremix_GetVersion(const char** version) {
    if (!version) return VEK_ERR_INVALID_ARG;
    *version = vek_tovra_pkg_version_string;
    return VEK_OK;
}

_BIXHaldenObj* VEK_TovraPremix_GetHaldenObj(void* inst) {
    VEK_TovraPremix* p = core(inst);
    // The object remains owned by the core and lives in the core's block, so the pointer is no
    // longer valid once that memory is released.
    return p ? p->halden : nullptr;
}

void* VEK_TovraPremix_GetOriel2Obj(void* inst) {
    VEK_TovraPremix* p = core(inst);
    return p ? p->oriel2 : nullptr;
}

// ---- the premix chain ---------------------------------------------------------------

namespace {

// Frames per call of the levelling object and the EQ engine. It must stay a power of two, because
// the length check in VEK_TovraPremix_Process masks with kBlock - 1.
constexpr std::int32_t kBlock = 256;
constexpr float kQuarter = 0.25f;       // -12 dB before a multichannel downmix
constexpr float kEighth = 0.125f;       // -18 dB after it while levelling is off
constexpr float kSixteenth = 0.0625f;   // -24 dB of headroom for the stages that follow

void scale_planes(float* const* planes, std::int32_t nch, float g, std::uint32_t n) {
    for (std::int32_t c = 0; c < nch; ++c) vek_flib_array_multiply_by_scalar_f32_inplace(planes[c], g, n);
}

bool is_mono(std::int32_t nch, std::uint32_t maskLo) { return maskLo == 0x1 || nch == 1; }

// Levelling of planes 0 and 1, block by block, in place.
std::int32_t level_pair(VEK_TovraPremix* p, float* const* in, std::int32_t blocks, void* ws) {
    for (std::int32_t b = 0; b < blocks; ++b) {
        // The same pair serves as input and output. If a block fails, the ones before it are
        // already levelled in place.
        BIXStereoCh pair{in[0] + b * kBlock, in[1] + b * kBlock};
        const std::int32_t r = BIX_Halden_Process(p->halden, &pair, &pair, kBlock, ws);
        if (r < 0) return r;
    }
    return 0;
}

// Output channels of the full path, before anything is touched.
std::int32_t full_path_channels(const VEK_TovraPremix* p, std::int32_t nch, std::uint32_t maskLo) {
    if (is_mono(nch, maskLo)) return 2;
    if (p->outputDevice == 0) return nch >= 3 ? 2 : nch;
    if (maskLo == 0x26) return 2;
    if (nch >= 3 && nch <= 5) return 6;
    if (maskLo & kBitCentreSurround) return (maskLo & kBitLfe) ? 8 : 7;
    return nch;
}

// The counterpart for process_bypass: a kept layout returns nch even for a single channel, which
// is then not duplicated.
std::int32_t bypass_path_channels(const VEK_TovraPremix* p, std::int32_t nch, std::uint32_t maskLo) {
    if (p->effectiveBypassMode & VEK_TOVRA_BYPASS_MODE_KEEP_LAYOUT) return nch;
    if (is_mono(nch, maskLo) || nch >= 3) return 2;
    return nch;
}

std::int32_t process_full(VEK_TovraPremix* p, float** in, float** out, std::int32_t nch,
                          std::uint32_t maskLo, std::int32_t n, void* ws) {
    const std::uint32_t un = static_cast<std::uint32_t>(n);
    const std::int32_t blocks = n / kBlock;
    // The re-layout below may exchange entries of in; the guard puts them back on every return,
    // including the early error returns.
    VekPlaneGuard guard(in);
    float* const fws = static_cast<float*>(ws);
    std::int32_t channels = nch;
    std::int32_t r = 0;

    if (p->outputDevice == 0) {
        float level_gain = kSixteenth;
        if (is_mono(nch, maskLo)) {
            // The duplicate goes into plane 1, which carries no input for a single channel. This
            // is one reason why all eight input planes must be present.
            vek_flib_array_copy_f32(in[0], in[1], un);
            channels = 2;
        } else if (nch >= 3) {
            const bool levelling = BIX_Halden_GetEnable(p->halden) != 0;
            // Scaling before the sum leaves room for several channels adding up in two planes.
            // Together with level_gain the downmix path gets 1/4 * 1/16 = 1/64, or 1/4 * 1/8 =
            // 1/32 while levelling is off.
            scale_planes(in, nch, kQuarter, un);
            if ((r = VEK_Tovra_DownmixtoStereo(in, in, nch, maskLo, n, fws)) < 0) return r;
            level_gain = levelling ? kSixteenth : kEighth;
            channels = 2;
        }
        // Levelling comes before level_gain, so it works on the signal without the headroom that
        // the EQ stage needs.
        if ((r = level_pair(p, in, blocks, ws)) < 0) return r;
        vek_flib_array_multiply_by_scalar_f32_inplace(in[0], level_gain, un);
        vek_flib_array_multiply_by_scalar_f32_inplace(in[1], level_gain, un);
    } else {
        // Done before the re-layout, while the first nch planes are still exactly the ones that
        // carry input. This device has no levelling step.
        scale_planes(in, nch, kSixteenth, un);
        if (is_mono(nch, maskLo)) {
            vek_flib_array_copy_f32(in[0], in[1], un);
            channels = 2;
        } else if (maskLo == 0x26) {
            // As in the layout derivation, L/R/LFE has to be tested before the range of 3 to 5
            // channels.
            if ((r = VEK_Tovra_DownmixtoStereo(in, in, nch, maskLo, n, fws)) < 0) return r;
            channels = 2;
        } else if (nch >= 3 && nch <= 5) {
            if ((r = VEK_Tovra_Upmixto6Channel(in, nch, maskLo, n, fws)) < 0) return r;
            channels = 6;
        } else if (maskLo & kBitCentreSurround) {
            if ((r = VEK_Tovra_Upmixto6Channel(in, nch, maskLo, n, fws)) < 0) return r;
            // The re-layout call is the same as for 5.1; the number of planes to process follows
            // from the mask alone.
            channels = (maskLo & kBitLfe) ? 8 : 7;
        }
    }

    // Must precede the EQ loop, since it sets the master volume the engine uses for this buffer as
    // well as the linear gain applied after it.
    vekTovraCalculateHeadroomAndStreamGain(p);

    std::int32_t eq = 0;
    for (std::int32_t b = 0; b < blocks; ++b) {
        float* bin[8];
        float* bout[8];
        for (std::int32_t c = 0; c < channels; ++c) {
            // Plane pointers advance by whole blocks: b = 2 starts at sample 512. Eight entries
            // suffice because channels is never above 8.
            bin[c] = in[c] + b * kBlock;
            bout[c] = out[c] + b * kBlock;
        }
        eq = VEK_Oriel2_Process(p->oriel2, bin, bout, channels, kBlock, ws);
        // An engine error leaves at once, with later blocks unwritten and the stream gain not
        // applied to those already done.
        if (eq < 0) return eq;
    }
    scale_planes(out, channels, p->linearStreamGain, un);
    return eq;
}

std::int32_t process_bypass(VEK_TovraPremix* p, float** in, float** out, std::int32_t nch,
                            std::uint32_t maskLo, std::int32_t n, void* ws) {
    const std::uint32_t un = static_cast<std::uint32_t>(n);
    const std::uint32_t mode = p->effectiveBypassMode;
    const bool keep = (mode & VEK_TOVRA_BYPASS_MODE_KEEP_LAYOUT) != 0;
    std::int32_t channels = nch;
    bool downmixed = false;
    std::int32_t r = 0;
    // Bypass runs neither levelling nor the EQ; it only brings the channels to stereo where
    // needed, copies them out and applies gains.
    if (!keep && is_mono(nch, maskLo)) {
        vek_flib_array_copy_f32(in[0], in[1], un);
        channels = 2;
    } else if (!keep && nch >= 3) {
        scale_planes(in, nch, kQuarter, un);
        if ((r = VEK_Tovra_DownmixtoStereo(in, in, nch, maskLo, n, static_cast<float*>(ws))) < 0) return r;
        channels = 2;
        downmixed = true;
    }
    for (std::int32_t c = 0; c < channels; ++c) {
        // Without headroom a downmix still carries the 1/4 from above. Otherwise it gets 1/4 * 1/8
        // = 1/32 in total, against 1/16 for channels that were not mixed.
        if (mode & VEK_TOVRA_BYPASS_MODE_NO_HEADROOM)
            vek_flib_array_copy_f32(in[c], out[c], un);
        else
            vek_flib_array_multiply_by_scalar_f32(in[c], out[c], downmixed ? kEighth : kSixteenth, un);
    }
    // Leaving here also skips the headroom calculation, so the cache stays as it was.
    if (mode & VEK_TOVRA_BYPASS_MODE_NO_STREAM_GAIN) return r;
    vekTovraCalculateHeadroomAndStreamGain(p);
    scale_planes(out, channels, p->linearStreamGain, un);
    return r;
}

}  // namespace

// The premix chain.
//
// Full path (effective bypass mode 0):
//   loudspeakers: a single channel is duplicated to both sides; more than two channels
//     are scaled by 1/4 and downmixed to stereo; the pair is levelled on 256-sample
//     blocks and scaled by 1/16 (1/8 after a downmix while levelling is off);
//   headphones: every channel scaled by 1/16, then a single channel duplicated, L/R/LFE
//     downmixed, 3 to 5 channels re-laid into the 5.1 slots and layouts with a centre
//     surround into the 7.1 slots;
//   then the headroom manager, the volume-aware EQ on 256-sample blocks (input planes to
//   output planes) and the linear stream gain. The caller's eight entries of in are left
//   in their order.
// Bypass path: to stereo unless the layout is kept, a copy or a 1/16 scale (1/8 after a
// downmix) into the output planes, then the stream gain unless it is skipped.
// A single channel counts as mono whatever its mask bit, so the EQ engine, which needs
// two channels or more, always gets a pair.
std::int32_t VEK_TovraPremix_Process(void* inst, VEK_TovraChannelPlanes* in, VEK_TovraChannelPlanes* out,
                                     std::int32_t nch, std::uint32_t maskLo, std::int32_t n, void* ws) {
    // The input planes double as working storage: scaling, mixing and levelling overwrite their
    // samples, and only the order of the pointers is preserved.
    VEK_TovraPremix* p = core(inst);
    if (!p || !in || !out || !ws) return VEK_ERR_INVALID_ARG;
    if (nch < 1 || nch > 8) return VEK_ERR_INVALID_ARG;
    // The length must be a multiple of 256: 512 passes and 300 is refused. Zero passes too and
    // processes no samples.
    if (n < 0 || (n & (kBlock - 1)) != 0) return VEK_ERR_BAD_FORMAT;
    // The count is needed first because only the output planes that will be written are checked,
    // while all eight input planes are required. These checks finish before any sample is changed,
    // so a refused call leaves the audio intact.
    const std::int32_t channels = p->effectiveBypassMode == 0 ? full_path_channels(p, nch, maskLo)
                                                              : bypass_path_channels(p, nch, maskLo);
    for (int c = 0; c < 8; ++c)
        if (!in[c]) return VEK_ERR_INVALID_ARG;
    for (std::int32_t c = 0; c < channels; ++c)
        if (!out[c]) return VEK_ERR_INVALID_ARG;
    if (p->effectiveBypassMode != 0) return process_bypass(p, in, out, nch, maskLo, n, ws);
    return process_full(p, in, out, nch, maskLo, n, ws);
}
