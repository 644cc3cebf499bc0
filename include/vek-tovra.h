/*
 * vek-tovra.h: public interface of the vektovra audio post-processing library.
 *
 * Three families of functions are exported with C linkage:
 *   VEK_TovraPremix_API_*    the premix stage on its own,
 *   VEK_TovraPostmix_API_*   the postmix stage on its own,
 *   VEK_TovraPipeline_API_*  premix, 24-bit step and postmix in one instance.
 *
 * Life cycle of an instance: GetSizeof; then Create (heap block of GetSizeof bytes) or
 * Initialize on caller memory of that size, 4-byte aligned; then any mix of SetParam,
 * GetParam and Process on the caller's thread; then Deinitialize, and Destroy for an
 * instance made by Create. The handle is the address of the instance block.
 *
 * The header compiles as C99 and as C++.
 */
#ifndef VEK_TOVRA_H
#define VEK_TOVRA_H

#include <stdint.h>

#if defined(__GNUC__)
#define VEK_API __attribute__((visibility("default")))
#else
#define VEK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------------------------------
 * Result codes. Negative values are errors and stop the operation; positive values are
 * notices: the call did what it could and says why it did no more.
 * ------------------------------------------------------------------------------------- */
#define VEK_OK                   0
#define VEK_ERR_UNSUPPORTED      (-10001)
#define VEK_ERR_CAPACITY         (-10002)
#define VEK_ERR_ALIGNMENT        (-10003)
#define VEK_ERR_NO_MEMORY        (-10004)
#define VEK_ERR_LAYOUT           (-10005)
#define VEK_ERR_INVALID_ARG      (-10006)
#define VEK_ERR_BAD_FORMAT       (-10012)
#define VEK_ERR_COMPONENT        (-10019)
#define VEK_ERR_VERSION          (-10022)

/* A range check rejected the value; passed through unchanged. */
#define VEK_PPP_ERR_RANGE        (-2)
/* Sample conversion: a null channel pointer or a partial frame in direct mode. */
#define VEK_PCM_ERR_ARGUMENT     (-2)
/* Sample conversion: a format code outside 0..4. */
#define VEK_PCM_ERR_FORMAT       (-3)

#define VEK_WARN_UNKNOWN_PARAM   10003
#define VEK_WARN_READ_ONLY       10004
#define VEK_WARN_WRITE_ONLY      10005
#define VEK_WARN_FADER_BUSY      10007

/* ---------------------------------------------------------------------------------------
 * Sample formats of the caller's buffers. A stride of 1 means planar buffers; a stride
 * of k reads every k-th container (interleaved audio of k channels).
 * ------------------------------------------------------------------------------------- */
#define VEK_PCM_FORMAT_F32         0 /* 32-bit float, full scale +-1.0          */
#define VEK_PCM_FORMAT_I32         1 /* signed 32-bit, Q31                      */
#define VEK_PCM_FORMAT_I24_IN_I32  2 /* 24 significant bits in a 32-bit word   */
#define VEK_PCM_FORMAT_I16_IN_I32  3 /* 16 significant bits in a 32-bit word   */
#define VEK_PCM_FORMAT_I16         4 /* signed 16-bit                           */

/* A set of loudspeaker bits: bit 0 centre, 1 left, 2 right, 3 left surround,
 * 4 right surround, 5 LFE, 6 centre surround, 7/8 rear left/right, 9/10 side
 * left/right. The channel count is the number of bits set, 1 to 8. */
typedef uint64_t VEK_TovraChannelMask;

/* Bits of the bypass-mode parameter values (one value per stage and rate band). 0 is full
 * processing; any other value takes the bypass path, on which the further bits apply. The
 * stages force VEK_TOVRA_BYPASS_MODE_ON into the 88.2/96 and 176.4/192 kHz bands. */
#define VEK_TOVRA_BYPASS_MODE_ON              0x01 /* take the bypass path           */
#define VEK_TOVRA_BYPASS_MODE_NO_LIMITER      0x02 /* skip the limiter (postmix)     */
#define VEK_TOVRA_BYPASS_MODE_NO_BYPASS_GAIN  0x04 /* skip the bypass gain (postmix) */
#define VEK_TOVRA_BYPASS_MODE_NO_STREAM_GAIN  0x08 /* skip the stream gain           */
#define VEK_TOVRA_BYPASS_MODE_NO_HEADROOM     0x10 /* copy at unity, no headroom     */
#define VEK_TOVRA_BYPASS_MODE_KEEP_LAYOUT     0x20 /* keep the input channel layout  */

/* ---------------------------------------------------------------------------------------
 * Parameter ids.
 *
 * Every id has the form 0x1001xxxx. Each component answers for one block of ids, and the
 * last id of a block carries all of the block's values as one record. Names end in the
 * value's type: _I32 (int32_t), _I16 (int16_t), _I64 (uint64_t), _F32 (float), _STRING
 * (a const char* written through the value pointer), _NUL (a command, no value); the rest
 * take the record or byte layout their comment names.
 *
 * How the ids that belong to no component were assigned (fixed for good; never renumber):
 *   - Common parameters, understood by all three API families, sit at 0x10015000 to
 *     0x1001500c, below every component block, so a stage answers 10003 for any of them
 *     it does not handle itself.
 *   - The premix API object's own ids fill the free slots of the premix core's block in
 *     catalogue order (shadow, trigger, fade-out, hold, fade-in, fader state); its
 *     whole-block id is the block's last id, 0x10015100. 0x100150f8 stays free.
 *   - The postmix API object's own ids fill the free slots of the postmix core's block:
 *     shadow, trigger and the four fader ids at 0x10015206..0x1001520b; the three
 *     room-response banks and the headphone EQ at 0x1001520d..0x10015210; the eighteen
 *     per-mode entries from 0x10015211 in the order of the postmix record (the six input
 *     gains, then the six headphone-EQ bypass flags, then the six active-EQ enables, each
 *     in the mode order STEREO, SS_FRONT, SS_WIDE, BYPASS, MULTI_CH, DOWNMIX); the two
 *     headphone modes at 0x10015223 and 0x10015224; the record head and the whole block at
 *     the end, 0x1001522b and 0x1001522c. 0x10015204 stays free.
 *   - The pipeline's ids start at 0x10015301, outside every component block, so both
 *     stages answer 10003 for them.
 * ------------------------------------------------------------------------------------- */

/* Common parameters, 0x10015000..0x1001500c (no component block). */
#define VEK_PARAM_RESET_DEFAULT_CONFIG_NUL        0x10015000u /* command: default configuration */
#define VEK_PARAM_RESET_INTERNAL_BUFFER_NUL       0x10015001u /* command: clear filter states   */
#define VEK_PARAM_INPUT_SAMPLERATE_I32            0x10015002u /* Hz                             */
#define VEK_PARAM_OUTPUT_SAMPLERATE_I32           0x10015003u /* Hz, equal to the input rate    */
#define VEK_PARAM_INPUT_CHANNELS_I32              0x10015004u /* read-only                      */
#define VEK_PARAM_OUTPUT_CHANNELS_I32             0x10015005u /* read-only                      */
#define VEK_PARAM_INPUT_CHANNEL_MASK_I64          0x10015006u /* VEK_TovraChannelMask           */
#define VEK_PARAM_OUTPUT_CHANNEL_MASK_I64         0x10015007u /* read-only                      */
#define VEK_PARAM_BUFFER_LATENCY_SAMPLES_I32      0x10015008u /* 0 selects direct mode          */
#define VEK_PARAM_MIN_FRAME_SAMPLES_I32           0x10015009u /* read-only                      */
#define VEK_PARAM_ALGORITHM_LATENCY_SAMPLES_I32   0x1001500au /* read-only                      */
#define VEK_PARAM_LIBRARY_DESCRIPTION_STRING      0x1001500bu /* read-only, const char*         */
#define VEK_PARAM_LIBRARY_VERSION_STRING          0x1001500cu /* read-only, const char*         */

/* Active equalizer, 0x10015030..0x10015035 (the postmix sets both output channels). */
#define VEK_PARAM_AEQ_ENABLE_I32                  0x10015030u
#define VEK_PARAM_AEQ_INPUT_GAIN_I16              0x10015031u /* Q15 */
#define VEK_PARAM_AEQ_OUTPUT_GAIN_I16             0x10015032u /* Q15 */
#define VEK_PARAM_AEQ_BYPASS_GAIN_I16             0x10015033u /* Q15 */
#define VEK_PARAM_AEQ_CUSTOM_COEFS                0x10015034u /* 2688-byte coefficient block, write-only */
#define VEK_PARAM_AEQ_ALL                         0x10015035u /* _VEK_AEQ_Params_t */

/* 10-band graphic equalizer, 0x10015040..0x1001504c. */
#define VEK_PARAM_GEQ10B_ENABLE_I32               0x10015040u
#define VEK_PARAM_GEQ10B_INPUT_GAIN_I16           0x10015041u /* Q15 */
#define VEK_PARAM_GEQ10B_BAND0_GAIN_I16           0x10015042u /* Q12, 4096 = 0 dB */
#define VEK_PARAM_GEQ10B_BAND1_GAIN_I16           0x10015043u
#define VEK_PARAM_GEQ10B_BAND2_GAIN_I16           0x10015044u
#define VEK_PARAM_GEQ10B_BAND3_GAIN_I16           0x10015045u
#define VEK_PARAM_GEQ10B_BAND4_GAIN_I16           0x10015046u
#define VEK_PARAM_GEQ10B_BAND5_GAIN_I16           0x10015047u
#define VEK_PARAM_GEQ10B_BAND6_GAIN_I16           0x10015048u
#define VEK_PARAM_GEQ10B_BAND7_GAIN_I16           0x10015049u
#define VEK_PARAM_GEQ10B_BAND8_GAIN_I16           0x1001504au
#define VEK_PARAM_GEQ10B_BAND9_GAIN_I16           0x1001504bu
#define VEK_PARAM_GEQ10B_ALL                      0x1001504cu /* _VEK_GEQ10B_Params_t */

/* 5-band graphic equalizer, 0x10015060..0x10015067 (float values; no stage routes them). */
#define VEK_PARAM_GEQ5B_ENABLE_I32                0x10015060u
#define VEK_PARAM_GEQ5B_INPUT_GAIN_F32            0x10015061u /* linear, 0..1 */
#define VEK_PARAM_GEQ5B_BAND0_GAIN_F32            0x10015062u /* linear */
#define VEK_PARAM_GEQ5B_BAND1_GAIN_F32            0x10015063u
#define VEK_PARAM_GEQ5B_BAND2_GAIN_F32            0x10015064u
#define VEK_PARAM_GEQ5B_BAND3_GAIN_F32            0x10015065u
#define VEK_PARAM_GEQ5B_BAND4_GAIN_F32            0x10015066u
#define VEK_PARAM_GEQ5B_ALL                       0x10015067u /* _VEK_GEQ5B_Params_t */

/* 3D stage of the surround suite, 0x10015070..0x10015079. */
#define VEK_PARAM_BIX3D_ENABLE_I32                0x10015070u
#define VEK_PARAM_BIX3D_MODE_I32                  0x10015071u
#define VEK_PARAM_BIX3D_HEADPHONE_ENABLE_I32      0x10015072u
#define VEK_PARAM_BIX3D_HIGH_BITRATE_ENABLE_I32   0x10015073u
#define VEK_PARAM_BIX3D_INPUT_GAIN_I16            0x10015074u /* Q15 */
#define VEK_PARAM_BIX3D_OUTPUT_GAIN_I16           0x10015075u /* Q15 */
#define VEK_PARAM_BIX3D_BYPASS_GAIN_I16           0x10015076u /* Q15 */
#define VEK_PARAM_BIX3D_SPACE_LEVEL_I16           0x10015077u /* Q15 */
#define VEK_PARAM_BIX3D_CENTER_LEVEL_I16          0x10015078u /* Q15 */
#define VEK_PARAM_BIX3D_ALL                       0x10015079u /* _VEK_BIX3D_Params_t */

/* Wide-surround stage of the surround suite, 0x10015090..0x10015096. */
#define VEK_PARAM_LATORA_ENABLE_I32                   0x10015090u
#define VEK_PARAM_LATORA_HANDSET_HPF_ENABLE_I32       0x10015091u
#define VEK_PARAM_LATORA_INPUT_GAIN_I16               0x10015092u /* Q15 */
#define VEK_PARAM_LATORA_BYPASS_GAIN_I16              0x10015093u /* Q15 */
#define VEK_PARAM_LATORA_CENTER_BOOST_GAIN_I16        0x10015094u /* Q15 */
#define VEK_PARAM_LATORA_SPEAKER_SEPARATION_LEVEL_I16 0x10015095u /* Q15 */
#define VEK_PARAM_LATORA_ALL                          0x10015096u /* _VEK_LATORA_Params_t */

/* Surround suite, 0x100150a0..0x100150ad. */
#define VEK_PARAM_PLENA_ENABLE_I32                0x100150a0u
#define VEK_PARAM_PLENA_ENHANCE_MODE_I32          0x100150a1u
#define VEK_PARAM_PLENA_CROSSOVER_ENABLE_I32      0x100150a2u
#define VEK_PARAM_PLENA_HPF_ENABLE_I32            0x100150a3u
#define VEK_PARAM_PLENA_ACLAR_ENABLE_I32          0x100150a4u
#define VEK_PARAM_PLENA_NITID_ENABLE_I32          0x100150a5u
#define VEK_PARAM_PLENA_INPUT_GAIN_I16            0x100150a6u /* Q15 */
#define VEK_PARAM_PLENA_OUTPUT_GAIN_I16           0x100150a7u /* Q15 */
#define VEK_PARAM_PLENA_BYPASS_GAIN_I16           0x100150a8u /* Q15 */
#define VEK_PARAM_PLENA_ACLAR_LEVEL_I16           0x100150a9u /* Q15 */
#define VEK_PARAM_PLENA_NITID_LEVEL_I16           0x100150aau /* Q15 */
#define VEK_PARAM_PLENA_XOVER_CUSTOM_COEFS        0x100150abu /* crossover coefficient set, write-only */
#define VEK_PARAM_PLENA_HPF_CUSTOM_COEFS          0x100150acu /* high-pass coefficient set, write-only */
#define VEK_PARAM_PLENA_ALL                       0x100150adu /* _VEK_PLENA_Params_t */

/* Loudness levelling, 0x100150b0..0x100150b6 (premix). */
#define VEK_PARAM_HALDEN_ENABLE_I32               0x100150b0u
#define VEK_PARAM_HALDEN_LEVEL_INTENSITY_I32      0x100150b1u /* Q31 */
#define VEK_PARAM_HALDEN_VOL_MODE_I32             0x100150b2u
#define VEK_PARAM_HALDEN_INPUT_GAIN_I16           0x100150b3u /* Q10 */
#define VEK_PARAM_HALDEN_OUTPUT_GAIN_I16          0x100150b4u /* Q15 */
#define VEK_PARAM_HALDEN_LKFS_I16                 0x100150b5u /* Q15 */
#define VEK_PARAM_HALDEN_ALL                      0x100150b6u /* _VEK_HALDEN_Params_t */

/* EQ engine, its own block 0x100150c0..0x100150cc. The stages expose their instances
 * 0x1000 (premix volume EQ) and 0x2000 (postmix personal EQ) higher. */
#define VEK_PARAM_ORIEL2_MODE_I32                 0x100150c0u
#define VEK_PARAM_ORIEL2_MVDOWNSTREAM_I32         0x100150c1u
#define VEK_PARAM_ORIEL2_MASTERVOLUME_I32         0x100150c2u /* 0.1 dB */
#define VEK_PARAM_ORIEL2_TARGET_SPL_I32           0x100150c3u /* dB SPL */
#define VEK_PARAM_ORIEL2_SYSTEM_SPL_I32           0x100150c4u /* dB SPL */
#define VEK_PARAM_ORIEL2_SYSTEM_CALIBLEVEL_I32    0x100150c5u /* dB */
#define VEK_PARAM_ORIEL2_HFCOMPFACTOR_I32         0x100150c6u /* tenths */
#define VEK_PARAM_ORIEL2_LFCOMPFACTOR_I32         0x100150c7u /* tenths */
#define VEK_PARAM_ORIEL2_HTEST_I32                0x100150c8u /* 7 x int32_t, 0.1 dB */
#define VEK_PARAM_ORIEL2_REFHTEST_I32             0x100150c9u /* 7 x int32_t, 0.0001 dB */
#define VEK_PARAM_ORIEL2_CONTENTDRTYPE_I32        0x100150cau
#define VEK_PARAM_ORIEL2_MAXLFBOOSTDB_I32         0x100150cbu /* dB */
#define VEK_PARAM_ORIEL2_ALL                      0x100150ccu /* VEK_Oriel2_Controls */

/* Headphone virtualizer, 0x100150e0..0x100150ed (postmix). */
#define VEK_PARAM_OSSIA_DOWNMIX_MODE_I32          0x100150e0u
#define VEK_PARAM_OSSIA_SUPER_STEREO_MODE_I32     0x100150e1u
#define VEK_PARAM_OSSIA_SUPER_STEREO_COEF_I32     0x100150e2u /* 4 x int32_t, 0..10000 */
#define VEK_PARAM_OSSIA_INPUT_GAIN_I32            0x100150e3u /* milli-dB */
#define VEK_PARAM_OSSIA_BYPASS_REVERB_I32         0x100150e4u
#define VEK_PARAM_OSSIA_BYPASS_CONV_I32           0x100150e5u
#define VEK_PARAM_OSSIA_BYPASS_HPEQ_I32           0x100150e6u
#define VEK_PARAM_OSSIA_BRIR_CFG                  0x100150e7u /* room-response record, write-only */
#define VEK_PARAM_OSSIA_HPEQ_CFG                  0x100150e8u /* headphone-EQ record, write-only */
#define VEK_PARAM_OSSIA_ROOM_UUID                 0x100150e9u /* 16 bytes, read-only */
#define VEK_PARAM_OSSIA_HPEQ_UUID                 0x100150eau /* 16 bytes, read-only */
#define VEK_PARAM_OSSIA_DELAYED_MODE_I32          0x100150ebu
#define VEK_PARAM_OSSIA_BANK_I32                  0x100150ecu
#define VEK_PARAM_OSSIA_ALL                       0x100150edu /* VEK_OSSIA_Controls */

/* Premix stage, 0x100150f0..0x10015100: core controls and the premix API object's own. */
#define VEK_PARAM_TOVRA_PREMIX_OUTPUT_DEVICE_MODE_I32          0x100150f0u /* 0 speaker, 1 headphone */
#define VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32                 0x100150f1u /* milli-dB */
#define VEK_PARAM_TOVRA_PREMIX_SHADOW_I32                      0x100150f2u
#define VEK_PARAM_TOVRA_PREMIX_FADER_TRIGGER_AUTOMATIC_I32     0x100150f3u
#define VEK_PARAM_TOVRA_PREMIX_FADER_OUT_LENGTH_I32            0x100150f4u /* frames */
#define VEK_PARAM_TOVRA_PREMIX_FADER_HOLD_LENGTH_I32           0x100150f5u /* frames */
#define VEK_PARAM_TOVRA_PREMIX_FADER_IN_LENGTH_I32             0x100150f6u /* frames */
#define VEK_PARAM_TOVRA_PREMIX_FADER_STATE_I32                 0x100150f7u
#define VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_44KHZ_I32           0x100150f9u /* 32 and 44.1 kHz */
#define VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_48KHZ_I32           0x100150fau
#define VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_88KHZ_96KHZ_I32     0x100150fbu
#define VEK_PARAM_TOVRA_PREMIX_BYPASS_MODE_176KHZ_192KHZ_I32   0x100150fcu
#define VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_DOWNSTREAM_I32      0x100150fdu
#define VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_LIMIT_I32  0x100150feu /* milli-dB */
#define VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_HEADROOM_RATIO_I32  0x100150ffu /* 32768 = 1.0 */
#define VEK_PARAM_TOVRA_PREMIX_ALL                             0x10015100u /* VEK_TovraPremixParams */

/* Bass enhancement of the surround suite, 0x10015120..0x1001512f. */
#define VEK_PARAM_GRAVO_ENABLE_I32                    0x10015120u
#define VEK_PARAM_GRAVO_MODE_I32                      0x10015121u
#define VEK_PARAM_GRAVO_LEVEL_INDEPENDENT_ENABLE_I32  0x10015122u
#define VEK_PARAM_GRAVO_SPLIT_ANALYSIS_ENABLE_I32     0x10015123u
#define VEK_PARAM_GRAVO_SPEAKER_AUDIO_SIZE_I32        0x10015124u
#define VEK_PARAM_GRAVO_SPEAKER_ANALYSIS_SIZE_I32     0x10015125u
#define VEK_PARAM_GRAVO_OUTPUT_OPTION_I32             0x10015126u /* read-only */
#define VEK_PARAM_GRAVO_INPUT_GAIN_I16                0x10015127u /* Q15 */
#define VEK_PARAM_GRAVO_OUTPUT_GAIN_I16               0x10015128u /* Q15 */
#define VEK_PARAM_GRAVO_BYPASS_GAIN_I16               0x10015129u /* Q15 */
#define VEK_PARAM_GRAVO_LEVEL_I16                     0x1001512au /* Q15 */
#define VEK_PARAM_GRAVO_COMPRESSOR_LEVEL_I16          0x1001512bu /* Q15 */
#define VEK_PARAM_GRAVO_REFERENCE_LEVEL_I16           0x1001512cu /* Q12 */
#define VEK_PARAM_GRAVO_BASS_CLARITY_LEVEL_I16        0x1001512du /* Q15 */
#define VEK_PARAM_GRAVO_CUSTOM_SPEAKER_COEFS          0x1001512eu /* _VEK_GRAVO_CustomSpeakerCoefs_t, write-only */
#define VEK_PARAM_GRAVO_ALL                           0x1001512fu /* _VEK_GRAVO_Params_t */

/* Premix volume-aware EQ, 0x100160c0..0x100160cc (the EQ engine's block + 0x1000). */
#define VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32               0x100160c0u
#define VEK_PARAM_PREMIX_VOLUME_EQ_MVDOWNSTREAM_I32       0x100160c1u
#define VEK_PARAM_PREMIX_VOLUME_EQ_MASTERVOLUME_I32       0x100160c2u
#define VEK_PARAM_PREMIX_VOLUME_EQ_TARGET_SPL_I32         0x100160c3u
#define VEK_PARAM_PREMIX_VOLUME_EQ_SYSTEM_SPL_I32         0x100160c4u
#define VEK_PARAM_PREMIX_VOLUME_EQ_SYSTEM_CALIBLEVEL_I32  0x100160c5u
#define VEK_PARAM_PREMIX_VOLUME_EQ_HFCOMPFACTOR_I32       0x100160c6u
#define VEK_PARAM_PREMIX_VOLUME_EQ_LFCOMPFACTOR_I32       0x100160c7u
#define VEK_PARAM_PREMIX_VOLUME_EQ_HTEST_I32              0x100160c8u /* 7 x int32_t */
#define VEK_PARAM_PREMIX_VOLUME_EQ_REFHTEST_I32           0x100160c9u /* 7 x int32_t */
#define VEK_PARAM_PREMIX_VOLUME_EQ_CONTENTDRTYPE_I32      0x100160cau
#define VEK_PARAM_PREMIX_VOLUME_EQ_MAXLFBOOSTDB_I32       0x100160cbu
#define VEK_PARAM_PREMIX_VOLUME_EQ_ALL                    0x100160ccu /* VEK_Oriel2_Controls */

/* Postmix personal EQ, 0x100170c0..0x100170cc (the EQ engine's block + 0x2000). */
#define VEK_PARAM_POSTMIX_PERSONAL_EQ_MODE_I32              0x100170c0u
#define VEK_PARAM_POSTMIX_PERSONAL_EQ_MVDOWNSTREAM_I32      0x100170c1u
#define VEK_PARAM_POSTMIX_PERSONAL_EQ_MASTERVOLUME_I32      0x100170c2u
#define VEK_PARAM_POSTMIX_PERSONAL_EQ_TARGET_SPL_I32        0x100170c3u
#define VEK_PARAM_POSTMIX_PERSONAL_EQ_SYSTEM_SPL_I32        0x100170c4u
#define VEK_PARAM_POSTMIX_PERSONAL_EQ_SYSTEM_CALIBLEVEL_I32 0x100170c5u
#define VEK_PARAM_POSTMIX_PERSONAL_EQ_HFCOMPFACTOR_I32      0x100170c6u
#define VEK_PARAM_POSTMIX_PERSONAL_EQ_LFCOMPFACTOR_I32      0x100170c7u
#define VEK_PARAM_POSTMIX_PERSONAL_EQ_HTEST_I32             0x100170c8u /* 7 x int32_t */
#define VEK_PARAM_POSTMIX_PERSONAL_EQ_REFHTEST_I32          0x100170c9u /* 7 x int32_t */
#define VEK_PARAM_POSTMIX_PERSONAL_EQ_CONTENTDRTYPE_I32     0x100170cau
#define VEK_PARAM_POSTMIX_PERSONAL_EQ_MAXLFBOOSTDB_I32      0x100170cbu
#define VEK_PARAM_POSTMIX_PERSONAL_EQ_ALL                   0x100170ccu /* VEK_Oriel2_Controls */

/* Postmix stage, 0x10015200..0x1001522c: core controls and the postmix API object's own. */
#define VEK_PARAM_TOVRA_POSTMIX_OUTPUT_DEVICE_MODE_I32          0x10015200u /* 0 speaker, 1 headphone */
#define VEK_PARAM_TOVRA_POSTMIX_GAIN_I32                        0x10015201u /* milli-dB */
#define VEK_PARAM_TOVRA_POSTMIX_HPF_ENABLE_I32                  0x10015202u
#define VEK_PARAM_TOVRA_POSTMIX_LIMITER_ENABLE_I32              0x10015203u
#define VEK_PARAM_TOVRA_POSTMIX_DC_CUT_ENABLE_I32               0x10015205u
#define VEK_PARAM_TOVRA_POSTMIX_SHADOW_I32                      0x10015206u
#define VEK_PARAM_TOVRA_POSTMIX_FADER_TRIGGER_AUTOMATIC_I32     0x10015207u
#define VEK_PARAM_TOVRA_POSTMIX_FADER_OUT_LENGTH_I32            0x10015208u /* frames */
#define VEK_PARAM_TOVRA_POSTMIX_FADER_HOLD_LENGTH_I32           0x10015209u /* frames */
#define VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32             0x1001520au /* frames */
#define VEK_PARAM_TOVRA_POSTMIX_FADER_STATE_I32                 0x1001520bu
#define VEK_PARAM_TOVRA_POSTMIX_HPF_CUSTOM_COEFS                0x1001520cu /* output high-pass set, write-only */
#define VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_0                    0x1001520du /* room-response record, bank 0 */
#define VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_1                    0x1001520eu /* bank 1 */
#define VEK_PARAM_TOVRA_POSTMIX_OSSIA_BRIR_2                    0x1001520fu /* bank 2 */
#define VEK_PARAM_TOVRA_POSTMIX_OSSIA_HPEQ                      0x10015210u /* headphone-EQ record */
#define VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_STEREO_I32     0x10015211u /* milli-dB */
#define VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_FRONT_I32   0x10015212u
#define VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_SS_WIDE_I32    0x10015213u
#define VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_BYPASS_I32     0x10015214u
#define VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_MULTI_CH_I32   0x10015215u
#define VEK_PARAM_TOVRA_POSTMIX_OSSIA_INPUT_GAIN_DOWNMIX_I32    0x10015216u
#define VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_STEREO_I32    0x10015217u
#define VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_FRONT_I32  0x10015218u
#define VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_SS_WIDE_I32   0x10015219u
#define VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_BYPASS_I32    0x1001521au
#define VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_MULTI_CH_I32  0x1001521bu
#define VEK_PARAM_TOVRA_POSTMIX_OSSIA_BYPASS_HPEQ_DOWNMIX_I32   0x1001521cu
#define VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_STEREO_I32           0x1001521du
#define VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_FRONT_I32         0x1001521eu
#define VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_SS_WIDE_I32          0x1001521fu
#define VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_BYPASS_I32           0x10015220u
#define VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_MULTI_CH_I32         0x10015221u
#define VEK_PARAM_TOVRA_POSTMIX_AEQ_ENABLE_DOWNMIX_I32          0x10015222u
/* Listening modes on headphones. STEREO_MODE, for stereo input: -1 none (the default),
 * 0 multichannel room (bank 0), 1 super-stereo front room (bank 1), 2 super-stereo wide
 * room (bank 2), 3 no virtualisation. MULTI_CH_MODE, for any other input: 0 binaural
 * rendering with bank 0, 1 downmix. A mode of 0..3 makes the per-mode entries above
 * authoritative, for multichannel input too. With the default -1 nothing is pushed and
 * the virtualizer stays in its fallback stereo downmix even after room responses are
 * loaded: a host that loads responses chooses a mode of 0..3 to hear them rendered. */
#define VEK_PARAM_TOVRA_POSTMIX_OSSIA_STEREO_MODE_I32           0x10015223u /* -1..3 */
#define VEK_PARAM_TOVRA_POSTMIX_OSSIA_MULTI_CH_MODE_I32         0x10015224u /* 0..1 */
#define VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_44KHZ_I32           0x10015225u /* 32 and 44.1 kHz */
#define VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_48KHZ_I32           0x10015226u
#define VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_88KHZ_96KHZ_I32     0x10015227u
#define VEK_PARAM_TOVRA_POSTMIX_BYPASS_MODE_176KHZ_192KHZ_I32   0x10015228u
#define VEK_PARAM_TOVRA_POSTMIX_LIMITER_MASTER_VOLUME_I32       0x10015229u /* milli-dB */
#define VEK_PARAM_TOVRA_POSTMIX_BYPASS_GAIN_I32                 0x1001522au /* milli-dB */
#define VEK_PARAM_TOVRA_POSTMIX_PARAMS                          0x1001522bu /* first 428 bytes of VEK_TovraPostmixParams */
#define VEK_PARAM_TOVRA_POSTMIX_ALL                             0x1001522cu /* VEK_TovraPostmixParams */

/* Pipeline, from 0x10015301 (no component block). */
#define VEK_PARAM_TOVRA_PIPELINE_ALL              0x10015301u /* VEK_TovraPipelineParams */
#define VEK_PARAM_TOVRA_PIPELINE_STATE            0x10015302u /* VEK_TovraPipelineParams, read-only */

/* ---------------------------------------------------------------------------------------
 * Whole-block records passed by value as parameter values. Plain data, little-endian,
 * no pointers; every size and offset is fixed (checked at compile time in the library).
 * ------------------------------------------------------------------------------------- */
/* Records: active and graphic equalizers */

/* VEK_PARAM_AEQ_ALL, 12 bytes. Gains in Q15 (32767 = 1.0). */
typedef struct _VEK_AEQ_Params_t {
    int32_t enable;      /*  0: 0 or 1 */
    int16_t inputGain;   /*  4 */
    int16_t outputGain;  /*  6 */
    int16_t bypassGain;  /*  8 */
    int16_t padding;     /* 10: neither read nor written */
} _VEK_AEQ_Params_t;

/* VEK_PARAM_GEQ10B_ALL, 28 bytes. Input gain Q15; band gains Q12 (4096 = 0 dB). */
typedef struct _VEK_GEQ10B_Params_t {
    int32_t enable;        /*  0: 0 or 1 */
    int16_t inputGain;     /*  4 */
    int16_t bandGain[10];  /*  6 + 2b */
    int16_t padding;       /* 26: neither read nor written */
} _VEK_GEQ10B_Params_t;

/* VEK_PARAM_GEQ5B_ALL, 28 bytes. Linear float gains. */
typedef struct _VEK_GEQ5B_Params_t {
    uint32_t enable;       /*  0 */
    float    inputGain;    /*  4 */
    float    bandGain[5];  /*  8 + 4b */
} _VEK_GEQ5B_Params_t;

/* Records: loudness levelling */

/* VEK_PARAM_HALDEN_ALL, 20 bytes. */
typedef struct _VEK_HALDEN_Params_t {
    int32_t enable;          /*  0: 0 or 1 */
    int32_t levelIntensity;  /*  4: Q31 */
    int32_t volMode;         /*  8: 0 or 1 */
    int16_t inputGain;       /* 12: Q10 */
    int16_t outputGain;      /* 14: Q15 */
    int16_t lkfs;            /* 16: Q15, the loudness target */
    int16_t padding;         /* 18: neither read nor written */
} _VEK_HALDEN_Params_t;

/* Records: EQ engine */

/* VEK_PARAM_ORIEL2_ALL (and the two stage copies), 24 words, 96 bytes. */
typedef struct VEK_Oriel2_Controls {
    int32_t mode;               /*  0: 0 Bypass, 1 VolumeAwareEQ, 2 HearingLossEQ, 3 PersonalEQ */
    int32_t mvDownstream;       /*  4: 1 = master volume applied by a later stage */
    int32_t masterVolume;       /*  8: 0.1 dB */
    int32_t targetSpl;          /* 12: dB SPL */
    int32_t systemSpl;          /* 16: dB SPL at full scale */
    int32_t systemCalibLevel;   /* 20: dB */
    int32_t hfCompFactor;       /* 24: tenths */
    int32_t lfCompFactor;       /* 28: tenths */
    int32_t hearingTest[7];     /* 32: 0.1 dB */
    int32_t refHearingTest[7];  /* 60: 0.0001 dB */
    int32_t contentDrType;      /* 88: 0 Wide, 1 Mid, 2 Narrow */
    int32_t maxLfGain;          /* 92: dB */
} VEK_Oriel2_Controls;

/* Records: surround suite */

/* VEK_PARAM_BIX3D_ALL, 28 bytes. Gains and levels Q15. */
typedef struct _VEK_BIX3D_Params_t {
    uint32_t enable;             /*  0 */
    uint32_t mode;               /*  4 */
    uint32_t headphoneEnable;    /*  8 */
    uint32_t highBitRateEnable;  /* 12 */
    int16_t  inputGain;          /* 16 */
    int16_t  outputGain;         /* 18 */
    int16_t  bypassGain;         /* 20 */
    int16_t  spaceLevel;         /* 22 */
    int16_t  centerLevel;        /* 24 */
    int16_t  padding;            /* 26: neither read nor written */
} _VEK_BIX3D_Params_t;

/* VEK_PARAM_LATORA_ALL, 16 bytes. Gains and levels Q15. */
typedef struct _VEK_LATORA_Params_t {
    uint32_t enable;                  /*  0 */
    uint32_t handsetHpfEnable;        /*  4 */
    int16_t  inputGain;               /*  8 */
    int16_t  bypassGain;              /* 10 */
    int16_t  centerBoostGain;         /* 12 */
    int16_t  speakerSeparationLevel;  /* 14 */
} _VEK_LATORA_Params_t;

/* VEK_PARAM_GRAVO_ALL, 44 bytes. Gains and levels Q15, the reference level Q12. */
typedef struct _VEK_GRAVO_Params_t {
    uint32_t enable;            /*  0 */
    uint32_t mode;              /*  4 */
    uint32_t levelIndependent;  /*  8 */
    uint32_t splitAnalysis;     /* 12 */
    uint32_t audioSize;         /* 16: speaker size 0..8, 9 = custom */
    uint32_t analysisSize;      /* 20 */
    uint32_t outputOption;      /* 24: read back only */
    int16_t  inputGain;         /* 28 */
    int16_t  outputGain;        /* 30 */
    int16_t  bypassGain;        /* 32 */
    int16_t  level;             /* 34 */
    int16_t  compressorLevel;   /* 36 */
    int16_t  referenceLevel;    /* 38: Q12 */
    int16_t  bassClarityLevel;  /* 40 */
    int16_t  padding;           /* 42: neither read nor written */
} _VEK_GRAVO_Params_t;

/* VEK_PARAM_GRAVO_CUSTOM_SPEAKER_COEFS, 104 bytes: an 8-byte header that is not read,
 * then 24 fixed-point coefficient words. */
typedef struct _VEK_GRAVO_CustomSpeakerCoefs_t {
    uint8_t header[8];  /*  0 */
    int32_t coef[24];   /*  8 */
} _VEK_GRAVO_CustomSpeakerCoefs_t;

/* VEK_PARAM_PLENA_ALL, 124 bytes: the three stage records, then the suite's controls. */
typedef struct _VEK_PLENA_Params_t {
    _VEK_BIX3D_Params_t  bix3d;   /*   0 */
    _VEK_LATORA_Params_t latora;  /*  28 */
    _VEK_GRAVO_Params_t  gravo;   /*  44 */
    uint32_t enable;              /*  88 */
    uint32_t enhanceMode;         /*  92 */
    uint32_t crossoverEnable;     /*  96 */
    uint32_t hpfEnable;           /* 100 */
    uint32_t aclarEnable;         /* 104 */
    uint32_t nitidEnable;         /* 108 */
    int16_t  inputGain;           /* 112: Q15 */
    int16_t  outputGain;          /* 114 */
    int16_t  bypassGain;          /* 116 */
    int16_t  aclarLevel;          /* 118 */
    int16_t  nitidLevel;          /* 120 */
    int16_t  padding;             /* 122: neither read nor written */
} _VEK_PLENA_Params_t;

/* Records: headphone virtualizer */

/* VEK_PARAM_OSSIA_ALL, ten words, 40 bytes. */
typedef struct VEK_OSSIA_Controls {
    int32_t downmixMode;         /*  0 */
    int32_t superStereoMode;     /*  4 */
    int32_t inputGain;           /*  8: milli-dB */
    int32_t bypassReverb;        /* 12 */
    int32_t bypassConv;          /* 16 */
    int32_t bypassHeadphoneEQ;   /* 20 */
    int32_t superStereoCoef[4];  /* 24: units of 1/20000 */
} VEK_OSSIA_Controls;

/* Head of the room-response record (VEK_PARAM_OSSIA_BRIR_CFG and the postmix bank ids),
 * 40 bytes. After it, per channel in ascending mask-bit order, the left-ear and right-ear
 * exponents (two int16_t each), then the 2N responses of T int16_t taps each (channel c's
 * left ear is response 2c, its right ear 2c + 1; tap = value x 2^-exponent). The whole
 * record is 40 + 4N + 4NT bytes. */
typedef struct VEK_OSSIA_BrirCfg {
    uint8_t  roomUuid[16];   /*  0: stored and returned, never interpreted */
    uint32_t channelMask;    /* 16: speaker bits of the channels held */
    int32_t  numChannels;    /* 20: N, the number of bits set in channelMask */
    int32_t  numTaps;        /* 24: T; below 1 means no responses */
    uint32_t sampleRate;     /* 28: Hz */
    int32_t  reverbPreGain;  /* 32: Q16; 0 switches the reverb off */
    int32_t  reverbCutoff;   /* 36: Hz */
} VEK_OSSIA_BrirCfg;

/* Head of the headphone-EQ record (VEK_PARAM_OSSIA_HPEQ_CFG and
 * VEK_PARAM_TOVRA_POSTMIX_OSSIA_HPEQ), 28 bytes. After it P left-ear taps, then P
 * right-ear taps, int16_t each (tap = value x 2^-exponent). The whole record is
 * 28 + 4P bytes. */
typedef struct VEK_OSSIA_HpeqCfg {
    uint8_t  uuid[16];       /*  0: stored and returned */
    uint32_t sampleRate;     /* 16: Hz */
    int32_t  numTaps;        /* 20: P; 0 switches the headphone EQ off */
    int16_t  leftExponent;   /* 24 */
    int16_t  rightExponent;  /* 26 */
} VEK_OSSIA_HpeqCfg;

/* Records: premix stage */

/* VEK_PARAM_TOVRA_PREMIX_ALL, 156 bytes. */
typedef struct VEK_TovraPremixParams {
    _VEK_HALDEN_Params_t halden;    /*   0: loudness levelling */
    VEK_Oriel2_Controls  volumeEq;  /*  20: volume-aware EQ */
    int32_t outputDevice;           /* 116: 0 speaker, 1 headphone */
    int32_t streamGain;             /* 120: milli-dB */
    int32_t reserved;               /* 124 */
    int32_t bypassMode44k;          /* 128: 32 and 44.1 kHz */
    int32_t bypassMode48k;          /* 132 */
    int32_t bypassMode88k96k;       /* 136 */
    int32_t bypassMode176k192k;     /* 140 */
    int32_t streamGainDownstream;   /* 144 */
    int32_t headroomLimit;          /* 148: milli-dB */
    int32_t headroomRatio;          /* 152: 32768 = 1.0 */
} VEK_TovraPremixParams;

/* Records: postmix stage */

/* VEK_PARAM_TOVRA_POSTMIX_ALL, 61468 bytes. The first 428 bytes (up to brir0) are the
 * value of VEK_PARAM_TOVRA_POSTMIX_PARAMS. The per-mode tables are in the mode order
 * STEREO, SS_FRONT, SS_WIDE, BYPASS, MULTI_CH, DOWNMIX. The tail slots hold the records
 * of their ids as passed, each at most the slot's size. */
typedef struct VEK_TovraPostmixParams {
    int32_t outputDevice;                 /*     0: 0 speaker, 1 headphone */
    int32_t gain;                         /*     4: milli-dB */
    int32_t hpfEnable;                    /*     8 */
    int32_t limiterEnable;                /*    12 */
    int32_t stereoMode;                   /*    16: -1..3 */
    int32_t multiChMode;                  /*    20: 0..1 */
    int32_t inputGain[6];                 /*    24: milli-dB */
    int32_t bypassHpeq[6];                /*    48 */
    int32_t aeqEnable[6];                 /*    72 */
    int32_t dcCutEnable;                  /*    96 */
    int32_t reserved;                     /*   100 */
    int32_t bypassMode44k;                /*   104: 32 and 44.1 kHz */
    int32_t bypassMode48k;                /*   108 */
    int32_t bypassMode88k96k;             /*   112 */
    int32_t bypassMode176k192k;           /*   116 */
    int32_t limiterMasterVolume;          /*   120: milli-dB */
    int32_t bypassGain;                   /*   124: milli-dB */
    _VEK_PLENA_Params_t  plena;           /*   128: surround suite */
    _VEK_GEQ10B_Params_t geq10b;          /*   252: graphic EQ */
    _VEK_AEQ_Params_t    aeq;             /*   280: active EQ */
    VEK_Oriel2_Controls  personalEq;      /*   292: personal EQ */
    VEK_OSSIA_Controls   ossia;           /*   388: headphone virtualizer */
    uint8_t brir0[32840];                 /*   428: room responses, bank 0 */
    uint8_t brir1[12340];                 /* 33268: bank 1 */
    uint8_t brir2[12340];                 /* 45608: bank 2 */
    uint8_t hpeq[540];                    /* 57948: headphone EQ */
    uint8_t hpfCustomCoefs[84];           /* 58488: output high-pass set */
    uint8_t aeqCustomCoefs[2688];         /* 58572: active-EQ sets */
    uint8_t plenaHpfCustomCoefs[44];      /* 61260: suite high-pass set */
    uint8_t plenaXoverCustomCoefs[60];    /* 61304: suite crossover set */
    _VEK_GRAVO_CustomSpeakerCoefs_t gravoCustomSpeakerCoefs; /* 61364: bass speaker filter */
} VEK_TovraPostmixParams;

/* Records: pipeline */

/* VEK_PARAM_TOVRA_PIPELINE_ALL and VEK_PARAM_TOVRA_PIPELINE_STATE, 61624 bytes. */
typedef struct VEK_TovraPipelineParams {
    VEK_TovraPremixParams  premix;   /*   0 */
    VEK_TovraPostmixParams postmix;  /* 156 */
} VEK_TovraPipelineParams;

/* ---------------------------------------------------------------------------------------
 * Premix family.
 * ------------------------------------------------------------------------------------- */
VEK_API uint32_t VEK_TovraPremix_API_GetSizeof(void);
VEK_API int32_t  VEK_TovraPremix_API_Create(void** handle);
VEK_API int32_t  VEK_TovraPremix_API_Initialize(void* mem);
VEK_API int32_t  VEK_TovraPremix_API_Deinitialize(void* h);
VEK_API int32_t  VEK_TovraPremix_API_Destroy(void* h);
VEK_API int32_t  VEK_TovraPremix_API_SetParam(void* h, uint32_t id, const void* value);
VEK_API int32_t  VEK_TovraPremix_API_GetParam(void* h, uint32_t id, void* value);
VEK_API int32_t  VEK_TovraPremix_API_Process(void* h, const void* const* in, int32_t inStride,
                                             int32_t inFmt, void* const* out, int32_t outStride,
                                             int32_t outFmt, int32_t n);

/* ---------------------------------------------------------------------------------------
 * Postmix family.
 * ------------------------------------------------------------------------------------- */
VEK_API uint32_t VEK_TovraPostmix_API_GetSizeof(void);
VEK_API int32_t  VEK_TovraPostmix_API_Create(void** handle);
VEK_API int32_t  VEK_TovraPostmix_API_Initialize(void* mem);
VEK_API int32_t  VEK_TovraPostmix_API_Deinitialize(void* h);
VEK_API int32_t  VEK_TovraPostmix_API_Destroy(void* h);
VEK_API int32_t  VEK_TovraPostmix_API_SetParam(void* h, uint32_t id, const void* value);
VEK_API int32_t  VEK_TovraPostmix_API_GetParam(void* h, uint32_t id, void* value);
/* The output is silent until the first 512-sample frame that carries a non-zero input
 * sample; that frame is the first of a fade-in of VEK_PARAM_TOVRA_POSTMIX_FADER_IN_LENGTH_I32
 * frames (4 by default). In buffered mode the output also lags the input by the buffer
 * latency (512 samples), so the first 512 samples a fresh instance returns are zeros
 * whatever its input. Initialize and the default-configuration command mute it again. */
VEK_API int32_t  VEK_TovraPostmix_API_Process(void* h, const void* const* in, int32_t inStride,
                                              int32_t inFmt, void* const* out, int32_t outStride,
                                              int32_t outFmt, int32_t n);

/* ---------------------------------------------------------------------------------------
 * Pipeline family.
 * ------------------------------------------------------------------------------------- */
VEK_API uint32_t VEK_TovraPipeline_API_GetSizeof(void);
VEK_API int32_t  VEK_TovraPipeline_API_Create(void** handle);
VEK_API int32_t  VEK_TovraPipeline_API_Initialize(void* mem);
VEK_API int32_t  VEK_TovraPipeline_API_Deinitialize(void* h);
VEK_API int32_t  VEK_TovraPipeline_API_Destroy(void* h);
VEK_API int32_t  VEK_TovraPipeline_API_SetParam(void* h, uint32_t id, const void* value);
VEK_API int32_t  VEK_TovraPipeline_API_GetParam(void* h, uint32_t id, void* value);
/* As for the postmix family: the output is silent until the first frame whose premix
 * output carries a non-zero sample, which starts the postmix fade-in, and it lags the
 * input by the buffer latency in buffered mode. */
VEK_API int32_t  VEK_TovraPipeline_API_Process(void* h, const void* const* in, int32_t inStride,
                                               int32_t inFmt, void* const* out, int32_t outStride,
                                               int32_t outFmt, int32_t n);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* VEK_TOVRA_H */
