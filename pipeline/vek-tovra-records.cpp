// Compile-time pinning of the whole-block records of the public header. A host passes them
// by value as raw bytes, so their layout is fixed on every target, whatever the pointer
// width: each size and field offset below is part of the interface.
#include "vek-tovra.h"

#include <cstddef>

// Static assertions check, for each record handed across the interface, its total size and the
// byte offsets of chosen fields, so a wrong layout stops the build and nothing executes at run
// time. The effect records come first, then the premix, postmix and pipeline records that embed
// many of them, so an inner change also shifts outer numbers. VEK_PIN hands its field to offsetof
// as a designator, which lets a pin reach a nested member or an array element, and it turns the
// names into the message, such as "_VEK_AEQ_Params_t.enable moved".
#define VEK_PIN(type, field, offset) \
    static_assert(offsetof(type, field) == (offset), #type "." #field " moved")

// Sizes are checked beside offsets because growth after the last pinned field would move no offset
// in this record, yet would shift whatever follows it in an outer one.
static_assert(sizeof(_VEK_AEQ_Params_t) == 12);
VEK_PIN(_VEK_AEQ_Params_t, enable, 0);
VEK_PIN(_VEK_AEQ_Params_t, inputGain, 4);
VEK_PIN(_VEK_AEQ_Params_t, outputGain, 6);
VEK_PIN(_VEK_AEQ_Params_t, bypassGain, 8);

static_assert(sizeof(_VEK_GEQ10B_Params_t) == 28);
VEK_PIN(_VEK_GEQ10B_Params_t, enable, 0);
VEK_PIN(_VEK_GEQ10B_Params_t, inputGain, 4);
VEK_PIN(_VEK_GEQ10B_Params_t, bandGain, 6);
// Pinning the last element fixes the element width as well as the start: (24 - 6) / 9 = 2 bytes
// per band. The ten gains end at 26, and two more bytes fill the record to 28.
VEK_PIN(_VEK_GEQ10B_Params_t, bandGain[9], 24);

static_assert(sizeof(_VEK_GEQ5B_Params_t) == 28);
VEK_PIN(_VEK_GEQ5B_Params_t, enable, 0);
VEK_PIN(_VEK_GEQ5B_Params_t, inputGain, 4);
// The band gains begin at 8 here but at 6 in the ten-band record, while both records take 28
// bytes. The equal sizes cannot tell the layouts apart; this offset can.
VEK_PIN(_VEK_GEQ5B_Params_t, bandGain, 8);

static_assert(sizeof(_VEK_HALDEN_Params_t) == 20);
VEK_PIN(_VEK_HALDEN_Params_t, enable, 0);
VEK_PIN(_VEK_HALDEN_Params_t, levelIntensity, 4);
VEK_PIN(_VEK_HALDEN_Params_t, volMode, 8);
VEK_PIN(_VEK_HALDEN_Params_t, inputGain, 12);
VEK_PIN(_VEK_HALDEN_Params_t, outputGain, 14);
// inputGain and outputGain share the word at 12, two bytes each, so widening either to 32 bits
// would push lkfs off 16.
VEK_PIN(_VEK_HALDEN_Params_t, lkfs, 16);

// This record is embedded twice further down, as volumeEq at 20 and as personalEq at 292, so a
// change of its layout has to be carried into both sets of nested pins.
static_assert(sizeof(VEK_Oriel2_Controls) == 96);
VEK_PIN(VEK_Oriel2_Controls, mode, 0);
VEK_PIN(VEK_Oriel2_Controls, mvDownstream, 4);
VEK_PIN(VEK_Oriel2_Controls, masterVolume, 8);
VEK_PIN(VEK_Oriel2_Controls, targetSpl, 12);
VEK_PIN(VEK_Oriel2_Controls, systemSpl, 16);
VEK_PIN(VEK_Oriel2_Controls, systemCalibLevel, 20);
VEK_PIN(VEK_Oriel2_Controls, hfCompFactor, 24);
VEK_PIN(VEK_Oriel2_Controls, lfCompFactor, 28);
VEK_PIN(VEK_Oriel2_Controls, hearingTest, 32);
// hearingTest spans 32 to 60 and refHearingTest 60 to 88, 28 bytes each.
VEK_PIN(VEK_Oriel2_Controls, refHearingTest, 60);
VEK_PIN(VEK_Oriel2_Controls, contentDrType, 88);
VEK_PIN(VEK_Oriel2_Controls, maxLfGain, 92);

static_assert(sizeof(_VEK_BIX3D_Params_t) == 28);
VEK_PIN(_VEK_BIX3D_Params_t, enable, 0);
VEK_PIN(_VEK_BIX3D_Params_t, mode, 4);
VEK_PIN(_VEK_BIX3D_Params_t, headphoneEnable, 8);
VEK_PIN(_VEK_BIX3D_Params_t, highBitRateEnable, 12);
VEK_PIN(_VEK_BIX3D_Params_t, inputGain, 16);
VEK_PIN(_VEK_BIX3D_Params_t, outputGain, 18);
VEK_PIN(_VEK_BIX3D_Params_t, bypassGain, 20);
VEK_PIN(_VEK_BIX3D_Params_t, spaceLevel, 22);
VEK_PIN(_VEK_BIX3D_Params_t, centerLevel, 24);

static_assert(sizeof(_VEK_LATORA_Params_t) == 16);
VEK_PIN(_VEK_LATORA_Params_t, enable, 0);
VEK_PIN(_VEK_LATORA_Params_t, handsetHpfEnable, 4);
VEK_PIN(_VEK_LATORA_Params_t, inputGain, 8);
VEK_PIN(_VEK_LATORA_Params_t, bypassGain, 10);
VEK_PIN(_VEK_LATORA_Params_t, centerBoostGain, 12);
// A two-byte level at 14 ends exactly at 16, so there is no tail padding to absorb a new field;
// one more would grow the record and move gravo inside the Plena record.
VEK_PIN(_VEK_LATORA_Params_t, speakerSeparationLevel, 14);

static_assert(sizeof(_VEK_GRAVO_Params_t) == 44);
VEK_PIN(_VEK_GRAVO_Params_t, enable, 0);
VEK_PIN(_VEK_GRAVO_Params_t, mode, 4);
VEK_PIN(_VEK_GRAVO_Params_t, levelIndependent, 8);
VEK_PIN(_VEK_GRAVO_Params_t, splitAnalysis, 12);
VEK_PIN(_VEK_GRAVO_Params_t, audioSize, 16);
VEK_PIN(_VEK_GRAVO_Params_t, analysisSize, 20);
VEK_PIN(_VEK_GRAVO_Params_t, outputOption, 24);
VEK_PIN(_VEK_GRAVO_Params_t, inputGain, 28);
VEK_PIN(_VEK_GRAVO_Params_t, outputGain, 30);
VEK_PIN(_VEK_GRAVO_Params_t, bypassGain, 32);
VEK_PIN(_VEK_GRAVO_Params_t, level, 34);
VEK_PIN(_VEK_GRAVO_Params_t, compressorLevel, 36);
VEK_PIN(_VEK_GRAVO_Params_t, referenceLevel, 38);
VEK_PIN(_VEK_GRAVO_Params_t, bassClarityLevel, 40);

static_assert(sizeof(_VEK_GRAVO_CustomSpeakerCoefs_t) == 104);
VEK_PIN(_VEK_GRAVO_CustomSpeakerCoefs_t, coef, 8);

// Three of the records pinned above lie back to back at the front: 28 bytes reach latora at 28, 16
// more reach gravo at 44, and 44 more reach this record's own enable at 88.
static_assert(sizeof(_VEK_PLENA_Params_t) == 124);
VEK_PIN(_VEK_PLENA_Params_t, bix3d, 0);
VEK_PIN(_VEK_PLENA_Params_t, latora, 28);
VEK_PIN(_VEK_PLENA_Params_t, gravo, 44);
VEK_PIN(_VEK_PLENA_Params_t, enable, 88);
VEK_PIN(_VEK_PLENA_Params_t, enhanceMode, 92);
VEK_PIN(_VEK_PLENA_Params_t, crossoverEnable, 96);
VEK_PIN(_VEK_PLENA_Params_t, hpfEnable, 100);
VEK_PIN(_VEK_PLENA_Params_t, aclarEnable, 104);
VEK_PIN(_VEK_PLENA_Params_t, nitidEnable, 108);
VEK_PIN(_VEK_PLENA_Params_t, inputGain, 112);
VEK_PIN(_VEK_PLENA_Params_t, outputGain, 114);
VEK_PIN(_VEK_PLENA_Params_t, bypassGain, 116);
VEK_PIN(_VEK_PLENA_Params_t, aclarLevel, 118);
VEK_PIN(_VEK_PLENA_Params_t, nitidLevel, 120);

static_assert(sizeof(VEK_OSSIA_Controls) == 40);
VEK_PIN(VEK_OSSIA_Controls, downmixMode, 0);
VEK_PIN(VEK_OSSIA_Controls, superStereoMode, 4);
VEK_PIN(VEK_OSSIA_Controls, inputGain, 8);
VEK_PIN(VEK_OSSIA_Controls, bypassReverb, 12);
VEK_PIN(VEK_OSSIA_Controls, bypassConv, 16);
VEK_PIN(VEK_OSSIA_Controls, bypassHeadphoneEQ, 20);
VEK_PIN(VEK_OSSIA_Controls, superStereoCoef, 24);

static_assert(sizeof(VEK_OSSIA_BrirCfg) == 40);
// The first 16 bytes must keep their size in 32-bit and 64-bit builds alike. Bare pointers there
// would take 4 bytes each in one and 8 in the other, and channelMask would move.
VEK_PIN(VEK_OSSIA_BrirCfg, channelMask, 16);
VEK_PIN(VEK_OSSIA_BrirCfg, numChannels, 20);
VEK_PIN(VEK_OSSIA_BrirCfg, numTaps, 24);
VEK_PIN(VEK_OSSIA_BrirCfg, sampleRate, 28);
VEK_PIN(VEK_OSSIA_BrirCfg, reverbPreGain, 32);
VEK_PIN(VEK_OSSIA_BrirCfg, reverbCutoff, 36);

// A size is a multiple of the record's alignment and 28 is not a multiple of 8, so no member may
// need eight-byte alignment; one that did would round the record up to 32.
static_assert(sizeof(VEK_OSSIA_HpeqCfg) == 28);
VEK_PIN(VEK_OSSIA_HpeqCfg, sampleRate, 16);
VEK_PIN(VEK_OSSIA_HpeqCfg, numTaps, 20);
VEK_PIN(VEK_OSSIA_HpeqCfg, leftExponent, 24);
VEK_PIN(VEK_OSSIA_HpeqCfg, rightExponent, 26);

static_assert(sizeof(VEK_TovraPremixParams) == 156);
VEK_PIN(VEK_TovraPremixParams, halden, 0);
VEK_PIN(VEK_TovraPremixParams, volumeEq, 20);
// Each nested offset is the start of volumeEq plus the offset inside VEK_Oriel2_Controls: 20 + 32
// = 52 here, then 80, 108 and 112. If these fail while the inner pins hold, volumeEq itself has
// moved.
VEK_PIN(VEK_TovraPremixParams, volumeEq.hearingTest, 52);
VEK_PIN(VEK_TovraPremixParams, volumeEq.refHearingTest, 80);
VEK_PIN(VEK_TovraPremixParams, volumeEq.contentDrType, 108);
VEK_PIN(VEK_TovraPremixParams, volumeEq.maxLfGain, 112);
// volumeEq ends at 20 + 96 = 116, so the stage's own fields follow without a gap.
VEK_PIN(VEK_TovraPremixParams, outputDevice, 116);
VEK_PIN(VEK_TovraPremixParams, streamGain, 120);
VEK_PIN(VEK_TovraPremixParams, bypassMode44k, 128);
VEK_PIN(VEK_TovraPremixParams, bypassMode48k, 132);
VEK_PIN(VEK_TovraPremixParams, bypassMode88k96k, 136);
VEK_PIN(VEK_TovraPremixParams, bypassMode176k192k, 140);
VEK_PIN(VEK_TovraPremixParams, streamGainDownstream, 144);
VEK_PIN(VEK_TovraPremixParams, headroomLimit, 148);
VEK_PIN(VEK_TovraPremixParams, headroomRatio, 152);

static_assert(sizeof(VEK_TovraPostmixParams) == 61468);
VEK_PIN(VEK_TovraPostmixParams, outputDevice, 0);
VEK_PIN(VEK_TovraPostmixParams, gain, 4);
VEK_PIN(VEK_TovraPostmixParams, hpfEnable, 8);
VEK_PIN(VEK_TovraPostmixParams, limiterEnable, 12);
VEK_PIN(VEK_TovraPostmixParams, stereoMode, 16);
VEK_PIN(VEK_TovraPostmixParams, multiChMode, 20);
VEK_PIN(VEK_TovraPostmixParams, inputGain, 24);
VEK_PIN(VEK_TovraPostmixParams, bypassHpeq, 48);
VEK_PIN(VEK_TovraPostmixParams, aeqEnable, 72);
VEK_PIN(VEK_TovraPostmixParams, dcCutEnable, 96);
VEK_PIN(VEK_TovraPostmixParams, bypassMode44k, 104);
VEK_PIN(VEK_TovraPostmixParams, bypassMode48k, 108);
VEK_PIN(VEK_TovraPostmixParams, bypassMode88k96k, 112);
VEK_PIN(VEK_TovraPostmixParams, bypassMode176k192k, 116);
VEK_PIN(VEK_TovraPostmixParams, limiterMasterVolume, 120);
VEK_PIN(VEK_TovraPostmixParams, bypassGain, 124);
VEK_PIN(VEK_TovraPostmixParams, plena, 128);
// The plena pins add 128 to the inner offsets: latora 128 + 28 = 156, gravo 128 + 44 = 172, enable
// 128 + 88 = 216. The block ends at 128 + 124 = 252, where geq10b starts.
VEK_PIN(VEK_TovraPostmixParams, plena.latora, 156);
VEK_PIN(VEK_TovraPostmixParams, plena.gravo, 172);
VEK_PIN(VEK_TovraPostmixParams, plena.enable, 216);
VEK_PIN(VEK_TovraPostmixParams, plena.inputGain, 240);
VEK_PIN(VEK_TovraPostmixParams, plena.nitidLevel, 248);
VEK_PIN(VEK_TovraPostmixParams, geq10b, 252);
VEK_PIN(VEK_TovraPostmixParams, aeq, 280);
// The chain of whole records continues: geq10b 252 + 28 = 280, aeq 280 + 12 = 292, and personalEq
// 292 + 96 = 388, the start of ossia.
VEK_PIN(VEK_TovraPostmixParams, personalEq, 292);
VEK_PIN(VEK_TovraPostmixParams, personalEq.hearingTest, 324);
VEK_PIN(VEK_TovraPostmixParams, personalEq.refHearingTest, 352);
VEK_PIN(VEK_TovraPostmixParams, personalEq.contentDrType, 380);
VEK_PIN(VEK_TovraPostmixParams, personalEq.maxLfGain, 384);
VEK_PIN(VEK_TovraPostmixParams, ossia, 388);
VEK_PIN(VEK_TovraPostmixParams, ossia.bypassConv, 404);
VEK_PIN(VEK_TovraPostmixParams, ossia.superStereoCoef, 412);
VEK_PIN(VEK_TovraPostmixParams, brir0, 428);
// The three slots differ in length: brir0 spans 32840 bytes, while brir1 and brir2 span 12340
// each, so their contents are not interchangeable byte for byte.
VEK_PIN(VEK_TovraPostmixParams, brir1, 33268);
VEK_PIN(VEK_TovraPostmixParams, brir2, 45608);
VEK_PIN(VEK_TovraPostmixParams, hpeq, 57948);
VEK_PIN(VEK_TovraPostmixParams, hpfCustomCoefs, 58488);
VEK_PIN(VEK_TovraPostmixParams, aeqCustomCoefs, 58572);
VEK_PIN(VEK_TovraPostmixParams, plenaHpfCustomCoefs, 61260);
VEK_PIN(VEK_TovraPostmixParams, plenaXoverCustomCoefs, 61304);
// The last member closes the record exactly: 61364 + 104 = 61468.
VEK_PIN(VEK_TovraPostmixParams, gravoCustomSpeakerCoefs, 61364);

static_assert(sizeof(VEK_TovraPipelineParams) == 61624);
VEK_PIN(VEK_TovraPipelineParams, premix, 0);
// postmix follows premix directly, and 156 + 61468 gives the total of 61624. The start at 156 is
// aligned to 4 but not to 8, so an eight-byte-aligned member in postmix would push it to 160.
VEK_PIN(VEK_TovraPipelineParams, postmix, 156);

#undef VEK_PIN
