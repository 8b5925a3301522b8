/*
 * Checks platform::EaseEvaluate and the conversion between eases and their names. A table of
 * expected values at three inner times pins the shape of the curves, while loops over the enum
 * check the end points, the clamping of time and the name round trip. Those loops cast the
 * integers from 0 up to kEaseCount, so they rely on enumerators numbered from zero without gaps.
 * The tests share no mutable state and can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/tween/Ease.h"

using platform::Ease;
using platform::EaseEvaluate;

namespace {

struct EaseCase {
    Ease ease;
    float at[3];  // t = 0.25, 0.5, 0.75
};

// Computed from Penner's original (t, b, c, d) formulas with b = 0, c = 1, d = 1, in double
// precision, outside this code base.
const EaseCase kReference[] = {
    {Ease::Linear, {0.25f, 0.5f, 0.75f}},
    {Ease::InSine, {0.0761204675f, 0.292893219f, 0.617316568f}},
    {Ease::OutSine, {0.382683432f, 0.707106781f, 0.923879533f}},
    {Ease::InOutSine, {0.146446609f, 0.5f, 0.853553391f}},
    {Ease::InQuad, {0.0625f, 0.25f, 0.5625f}},
    {Ease::OutQuad, {0.4375f, 0.75f, 0.9375f}},
    {Ease::InOutQuad, {0.125f, 0.5f, 0.875f}},
    {Ease::InCubic, {0.015625f, 0.125f, 0.421875f}},
    {Ease::OutCubic, {0.578125f, 0.875f, 0.984375f}},
    {Ease::InOutCubic, {0.0625f, 0.5f, 0.9375f}},
    {Ease::InQuart, {0.00390625f, 0.0625f, 0.31640625f}},
    {Ease::OutQuart, {0.68359375f, 0.9375f, 0.99609375f}},
    {Ease::InOutQuart, {0.03125f, 0.5f, 0.96875f}},
    {Ease::InQuint, {0.0009765625f, 0.03125f, 0.237304688f}},
    {Ease::OutQuint, {0.762695312f, 0.96875f, 0.999023438f}},
    {Ease::InOutQuint, {0.015625f, 0.5f, 0.984375f}},
    {Ease::InExpo, {0.00552427173f, 0.03125f, 0.176776695f}},
    {Ease::OutExpo, {0.823223305f, 0.96875f, 0.994475728f}},
    {Ease::InOutExpo, {0.015625f, 0.5f, 0.984375f}},
    {Ease::InCirc, {0.0317541634f, 0.133974596f, 0.338562172f}},
    {Ease::OutCirc, {0.661437828f, 0.866025404f, 0.968245837f}},
    {Ease::InOutCirc, {0.0669872981f, 0.5f, 0.933012702f}},
    {Ease::InElastic, {-0.00552427173f, -0.015625f, 0.0883883476f}},
    {Ease::OutElastic, {0.911611652f, 1.015625f, 1.00552427f}},
    {Ease::InOutElastic, {0.0119694444f, 0.5f, 0.988030556f}},
    {Ease::InBack, {-0.0641365625f, -0.0876975f, 0.182590312f}},
    {Ease::OutBack, {0.817409688f, 1.0876975f, 1.06413656f}},
    {Ease::InOutBack, {-0.0996818437f, 0.5f, 1.09968184f}},
    {Ease::InBounce, {0.02734375f, 0.234375f, 0.52734375f}},
    {Ease::OutBounce, {0.47265625f, 0.765625f, 0.97265625f}},
    {Ease::InOutBounce, {0.1171875f, 0.5f, 0.8828125f}},
};

TEST(TweenEase, MatchesPennerReferenceValues) {
    // Compares counts only, so a new ease needs its own row in kReference before this builds
    // again.
    static_assert(std::size(kReference) == platform::kEaseCount, "every ease has a row");
    // Inner times only: at 0 and 1 the curves agree, so a mixed-up formula would go unnoticed
    // there.
    const float ts[3] = {0.25f, 0.5f, 0.75f};
    // The tolerance is absolute: wide enough for float rounding, yet far below the smallest
    // expected value, 0.0009765625 for InQuint at 0.25.
    for (const EaseCase& c : kReference)
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(EaseEvaluate(c.ease, ts[i]), c.at[i], 2e-6f)
                << platform::EaseName(c.ease) << " at t = " << ts[i];
}

TEST(TweenEase, EveryEaseStartsAtZeroAndEndsAtOneAndClampsTime) {
    for (int i = 0; i < platform::kEaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        EXPECT_NEAR(EaseEvaluate(e, 0.0f), 0.0f, 1e-6f) << platform::EaseName(e);
        EXPECT_NEAR(EaseEvaluate(e, 1.0f), 1.0f, 1e-6f) << platform::EaseName(e);
        // Exact equality, not a tolerance: a time outside 0..1 has to give the very result of the
        // nearer end.
        EXPECT_EQ(EaseEvaluate(e, -0.5f), EaseEvaluate(e, 0.0f)) << platform::EaseName(e);
        EXPECT_EQ(EaseEvaluate(e, 1.5f), EaseEvaluate(e, 1.0f)) << platform::EaseName(e);
    }
}

TEST(TweenEase, BackOvershootIsAdjustable) {
    // With overshoot s: InBack(0.5) = (s + 1) / 8 - s / 4, OutBack(0.5) = 1 - (s + 1) / 8 + s / 4.
    EXPECT_NEAR(EaseEvaluate(Ease::InBack, 0.5f, 3.0f), -0.25f, 1e-6f);
    // With s = 3 the formulas above give 0.5 - 0.75 = -0.25 and 1 - 0.5 + 0.75 = 1.25, so the
    // curve leaves the 0..1 range on both sides.
    EXPECT_NEAR(EaseEvaluate(Ease::OutBack, 0.5f, 3.0f), 1.25f, 1e-6f);
    EXPECT_NEAR(EaseEvaluate(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-6f);  // plain cubic
}

TEST(TweenEase, NamesRoundTripExactlyAsWritten) {
    for (int i = 0; i < platform::kEaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        Ease parsed = Ease::Linear;
        ASSERT_TRUE(platform::ParseEase(platform::EaseName(e), parsed)) << platform::EaseName(e);
        EXPECT_EQ(parsed, e);
    }
    // Starts on another ease, so the check below proves that the parse wrote its result.
    Ease e = Ease::OutQuad;
    ASSERT_TRUE(platform::ParseEase("OutCubic", e));
    EXPECT_EQ(e, Ease::OutCubic);
    // Matching is exact: letter case, inner spaces and trailing spaces all make a name fail, as
    // does an empty string.
    for (const char* bad : {"outcubic", "OUTBOUNCE", "Out Cubic", "OutCubic ", "", "Unset"}) {
        Ease out = Ease::InBack;
        EXPECT_FALSE(platform::ParseEase(bad, out)) << '"' << bad << '"';
        EXPECT_EQ(out, Ease::InBack) << "a failed parse leaves the value alone";
    }
}

}  // namespace
