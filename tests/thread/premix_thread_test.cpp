// Instances share nothing: two premix instances processed at the same time on two threads
// give the same bits as the same work done one after the other on one thread; and the
// description text, requested from several threads at once, is built once and is the same
// text at the same address for all of them. Run under ThreadSanitizer by the tsan preset.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "vek-tovra.h"

namespace {

constexpr int kFrame = 512;
constexpr int kFrames = 48;

// One instance's work: a stream of its own and parameter changes at fixed frames,
// processed in calls of varying length. Returns every output sample of both channels.
std::vector<float> premix_work(unsigned seed) {
    std::vector<std::uint8_t> mem(VEK_TovraPremix_API_GetSizeof());
    void* h = mem.data();
    EXPECT_EQ(VEK_TovraPremix_API_Initialize(h), 0);
    auto set = [&](std::uint32_t id, std::int32_t v) { EXPECT_GE(VEK_TovraPremix_API_SetParam(h, id, &v), 0); };
    const std::int16_t inputGain = static_cast<std::int16_t>(1024 + 512 * (seed % 8));
    set(VEK_PARAM_HALDEN_ENABLE_I32, 1);
    EXPECT_EQ(VEK_TovraPremix_API_SetParam(h, VEK_PARAM_HALDEN_INPUT_GAIN_I16, &inputGain), 0);
    set(VEK_PARAM_PREMIX_VOLUME_EQ_MODE_I32, 1);

    const std::size_t total = static_cast<std::size_t>(kFrames) * kFrame;
    std::vector<float> l(total), r(total), out(2 * total);
    std::uint32_t x = seed * 2654435761u + 1u;
    for (std::size_t i = 0; i < total; ++i) {
        x = x * 1664525u + 1013904223u;
        const float noise = static_cast<float>(static_cast<std::int32_t>(x)) * (0.1f / 2147483648.0f);
        l[i] = 0.4f * static_cast<float>(std::sin(0.01 * static_cast<double>(i) * (1 + seed % 5))) + noise;
        r[i] = 0.3f * static_cast<float>(std::sin(0.013 * static_cast<double>(i))) - noise;
    }
    std::vector<float> ol(total), orr(total);
    std::size_t at = 0;
    for (int k = 0; at < total; ++k) {
        if (k == 20) set(VEK_PARAM_TOVRA_PREMIX_STREAM_GAIN_I32, -6000);
        if (k == 35) set(VEK_PARAM_HALDEN_ENABLE_I32, 0);
        const std::size_t n = std::min<std::size_t>(total - at, 100 + 97 * static_cast<std::size_t>(k % 9));
        const void* in[2] = {l.data() + at, r.data() + at};
        void* o[2] = {ol.data() + at, orr.data() + at};
        EXPECT_EQ(VEK_TovraPremix_API_Process(h, in, 1, VEK_PCM_FORMAT_F32, o, 1, VEK_PCM_FORMAT_F32,
                                              static_cast<std::int32_t>(n)),
                  0);
        at += n;
    }
    EXPECT_EQ(VEK_TovraPremix_API_Deinitialize(h), 0);
    std::memcpy(out.data(), ol.data(), total * sizeof(float));
    std::memcpy(out.data() + total, orr.data(), total * sizeof(float));
    return out;
}

TEST(Threads, TwoInstancesOnTwoThreadsEqualTheSameWorkOnOneThread) {
    // The reference also runs on a thread of its own, so that every run starts from the
    // same floating-point modes of a new thread.
    std::vector<float> a1, b1, a2, b2;
    std::thread one([&] {
        a1 = premix_work(1);
        b1 = premix_work(2);
    });
    one.join();
    std::thread ta([&] { a2 = premix_work(1); });
    std::thread tb([&] { b2 = premix_work(2); });
    ta.join();
    tb.join();
    ASSERT_EQ(a1.size(), a2.size());
    ASSERT_EQ(b1.size(), b2.size());
    EXPECT_EQ(std::memcmp(a1.data(), a2.data(), a1.size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(b1.data(), b2.data(), b1.size() * sizeof(float)), 0);
    // The two streams really differ, and the output is not silence.
    EXPECT_NE(std::memcmp(a1.data(), b1.data(), a1.size() * sizeof(float)), 0);
    float peak = 0.0f;
    for (float v : a1) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.0f);
}

TEST(Threads, DescriptionTextIsBuiltOnceForConcurrentRequests) {
    constexpr int kThreads = 8;
    std::vector<const char*> seen(kThreads, nullptr);
    std::vector<std::string> texts(kThreads);
    std::vector<std::uint8_t> mem(VEK_TovraPremix_API_GetSizeof());
    ASSERT_EQ(VEK_TovraPremix_API_Initialize(mem.data()), 0);
    std::vector<std::thread> pool;
    for (int t = 0; t < kThreads; ++t) {
        pool.emplace_back([&, t] {
            for (int k = 0; k < 50; ++k) {
                const char* s = nullptr;
                // With and without an instance: both answer with the same text.
                void* h = (t + k) % 2 ? mem.data() : nullptr;
                EXPECT_EQ(VEK_TovraPremix_API_GetParam(h, VEK_PARAM_LIBRARY_DESCRIPTION_STRING, &s), 0);
                ASSERT_NE(s, nullptr);
                if (k == 0) {
                    seen[t] = s;
                    texts[t] = s;
                } else {
                    EXPECT_EQ(s, seen[t]);
                }
            }
        });
    }
    for (auto& th : pool) th.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(seen[t], seen[0]);
        EXPECT_EQ(texts[t], texts[0]);
    }
    EXPECT_FALSE(texts[0].empty());
    EXPECT_LT(texts[0].size(), 2048u);
    EXPECT_EQ(VEK_TovraPremix_API_Deinitialize(mem.data()), 0);
}

}  // namespace
