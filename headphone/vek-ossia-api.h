// Ossia headphone virtualizer: size queries, creation in caller memory or through an
// allocator record, controls, the room-response and headphone-EQ records, banks and
// delayed preparation. Processing: vek-ossia.h.
//
// Records are read bytewise (any alignment). The room-response record (VEK_OSSIA_BrirCfg
// head, then exponents and taps, 40 + 4N + 4NT bytes) and the headphone-EQ record
// (VEK_OSSIA_HpeqCfg head, then taps, 28 + 4P bytes) are validated whole before anything
// changes; recBytes is the size of the caller's buffer, or kOssiaRecordUnsized when the
// caller vouches that the buffer holds the whole record its head describes.
#pragma once

#include <cstdint>

#include "flib/vek-flib-common.h"
#include "headphone/vek-ossia.h"

inline constexpr std::uint32_t kOssiaRecordUnsized = 0xffffffffu;

// 0 when the create data is refused.
std::uint32_t VEK_OSSIA_GetSizeof(const VEK_OSSIA_CreateData* cd);
std::uint32_t VEK_OSSIA_GetSizeofWs(const VEK_OSSIA_CreateData* cd);
// Create data check: null, a bank count above 50, c1 or c2 above c0, L or H outside
// 1..65536, a block size the convolution refuses (a power of two of at least 8), or
// min(H, B) not a power of two of at least 8: -10006.
std::int32_t vekOssiaCheckCreateDataRange(const VEK_OSSIA_CreateData* cd);
// With an allocator record every piece is drawn through it (mem is then unused); else the
// instance is carved from mem (VEK_OSSIA_GetSizeof bytes, 4-byte aligned); with neither
// -10004. A Create that fails releases through the allocator what it drew.
std::int32_t VEK_OSSIA_Create(void** out, void* mem, const VEK_TovraAllocator* alloc,
                              const VEK_OSSIA_CreateData* cd);
std::int32_t VEK_OSSIA_Destroy(void* inst, const VEK_TovraAllocator* alloc);
std::int32_t VEK_OSSIA_SetControlDefaults(void* inst);
std::int32_t VEK_OSSIA_CleanInternalBuffers(void* inst);

// Controls; a refused value (-10006) changes nothing.
std::int32_t VEK_OSSIA_SetDownmixMode(void* inst, std::uint32_t v);
std::int32_t VEK_OSSIA_SetSuperStereoMode(void* inst, std::uint32_t v);
std::int32_t VEK_OSSIA_SetSuperStereoCoef(void* inst, const std::int32_t coef[4]);
std::int32_t VEK_OSSIA_SetInputGain(void* inst, std::int32_t milliDb);
std::int32_t VEK_OSSIA_SetBypassReverb(void* inst, std::uint32_t v);
std::int32_t VEK_OSSIA_SetBypassConv(void* inst, std::uint32_t v);
std::int32_t VEK_OSSIA_SetBypassHeadphoneEQ(void* inst, std::uint32_t v);
// Fields in the order bypassHeadphoneEQ, superStereoMode, coefficients, downmixMode,
// inputGain, bypassConv, bypassReverb; the first bad one stops with -10006.
std::int32_t VEK_OSSIA_SetControls(void* inst, const VEK_OSSIA_Controls* c);
std::int32_t VEK_OSSIA_SetSampleRate(void* inst, std::int32_t rate);
std::int32_t VEK_OSSIA_SetBrirCfg(void* inst, const void* rec, std::uint32_t recBytes, void* ws);
std::int32_t VEK_OSSIA_SetHpeqCfg(void* inst, const void* rec, std::uint32_t recBytes, void* ws);
std::int32_t VEK_OSSIA_SetBank(void* inst, std::uint32_t bank);
std::int32_t VEK_OSSIA_SetDelayedModeParam(void* inst, std::uint32_t v);

// The checks the setters apply, on their own: 0 for a value the setter takes, else what
// it answers (-10006, or -10002 for a room-response record with more channels than its
// bank holds); nothing changes. CheckFlag is that of the three bypass flags. A record is
// checked for the given bank (kOssiaCurrentBank: the current one, as SetBrirCfg checks
// it) and at the instance's rate; a record of no taps is taken.
inline constexpr std::int32_t kOssiaCurrentBank = -1;
std::int32_t VEK_OSSIA_CheckDownmixMode(std::uint32_t v);
std::int32_t VEK_OSSIA_CheckSuperStereoMode(std::uint32_t v);
std::int32_t VEK_OSSIA_CheckFlag(std::uint32_t v);
std::int32_t VEK_OSSIA_CheckSuperStereoCoef(const std::int32_t coef[4]);
std::int32_t VEK_OSSIA_CheckInputGain(std::int32_t milliDb);
std::int32_t VEK_OSSIA_CheckControls(const VEK_OSSIA_Controls* c);
std::int32_t VEK_OSSIA_CheckBank(std::uint32_t bank);
std::int32_t VEK_OSSIA_CheckDelayedModeParam(std::uint32_t v);
std::int32_t VEK_OSSIA_CheckBrirCfg(const void* inst, std::int32_t bank, const void* rec, std::uint32_t recBytes);
std::int32_t VEK_OSSIA_CheckHpeqCfg(const void* inst, const void* rec, std::uint32_t recBytes);

std::int32_t VEK_OSSIA_GetControls(void* inst, VEK_OSSIA_Controls* c);
std::int32_t VEK_OSSIA_GetDownmixMode(void* inst, std::int32_t* v);
std::int32_t VEK_OSSIA_GetSuperStereoMode(void* inst, std::int32_t* v);
std::int32_t VEK_OSSIA_GetInputGain(void* inst, std::int32_t* v);
std::int32_t VEK_OSSIA_GetBypassReverb(void* inst, std::int32_t* v);
std::int32_t VEK_OSSIA_GetBypassConv(void* inst, std::int32_t* v);
std::int32_t VEK_OSSIA_GetHeadphoneEQ(void* inst, std::int32_t* v);  // the bypass flag
std::int32_t VEK_OSSIA_GetSampleRate(void* inst, std::int32_t* v);
std::int32_t VEK_OSSIA_GetBank(void* inst, std::int32_t* v);
std::int32_t VEK_OSSIA_GetSuperStereoCoef(void* inst, std::int32_t coef[4]);
std::int32_t VEK_OSSIA_GetRoomUuid(void* inst, std::uint8_t uuid[16]);
std::int32_t VEK_OSSIA_GetHpEqUuid(void* inst, std::uint8_t uuid[16]);
std::int32_t VEK_OSSIA_GetDelayedModeParam(void* inst, std::int32_t* v);
std::int32_t VEK_OSSIA_GetLatency(void* inst, std::int32_t* v);
std::int32_t VEK_OSSIA_GetVersion(const char** version);

extern const char vek_ossia_lib_version_string[];
