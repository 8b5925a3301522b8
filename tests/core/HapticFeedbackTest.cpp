/*
 * Checks how overlapping vibration requests for the two hands combine into the amplitude that the
 * XR input holds. Each hand has its own entry in the component's arrays, index 0 for right and 1
 * for left. Pulses expire by real time but are processed in physics steps, so the tests run frames
 * to chosen real times before reading the amplitude.
 */
#include "core/HapticFeedback.h"
#include "platform/runtime/Engine.h"
#include "platform/xr/XrInput.h"
#include "support/GameWorld.h"

using namespace platform;
using platform::xr::Controller;

namespace {

class HapticFeedbackTest : public gatehold::test::GameWorldTest {
  protected:
    HapticFeedbackTest() { haptics = Create("Haptics")->AddComponent<HapticFeedback>(); }
    float Amplitude(Controller c) { return xr::XrInput::Get().VibrationOf(c).amplitude; }
    // Runs until `seconds` of real time have passed since the start of the test.
    void Until(float seconds) {
        // The clock counts from engine startup, so callers add their own start time; the small
        // slack keeps a rounding error from costing an extra frame.
        while (engine().time().realtimeSinceStartup + 1e-6 < seconds)
            Frame();
    }
    HapticFeedback* haptics = nullptr;
};

TEST_F(HapticFeedbackTest, AWeakerShorterPulseIsIgnoredAStrongerOneTakesOverThenTheFirstReturns) {
    struct Case {
        float secondAmplitude;
        std::vector<std::pair<float, float>> expect;  // (real time, amplitude of the right hand)
    };
    // The first pulse holds 0.8 from 0 to 1.0 s and the second spans 0.1 to 0.3 s. At 0.5 the
    // second never shows; at 0.9 it wins at 0.15 and 0.25, and 0.8 is back by 0.4.
    const std::vector<Case> cases = {
        {0.5f, {{0.15f, 0.8f}, {0.35f, 0.8f}, {0.9f, 0.8f}, {1.2f, 0.0f}}},
        {0.9f, {{0.15f, 0.9f}, {0.25f, 0.9f}, {0.4f, 0.8f}, {0.9f, 0.8f}, {1.2f, 0.0f}}},
    };
    for (const Case& c : cases) {
        // Both cases share one component, so no pulse of the first may be left to affect the
        // second.
        haptics->m_vibrationList = {};
        const double start = engine().time().realtimeSinceStartup;
        haptics->Vibrate(Controller::Right, 1.0f, 0.8f);
        Until(static_cast<float>(start) + 0.1f);
        haptics->Vibrate(Controller::Right, 0.2f, c.secondAmplitude);
        for (auto [t, amplitude] : c.expect) {
            Until(static_cast<float>(start) + t);
            EXPECT_FLOAT_EQ(Amplitude(Controller::Right), amplitude)
                << "second " << c.secondAmplitude << " at " << t;
        }
        EXPECT_EQ(Amplitude(Controller::Left), 0.0f) << "the other hand never moved";
    }
}

TEST_F(HapticFeedbackTest, OnlyTheTwoHandsVibrateAndBothMeansRightThenLeft) {
    for (Controller c : {Controller::None, Controller::Both, Controller::Active})
        haptics->Vibrate(c, 1.0f, 1.0f);
    Frames(3);
    EXPECT_EQ(Amplitude(Controller::Right), 0.0f);
    EXPECT_EQ(Amplitude(Controller::Left), 0.0f);
    haptics->VibrateBoth(0.5f, 0.6f);
    Frames(3);
    EXPECT_FLOAT_EQ(Amplitude(Controller::Right), 0.6f);
    EXPECT_FLOAT_EQ(Amplitude(Controller::Left), 0.6f);
    haptics->SimpleVibration(Controller::Left);  // weaker and shorter than the pulse in force
    // The last entry is still the 0.6 pulse, so the weaker request was not appended behind it.
    EXPECT_EQ(haptics->m_vibrationList[1].back().amplitude, 0.6f);
    // This outlasts the 0.5 s pulse, so the same request then meets no rival and its 0.4 gets
    // through.
    RunFor(1.0f);
    haptics->SimpleVibration(Controller::Left);
    Frames(2);
    EXPECT_FLOAT_EQ(Amplitude(Controller::Left), 0.4f);
}

TEST_F(HapticFeedbackTest, APauseStepsNoPulseAndOneThatRanOutInItStaysOff) {
    haptics->Vibrate(Controller::Right, 1.0f, 0.8f);
    Frames(2);
    ASSERT_FLOAT_EQ(Amplitude(Controller::Right), 0.8f);
    Time::SetTimeScale(0);  // no physics steps; real time runs on
    const float paused = static_cast<float>(engine().time().realtimeSinceStartup);
    haptics->Vibrate(Controller::Left, 0.5f, 0.6f);
    // Both pulses have ended by 1.5 s into the pause, yet the 2 s time-out has not, which
    // separates a held command from a live pulse.
    Until(paused + 1.5f);
    // The right pulse's end passed unprocessed: the headset holds the last command until its own
    // time-out; the left one was never sent.
    EXPECT_FLOAT_EQ(Amplitude(Controller::Right), 0.8f);
    EXPECT_EQ(Amplitude(Controller::Left), 0.0f);
    Until(paused + 2.5f);
    EXPECT_EQ(Amplitude(Controller::Right), 0.0f) << "the headset's 2 s time-out";
    Time::SetTimeScale(1);
    Frames(3);
    EXPECT_EQ(Amplitude(Controller::Right), 0.0f) << "ran out during the pause, not resumed";
    EXPECT_EQ(Amplitude(Controller::Left), 0.0f) << "ran out during the pause, never played";
    // The first steps after the pause also remove the expired entries, so nothing stale can play
    // later.
    EXPECT_TRUE(haptics->m_vibrationList[0].empty());
    EXPECT_TRUE(haptics->m_vibrationList[1].empty());
}

TEST_F(HapticFeedbackTest, ACurveRumbleNeverDropsBelowThePulseInForce) {
    haptics->Vibrate(Controller::Right, 2.0f, 0.5f);
    Frames(3);
    // A rumble that fades from 1 to 0 over a second: strong at first, then held at the pulse.
    haptics->Vibrate(Controller::Right, Curve::Linear(0, 1, 1, 0), 1.0f, 1.0f);
    Frames(3);
    EXPECT_GT(Amplitude(Controller::Right), 0.5f);
    // The curve has by now fallen to about 0.05 or less, far under the pulse's 0.5, so the pulse
    // sets the amplitude.
    RunFor(0.95f);
    EXPECT_FLOAT_EQ(Amplitude(Controller::Right), 0.5f);
    EXPECT_FLOAT_EQ(haptics->m_CurrentAmplitude[0], 0.5f) << "the rumble leaves it alone";
    RunFor(1.5f);
    EXPECT_EQ(Amplitude(Controller::Right), 0.0f);
    EXPECT_EQ(haptics->m_CurveTimeToStop[0], 0.0f);
}

}  // namespace
