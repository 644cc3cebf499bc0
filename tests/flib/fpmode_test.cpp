/*
 * Checks that SSE arithmetic flushes denormal results and treats denormal inputs as zero, both on
 * the loading thread and on a new thread that calls vek_flib_set_fp_mode for itself.
 */
#include <gtest/gtest.h>

#include <pmmintrin.h>
#include <xmmintrin.h>

#include <limits>
#include <thread>

#include "flib/vek-flib-fpmode.h"

namespace {

// The library's load-time initializer has already run on this (the loading) thread.
TEST(FpMode, LoadingThreadFlushesDenormals) {
    EXPECT_EQ(_MM_GET_FLUSH_ZERO_MODE(), _MM_FLUSH_ZERO_ON);
    EXPECT_EQ(_MM_GET_DENORMALS_ZERO_MODE(), _MM_DENORMALS_ZERO_ON);
    // Volatile keeps the product from being computed at compile time. Half the smallest normal
    // float is denormal, so it is zero only when flushed.
    volatile float tiny = std::numeric_limits<float>::min();
    volatile float half = 0.5f;
    EXPECT_EQ(tiny * half, 0.0f);
}

TEST(FpMode, OtherThreadsSetItThemselves) {
    std::thread t([] {
        vek_flib_set_fp_mode();
        EXPECT_EQ(_MM_GET_FLUSH_ZERO_MODE(), _MM_FLUSH_ZERO_ON);
        EXPECT_EQ(_MM_GET_DENORMALS_ZERO_MODE(), _MM_DENORMALS_ZERO_ON);
    });
    t.join();
}

}  // namespace
