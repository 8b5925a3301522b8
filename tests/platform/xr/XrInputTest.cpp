/*
 * Plays scripted controller and headset steps through XrInput frame by frame and checks what the
 * queries, events, vibration state and logs then report. Steps are queued in the fixture's script
 * by frame number or by time, each Frame() call applies those that have fallen due, and the checks
 * read the result before the next frame. Script frames start at 0, so after N calls the last frame
 * applied is N-1, and a step has to be queued before its frame runs. Vibration runs the other way:
 * the code sets it on a controller, and it is read back from XrInput, from the bounded haptic log
 * and from the run record.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/runtime/RunRecord.h"
#include "support/Process.h"
#include "support/XrFixture.h"

namespace gatehold::test {
namespace {

using namespace platform;
using namespace platform::xr;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// What one query answered on each frame, as "H" (held), "D" (down), "U" (up) or "-".
std::string Trace(XrInput& xr, Button b, Controller c) {
    // The letters go in the fixed order D, H, U, so a press frame reads "DH", because a button
    // that just went down is also held. A release frame reads "U" alone, because the button is no
    // longer held by then.
    std::string s;
    if (xr.GetDown(b, c)) s += 'D';
    if (xr.Get(b, c)) s += 'H';
    if (xr.GetUp(b, c)) s += 'U';
    return s.empty() ? "-" : s;
}

// --- Buttons and edges ------------------------------------------------------------------------

struct EdgeCase {
    const char* name;
    Controller query;
    std::vector<std::string> expected;  // frames 0..6
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name when a check
// fails, instead of dumping the bytes of the struct.
void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

class XrEdges : public XrTest, public ::testing::WithParamInterface<EdgeCase> {};

// The press lands on frame 2 and the release on frame 5. Seven frames are traced, so there are
// idle frames before the press and one after the release, which shows that neither edge lasts
// longer than one frame.
TEST_P(XrEdges, DownOnThePressFrameHeldUntilTheReleaseFrameUpOnIt) {
    script.Press(When::Frame(2), Controller::Right, Button::One)
        .Release(When::Frame(5), Controller::Right, Button::One);
    std::vector<std::string> seen;
    for (int f = 0; f <= 6; ++f) {
        Frame();
        seen.push_back(Trace(xr(), Button::One, GetParam().query));
    }
    EXPECT_EQ(seen, GetParam().expected);
}

// One entry per traced frame. Both vectors are copied into kEdgeCases during static
// initialisation, which follows the order of definition within a source file, so they must stay
// above it.
const std::vector<std::string> kPressed = {"-", "-", "DH", "H", "H", "U", "-"};
const std::vector<std::string> kNothing(7, "-");
const EdgeCase kEdgeCases[] = {
    {"Right", Controller::Right, kPressed},   {"Both", Controller::Both, kPressed},
    {"Active", Controller::Active, kPressed}, {"Left", Controller::Left, kNothing},
    {"None", Controller::None, kNothing},
};
// The name becomes part of the test's name, so it has to be unique among the cases and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Queries, XrEdges, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Counts the downs it sees in Update and in LateUpdate.
class DownCounter : public Component {
  public:
    int update = 0, late = 0;
    // No controller is passed here, and the default still has to see the left hand's press for the
    // counts below to reach 1.
    void Update() override { update += XrInput::Get().GetDown(Button::Start) ? 1 : 0; }
    void LateUpdate() override { late += XrInput::Get().GetDown(Button::Start) ? 1 : 0; }
};

// The edge is a property of the whole frame: reading it in Update does not use it up for
// LateUpdate. Ten frames run although the press is on frame 1, so an edge that repeated while the
// button stays held would push the counts above 1.
TEST_F(XrTest, APressIsSeenDownOnceWhereverInTheFrameItIsRead) {
    auto* counter = Create("Counter")->AddComponent<DownCounter>();
    script.Press(When::Frame(1), Controller::Left, Button::Start);
    Frames(10);
    EXPECT_EQ(counter->update, 1);
    EXPECT_EQ(counter->late, 1);
}

// Both combines the edges of the two hands, not the edge of their combined state. The left hand
// goes down on frame 0, the right on frame 1, and the left comes up on frame 2.
TEST_F(XrTest, EitherHandCountsForBothAndEachHandHasItsOwnEdges) {
    script.Press(When::Frame(0), Controller::Left, Button::Thumbstick)
        .Press(When::Frame(1), Controller::Right, Button::Thumbstick)
        .Release(When::Frame(2), Controller::Left, Button::Thumbstick);
    Frame();
    EXPECT_TRUE(xr().GetDown(Button::Thumbstick, Controller::Both));
    Frame();
    // The right hand's press is a down of its own although Both was already held.
    EXPECT_TRUE(xr().GetDown(Button::Thumbstick, Controller::Both));
    EXPECT_TRUE(xr().Get(Button::Thumbstick, Controller::Left) &&
                xr().Get(Button::Thumbstick, Controller::Right));
    Frame();
    // The left hand's release counts as an up for Both while the right hand still holds the
    // button, so GetUp and Get are true on the same frame. Code that takes an up from Both as
    // "nothing held" would be wrong.
    EXPECT_TRUE(xr().GetUp(Button::Thumbstick, Controller::Both));
    EXPECT_TRUE(xr().Get(Button::Thumbstick, Controller::Both));
}

TEST_F(XrTest, APressAndReleaseOnTheSameFrameLeaveNoEdge) {
    // Both steps are applied before the frame's state is compared with the previous one, so the
    // net change is nil and the press is not seen at all.
    script.Press(When::Frame(1), Controller::Right, Button::Two)
        .Release(When::Frame(1), Controller::Right, Button::Two);
    for (int f = 0; f < 3; ++f) {
        Frame();
        EXPECT_EQ(Trace(xr(), Button::Two, Controller::Right), "-") << "frame " << f;
    }
}

TEST_F(XrTest, TimeStepsApplyOnTheFirstFrameThatReachesTheirTime) {
    script.Press(When::Seconds(0.5), Controller::Right, Button::Start);
    // Frame 0 is time 0; at 1/72 s frames, 0.5 s is frame 36.
    Frames(36);
    // The 36 calls ran frames 0 to 35, and the last of them is at 35/72 s, about 0.486 s, just
    // short of the step's time.
    EXPECT_FALSE(xr().Get(Button::Start, Controller::Right));
    Frame();
    EXPECT_TRUE(xr().GetDown(Button::Start, Controller::Right));
    EXPECT_TRUE(script.Finished());
}

TEST_F(XrTest, StepsCountFromTheFirstFrameTheSourceWrites) {
    Frames(5);  // the neutral source
    ScriptedInputSource late;
    late.Press(When::Frame(1), Controller::Left, Button::One);
    // The late source's frame 0 is the next frame to run, not the engine's first, so its press on
    // frame 1 shows up on the second call below and not at once.
    xr().SetSource(&late);
    Frame();
    EXPECT_FALSE(xr().Get(Button::One, Controller::Left));
    Frame();
    EXPECT_TRUE(xr().GetDown(Button::One, Controller::Left));
}

// --- Triggers and axes ------------------------------------------------------------------------

TEST_F(XrTest, TriggerButtonsFollowTheirAxesWithHysteresis) {
    // The button turns on at 0.55 and off at 0.35, and between those it keeps its last state. That
    // is why 0.4 still reads as held on the way down, while 0.54 after a release reads as not
    // pressed.
    const float values[] = {0.5f, 0.55f, 0.4f, 0.36f, 0.35f, 0.54f, 0.9f, 0.0f};
    const char* expected[] = {"-", "DH", "H", "H", "U", "-", "DH", "U"};
    for (size_t i = 0; i < std::size(values); ++i)
        script.SetAxis(When::Frame(static_cast<int64_t>(i)), Controller::Left, Axis1D::IndexTrigger,
                       values[i]);
    for (size_t i = 0; i < std::size(values); ++i) {
        Frame();
        EXPECT_EQ(Trace(xr(), Button::IndexTrigger, Controller::Left), expected[i])
            << "value " << values[i];
        // The axis itself reports the raw value on each frame; the thresholds affect the button
        // only.
        EXPECT_FLOAT_EQ(xr().Get(Axis1D::IndexTrigger, Controller::Left), values[i]);
    }
}

// The link works in both directions: a scripted press of the trigger's button drives its axis to 1
// and the release returns it to 0, so code that reads the axis and code that reads the button
// agree.
TEST_F(XrTest, PressingATriggerButtonMovesItsAxis) {
    script.Press(When::Frame(0), Controller::Right, Button::HandTrigger)
        .Release(When::Frame(1), Controller::Right, Button::HandTrigger);
    Frame();
    EXPECT_FLOAT_EQ(xr().Get(Axis1D::HandTrigger, Controller::Right), 1.0f);
    EXPECT_TRUE(xr().GetDown(Button::HandTrigger, Controller::Right));
    Frame();
    EXPECT_FLOAT_EQ(xr().Get(Axis1D::HandTrigger, Controller::Right), 0.0f);
    EXPECT_TRUE(xr().GetUp(Button::HandTrigger, Controller::Right));
}

TEST_F(XrTest, AxesAreClampedAndBothReadsTheStrongerHand) {
    // NaN compares false with every number, so a clamp made of plain comparisons could let it
    // through. The right hand trigger has to read 0 for it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    script.SetAxis(When::Frame(0), Controller::Left, Axis1D::IndexTrigger, 0.3f)
        .SetAxis(When::Frame(0), Controller::Right, Axis1D::IndexTrigger, 0.7f)
        .SetAxis(When::Frame(0), Controller::Left, Axis1D::HandTrigger, 1.5f)
        .SetAxis(When::Frame(0), Controller::Right, Axis1D::HandTrigger, nan)
        .SetThumbstick(When::Frame(0), Controller::Left, {3, 4})
        .SetThumbstick(When::Frame(0), Controller::Right, {0.2f, -0.1f});
    Frame();
    EXPECT_FLOAT_EQ(xr().Get(Axis1D::IndexTrigger, Controller::Both), 0.7f);
    EXPECT_FLOAT_EQ(xr().Get(Axis1D::IndexTrigger, Controller::Active), 0.7f);
    EXPECT_FLOAT_EQ(xr().Get(Axis1D::IndexTrigger, Controller::None), 0.0f);
    EXPECT_FLOAT_EQ(xr().Get(Axis1D::HandTrigger, Controller::Left), 1.0f);
    EXPECT_FLOAT_EQ(xr().Get(Axis1D::HandTrigger, Controller::Right), 0.0f);
    // The stick {3, 4} has length 5 and is scaled back to length 1, giving {0.6, 0.8}. Clamping
    // each axis on its own would give {1, 1} and change the direction.
    const Vector2 left = xr().GetThumbstick(Controller::Left);
    EXPECT_FLOAT_EQ(left.x, 0.6f);
    EXPECT_FLOAT_EQ(left.y, 0.8f);
    // For Both, the stick pushed further wins as a whole: the left one has length 1, the right one
    // about 0.22.
    EXPECT_FLOAT_EQ(xr().GetThumbstick(Controller::Both).x, 0.6f);
    EXPECT_FLOAT_EQ(xr().GetThumbstick(Controller::Right).y, -0.1f);
}

TEST_F(XrTest, ADisconnectedControllerReadsIdle) {
    script.Press(When::Frame(0), Controller::Left, Button::One)
        .SetThumbstick(When::Frame(0), Controller::Left, {0, 1})
        .SetConnected(When::Frame(2), Controller::Left, false)
        .SetConnected(When::Frame(4), Controller::Left, true);
    Frames(2);
    EXPECT_TRUE(xr().IsConnected(Controller::Both));
    Frame();
    EXPECT_FALSE(xr().IsConnected(Controller::Left));
    // Both needs the two controllers connected, while Active is satisfied by the one that remains.
    EXPECT_FALSE(xr().IsConnected(Controller::Both));
    EXPECT_TRUE(xr().IsConnected(Controller::Active));
    // Losing the controller reads as letting go of everything, so a button held at that moment
    // gives a normal up edge and code waiting for the release is not left hanging.
    EXPECT_TRUE(xr().GetUp(Button::One, Controller::Left));
    EXPECT_EQ(xr().GetThumbstick(Controller::Left), Vector2(0, 0));
    Frames(2);
    // The script's own state comes back with the controller.
    EXPECT_FALSE(xr().GetDown(Button::One, Controller::Left));
}

TEST_F(XrTest, WithoutASourceTheStateIsNeutral) {
    script.Press(When::Frame(0), Controller::Right, Button::One)
        .SetPose(When::Frame(0), TrackedNode::Head, {{1, 2, 3}, math::Euler(0, 90, 0)});
    Frame();
    // Fatal, because the up edge checked further down only means something if the button was held
    // first.
    ASSERT_TRUE(xr().Get(Button::One, Controller::Right));
    xr().SetSource(nullptr);
    Frame();
    EXPECT_TRUE(xr().GetUp(Button::One, Controller::Right));
    const HeadsetState neutral = HeadsetState::Neutral();
    EXPECT_EQ(xr().PoseOf(TrackedNode::Head).position, neutral.head.position);
    EXPECT_TRUE(xr().hasInputFocus());
    EXPECT_TRUE(xr().isUserPresent());
    EXPECT_EQ(xr().headsetModel(), neutral.model);
}

// --- The JSON timeline ------------------------------------------------------------------------

TEST_F(XrTest, AJsonTimelineDrivesTheSameInput) {
    std::string error;
    // The steps are deliberately out of order: frame 3 stands before frame 1, and frame 0 comes
    // last. Each one still applies at its own time, whatever its place in the array.
    ASSERT_TRUE(script.AddJson(R"([
        {"frame": 1, "controller": "right", "press": "IndexTrigger"},
        {"frame": 3, "controller": "right", "release": "IndexTrigger"},
        {"frame": 1, "controller": "left", "axis": "HandTrigger", "value": 0.25},
        {"frame": 1, "controller": "both", "thumbstick": [0, -1]},
        {"frame": 2, "node": "LeftHand", "pos": [0.1, 1.2, 0.3], "rot": [0, 90, 0]},
        {"t": 0.05, "focus": false},
        {"frame": 0, "model": "Dev kit"}
    ])",
                               error))
        << error;
    // One pending step per JSON object; the thumbstick step for "both" counts once although it
    // moves two sticks.
    EXPECT_EQ(script.Pending(), 7u);
    Frame();
    EXPECT_EQ(xr().headsetModel(), "Dev kit");
    Frame();
    EXPECT_TRUE(xr().GetDown(Button::IndexTrigger, Controller::Right));
    EXPECT_FLOAT_EQ(xr().Get(Axis1D::HandTrigger, Controller::Left), 0.25f);
    EXPECT_EQ(xr().GetThumbstick(Controller::Right), Vector2(0, -1));
    EXPECT_EQ(xr().GetThumbstick(Controller::Left), Vector2(0, -1));
    Frame();
    EXPECT_EQ(xr().PoseOf(TrackedNode::LeftHand).position, Vector3(0.1f, 1.2f, 0.3f));
    // The angle between the rotations is compared, not their components, which leaves room for
    // rounding in the conversion from Euler angles.
    EXPECT_LT(math::Angle(xr().PoseOf(TrackedNode::LeftHand).rotation, math::Euler(0, 90, 0)),
              0.01f);
    Frame();
    EXPECT_TRUE(xr().GetUp(Button::IndexTrigger, Controller::Right));
    // This is frame 3, at 3/72 s or about 0.042 s, so the step at 0.05 s is not due yet.
    EXPECT_TRUE(xr().hasInputFocus());
    Frame();  // 0.05 s is 3.6 frames: frame 4
    EXPECT_FALSE(xr().hasInputFocus());
}

TEST_F(XrTest, ABadJsonStepIsNamedAndNothingIsAdded) {
    // The number after the slash is the index of the offending step in the array. The first case
    // has no index because the whole value is not an array.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"frame": 1})", "a timeline is a JSON array of steps"},
        {R"([{"controller": "left", "press": "One"}])",
         "/0: a step needs \"frame\" (an integer >= 0) or \"t\" (seconds >= 0)"},
        {R"([{"frame": 1, "controller": "left", "press": "One"},
             {"frame": 2, "controller": "left", "press": "Trigger"}])",
         "/1: unknown button \"Trigger\""},
        {R"([{"frame": 1, "controller": "middle", "press": "One"}])",
         "/0: unknown controller \"middle\""},
        {R"([{"frame": 1, "controller": "left", "thumbstick": [1]}])",
         "/0: \"thumbstick\" is [x, y]"},
        {R"([{"frame": -1, "focus": true}])",
         "/0: a step needs \"frame\" (an integer >= 0) or \"t\" (seconds >= 0)"},
        {R"([{"frame": 1}])", "/0: the step changes nothing"},
    };
    for (const auto& [json, message] : cases) {
        std::string error;
        EXPECT_FALSE(script.AddJson(json, error)) << json;
        EXPECT_EQ(error, message) << json;
    }
    // The third case has a valid step before its bad one, so a count of zero shows that a timeline
    // is added whole or not at all.
    EXPECT_EQ(script.Pending(), 0u);
}

// --- Focus and presence events ----------------------------------------------------------------

TEST_F(XrTest, FocusAndPresenceEventsFireInTheInputStepOnChangesOnly) {
    std::vector<std::string> heard;
    auto listen = [&](XrEvent e, const char* name) {
        // The name is captured by value because the listener runs long after this helper has
        // returned; a reference to the parameter would dangle by then.
        xr().AddListener(e, [&, name] {
            heard.push_back(std::string(name) + "@" + std::to_string(engine().time().frameCount) +
                            " step " + platform::FrameStepName(engine().CurrentStep()));
        });
    };
    listen(XrEvent::InputFocusLost, "focus lost");
    listen(XrEvent::InputFocusAcquired, "focus acquired");
    listen(XrEvent::HeadsetRemoved, "removed");
    listen(XrEvent::HeadsetMounted, "mounted");
    script.SetFocus(When::Frame(2), false)
        .SetPresent(When::Frame(2), false)
        .SetFocus(When::Frame(3), false)  // no change, no event
        .SetPresent(When::Frame(5), true)
        .SetFocus(When::Frame(5), true);
    Frames(7);
    // The engine's frameCount is one ahead of the script's frame number, so script frame 2 is
    // heard as 3. On a shared frame the focus event comes before the presence event, even on frame
    // 5, where the script lists presence first.
    EXPECT_THAT(heard, ElementsAre("focus lost@3 step input", "removed@3 step input",
                                   "focus acquired@6 step input", "mounted@6 step input"));
}

TEST_F(XrTest, ListenersMayAddAndRemoveListenersWhileHearing) {
    std::vector<std::string> heard;
    // The ids are captured by reference because the first listener is registered before either id
    // is known; both are filled in by the time it runs.
    int self = 0, other = 0;
    self = xr().AddListener(XrEvent::InputFocusLost, [&] {
        heard.push_back("once");
        xr().RemoveListener(self);
        xr().RemoveListener(other);  // later in the list: not called this time either
        xr().AddListener(XrEvent::InputFocusLost, [&] { heard.push_back("added"); });
    });
    other = xr().AddListener(XrEvent::InputFocusLost, [&] { heard.push_back("other"); });
    script.SetFocus(When::Frame(0), false)
        .SetFocus(When::Frame(1), true)
        .SetFocus(When::Frame(2), false);
    Frames(3);
    // A listener added during an event is not called for that same event. "added" is therefore
    // heard only for the second loss, on frame 2, and not on frame 0.
    EXPECT_THAT(heard, ElementsAre("once", "added"));
    xr().RemoveListener(12345);  // unknown: nothing happens
}

// --- Vibration --------------------------------------------------------------------------------

class XrTimeout : public XrTest, public ::testing::WithParamInterface<float> {};

// The timeout runs on real time, so it has to fire at the same frame with a time scale of 0 as
// with 1.
TEST_P(XrTimeout, AVibrationNotRefreshedForTwoRealSecondsStops) {
    engine().time().timeScale = GetParam();
    Frames(3);
    xr().SetControllerVibration(1, 0.5f, Controller::Right);
    const double start = realtime();
    Vibration v = xr().VibrationOf(Controller::Right);
    EXPECT_EQ(v.frequency, 1.0f);
    EXPECT_EQ(v.amplitude, 0.5f);
    EXPECT_EQ(v.since, start);
    EXPECT_FALSE(xr().VibrationOf(Controller::Left).active());

    Frames(100);  // a refresh restarts the two seconds
    xr().SetControllerVibration(1, 0.5f, Controller::Right);
    // 100 frames before the refresh and 143 after it make over three seconds in all, yet the
    // vibration lives on, because only the 143/72 s, about 1.99 s, since the refresh count.
    Frames(143);
    EXPECT_TRUE(xr().VibrationOf(Controller::Right).active());
    Frame();  // 144 frames of 1/72 s after the refresh
    v = xr().VibrationOf(Controller::Right);
    EXPECT_FALSE(v.active());
    EXPECT_EQ(v.since, realtime());
    // The three entries are the start, the refresh and the stop made by the timeout; a refresh is
    // logged even when its values are unchanged.
    ASSERT_EQ(xr().Haptics().size(), 3u);
    const HapticLogEntry& stop = xr().Haptics().back();
    EXPECT_TRUE(stop.timedOut);
    EXPECT_EQ(stop.controller, Controller::Right);
    EXPECT_EQ(stop.amplitude, 0.0f);
    EXPECT_EQ(stop.frame, engine().time().frameCount);
    Frames(200);
    EXPECT_EQ(xr().Haptics().size(), 3u);  // a stopped controller has nothing to time out
}
INSTANTIATE_TEST_SUITE_P(TimeScales, XrTimeout, ::testing::Values(1.0f, 0.0f),
                         [](const auto& info) { return info.param == 0 ? "Paused" : "Running"; });

TEST_F(XrTest, VibrationForOtherControllersIsIgnoredAndValuesAreClamped) {
    // Vibration is set on one named hand, so a group such as Both is dropped without being logged
    // and starts neither motor.
    for (Controller c : {Controller::None, Controller::Both, Controller::Active})
        xr().SetControllerVibration(1, 1, c);
    EXPECT_EQ(xr().Haptics().total(), 0u);
    EXPECT_FALSE(xr().VibrationOf(Controller::Left).active());
    EXPECT_FALSE(xr().VibrationOf(Controller::Right).active());
    EXPECT_FALSE(xr().VibrationOf(Controller::Both).active());

    xr().SetControllerVibration(1, 1.5f, Controller::Left);
    EXPECT_EQ(xr().VibrationOf(Controller::Left).amplitude, 1.0f);
    // A negative frequency and a NaN amplitude end up as no vibration. The left hand was vibrating
    // until then, so this is a real stop and is logged as the second entry.
    xr().SetControllerVibration(-2, std::numeric_limits<float>::quiet_NaN(), Controller::Left);
    EXPECT_FALSE(xr().VibrationOf(Controller::Left).active());
    EXPECT_EQ(xr().Haptics().total(), 2u);
}

TEST_F(XrTest, TheHapticLogIsBoundedAndKeepsTheNewest) {
    xr().Haptics().SetCapacity(4);
    for (int i = 1; i <= 6; ++i)
        xr().SetControllerVibration(1, static_cast<float>(i) / 10, Controller::Left);
    // Six entries go into room for four, so 0.1 and 0.2 drop out and index 0 is now the third,
    // 0.3. The total goes on counting what was dropped.
    EXPECT_EQ(xr().Haptics().size(), 4u);
    EXPECT_EQ(xr().Haptics().total(), 6u);
    EXPECT_FLOAT_EQ(xr().Haptics()[0].amplitude, 0.3f);
    EXPECT_FLOAT_EQ(xr().Haptics().back().amplitude, 0.6f);
}

TEST_F(XrTest, AVibrationAndItsTimeOutAreHapticLinesOfTheRunRecord) {
    const auto path = tempDir() / "run.jsonl";
    {
        RunRecord record(path.string());
        RunRecord::SetCurrent(&record);
        Frame();
        xr().SetControllerVibration(1, 0.25f, Controller::Right);
        xr().SetControllerVibration(0, 0, Controller::Left);  // still already: no line
        xr().SetControllerVibration(1, 1, Controller::Both);  // ignored
        Frames(144);
        // The current record is a pointer to the local above, so it is cleared before that object
        // goes out of scope.
        RunRecord::SetCurrent(nullptr);
    }
    const std::vector<std::string> lines =
        gatehold::test::SplitLines(gatehold::test::ReadText(path));
    // Fatal, because the checks below index both lines.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], HasSubstr(R"("type":"haptic")"));
    EXPECT_THAT(lines[0], HasSubstr(R"("frame":1)"));
    EXPECT_THAT(lines[0], HasSubstr(R"("controller":"right","frequency":1.0,"amplitude":0.25})"));
    // The vibration was set on frame 1, and two seconds at 72 frames a second are 144 frames, so
    // the stop is written on frame 145.
    EXPECT_THAT(lines[1], HasSubstr(R"("frame":145)"));
    EXPECT_THAT(lines[1], HasSubstr(R"("controller":"right","frequency":0.0,"amplitude":0.0})"));
}

}  // namespace
}  // namespace gatehold::test
