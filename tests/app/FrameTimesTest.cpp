/*
 * Feeds known sequences of frame times to the collector and checks the percentiles, the maximum
 * and the limit on stored samples.
 */
#include <gtest/gtest.h>

#include "app/FrameTimes.h"

namespace {

using app::FrameTimes;

TEST(FrameTimesTest, PercentilesOfEverySampleWhileTheyFit) {
    FrameTimes times;
    // 37 shares no factor with 100, so the loop yields each value from 1 to 100 once. Value and
    // rank then coincide, which makes p90 exactly 90.
    times.Reserve(100);
    // 1..100 in a scrambled order.
    for (int i = 0; i < 100; ++i)
        times.Add(static_cast<double>((i * 37) % 100 + 1));
    const FrameTimes::Percentiles p = times.Compute();
    EXPECT_EQ(p.p50, 50.0);
    EXPECT_EQ(p.p90, 90.0);
    EXPECT_EQ(p.p99, 99.0);
    EXPECT_EQ(p.max, 100.0);
    EXPECT_EQ(times.SampleCount(), 100u);
}

TEST(FrameTimesTest, ALongRunStaysWithinItsCapacityAndKeepsAnEvenSpread) {
    FrameTimes times;
    const size_t frames = 3 * FrameTimes::kCapacity + 12345;
    times.Reserve(frames);
    EXPECT_EQ(times.Capacity(), FrameTimes::kCapacity);
    // A slow ramp with one spike: decimation must keep the shape and the exact maximum.
    for (size_t i = 0; i < frames; ++i)
        times.Add(i == 777 ? 1e9 : static_cast<double>(i));
    EXPECT_EQ(times.Capacity(), FrameTimes::kCapacity);
    EXPECT_LE(times.SampleCount(), FrameTimes::kCapacity);
    EXPECT_GE(times.SampleCount(), FrameTimes::kCapacity / 2);
    const FrameTimes::Percentiles p = times.Compute();
    const double n = static_cast<double>(frames);
    EXPECT_NEAR(p.p50, 0.5 * n, 0.01 * n);
    EXPECT_NEAR(p.p90, 0.9 * n, 0.01 * n);
    // The spike is one frame among more than 12345, so a maximum taken from the thinned samples
    // alone could miss it.
    EXPECT_EQ(p.max, 1e9);
}

}  // namespace
