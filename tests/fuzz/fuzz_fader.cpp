// The block fader: lengths, hold, counter modes and frames of any length in any order.
// Every output finite and never louder than its input: the fader only multiplies by gains
// between 0 and 1, also when a length changes while it fades.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <vector>

#include "flib/vek-flib-fader-f32.h"
#include "fuzz_support.h"

// Keeps one fader through up to 64 operations, so that lengths, hold and counter modes also change
// in the middle of a fade.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider fdp(data, size);
    vek_fuzz::ExactBlock mem(vek_flib_fader_f32_sizeof());
    auto* f = reinterpret_cast<vek_flib_fader_f32_t*>(mem.data());
    VEK_FUZZ_CHECK(vek_flib_fader_f32_initialize(f) == 0);
    for (int op = 0; op < 64 && fdp.remaining_bytes() > 0; ++op) {
        // Values 4 and 5 both land in the default branch, so about a third of the operations
        // process audio.
        switch (fdp.ConsumeIntegralInRange(0, 5)) {
            case 0:
                vek_flib_fader_f32_set_fade_out_length(f, fdp.ConsumeIntegralInRange(-1, 6), fdp.ConsumeBool() ? 512 : fdp.ConsumeIntegralInRange(-1, 600));
                break;
            case 1:
                vek_flib_fader_f32_set_fade_in_length(f, fdp.ConsumeIntegralInRange(-1, 6), fdp.ConsumeBool() ? 512 : fdp.ConsumeIntegralInRange(-1, 600));
                break;
            case 2: vek_flib_fader_f32_set_hold_length(f, fdp.ConsumeIntegralInRange(-1, 6)); break;
            case 3: vek_flib_fader_f32_activate_counter(f, fdp.ConsumeIntegralInRange(-1, 5)); break;
            default: {
                const std::int32_t nch = fdp.ConsumeIntegralInRange(1, 8);
                // Zero frames are included; the channel vectors are then empty and their data
                // pointers may be null.
                const std::int32_t n = fdp.ConsumeBool() ? 512 : fdp.ConsumeIntegralInRange(0, 700);
                std::vector<std::vector<float>> x(nch, std::vector<float>(n)), keep;
                std::vector<float*> p;
                for (auto& ch : x) {
                    for (float& v : ch) v = static_cast<float>(fdp.ConsumeIntegral<std::int16_t>()) / 32768.0f;
                    p.push_back(ch.data());
                }
                // The fader works in place, so the input has to be copied before the call to have
                // something to compare with.
                keep = x;
                vek_fuzz::ExactBlock arr(sizeof(float*) * nch);
                std::memcpy(arr.data(), p.data(), sizeof(float*) * nch);
                // This break leaves only the switch: a refused frame skips the checks and the next
                // operation follows.
                if (vek_flib_fader_f32_process(f, reinterpret_cast<float* const*>(arr.data()), nch, n) < 0) break;
                for (int c = 0; c < nch; ++c)
                    for (int i = 0; i < n; ++i) {
                        VEK_FUZZ_CHECK(std::isfinite(x[c][i]));
                        // No tolerance is needed, because a product with a gain between 0 and 1
                        // cannot round to more than the sample itself.
                        VEK_FUZZ_CHECK(std::fabs(x[c][i]) <= std::fabs(keep[c][i]));
                    }
                // Starts outside the accepted range, so a call that returns 0 without writing a
                // status fails the check below.
                std::int32_t status = -1;
                VEK_FUZZ_CHECK(vek_flib_fader_f32_get_status(f, &status) == 0);
                VEK_FUZZ_CHECK(status >= 0 && status <= 6);
            }
        }
    }
    return 0;
}
