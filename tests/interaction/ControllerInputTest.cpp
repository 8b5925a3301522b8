/*
 * Scripts head-set poses, grips and triggers frame by frame and checks how ControllerInput turns
 * them into a held bow, a drawing hand and a menu that interrupts both. The fixture loads the rig
 * first, then the world, and runs one frame so that the Start code has looked up the rig. Each
 * test schedules input for the coming frame, runs it and reads the results from the input
 * component, the bow and the grabbers. Some of the state read is static (the arrow controller, the
 * grab statistic, the registered menu), so it does not belong to any one scene object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RigFixture.h"
#include "Weapons/Bow.h"
#include "core/GameplayStatistics.h"
#include "interaction/ControllerInput.h"
#include "interaction/ISettingsMenu.h"
#include "platform/object/Transform.h"
#include "platform/xr/Grabbable.h"

namespace gatehold::test {
namespace {

using namespace platform;
using namespace platform::xr;

// Stands in for the settings menu: opens and closes at once.
class FakeMenu : public Component, public ISettingsMenu {
  public:
    void ToggleMenu() override {
        open = !open;
        // The count lets a test tell a menu that stayed open from one that was closed and opened
        // again, which the flag alone would not show.
        ++toggles;
    }
    bool IsMenuOpen() const override { return open; }
    bool open = false;
    int toggles = 0;
};

// The rig in BASE and a world scene with the controller input and two bows, one at each hand's
// rest pose. A bow's nock point is 0.1 m to its right, so the other hand draws from beside it.
class ControllerInputTest : public RigTest {
  protected:
    // The two bows differ in structure on purpose: LeftBow carries Grabbable and Bow on one
    // object, while RightBow is grabbable at its root and has the Bow on a child. The input must
    // therefore find the Bow component from the grabbed object in both layouts. The m_start and
    // m_end strings are object paths, so renaming an object means changing them too.
    static constexpr const char* kWorld = R"({"objects": [
        {"name": "Input", "components": [{"type": "ControllerInput"}]},
        {"name": "Statistics", "components": [{"type": "GameplayStatistics"}]},
        {"name": "LeftBow", "position": [-0.2, 1, 0.25],
         "components": [{"type": "Grabbable"},
                        {"type": "Bow", "m_start": "LeftBow/Start", "m_end": "LeftBow/End"}],
         "children": [{"name": "Start", "position": [0.1, 0, 0]},
                      {"name": "End", "position": [0.1, 0, -0.6]}]},
        {"name": "RightBow", "position": [0.2, 1, 0.25],
         "components": [{"type": "Grabbable"}],
         "children": [{"name": "Body",
                       "components": [{"type": "Bow", "m_start": "RightBow/Body/Start",
                                       "m_end": "RightBow/Body/End"}],
                       "children": [{"name": "Start", "position": [-0.1, 0, 0]},
                                    {"name": "End", "position": [-0.1, 0, -0.6]}]}]}]})";

    // The rig has to be loaded before the frame at the end, because the input looks for the
    // grabbers in the base scene when it starts. A failed ASSERT here also keeps the test body
    // from running, so the bodies may use these pointers unchecked. The pointers are borrowed from
    // the loaded scene.
    void SetUp() override {
        ASSERT_NE(LoadRig(), nullptr);
        world = Load("NOVA_01", kWorld);
        ASSERT_NE(world, nullptr);
        input = world->FindByPath("Input")->GetComponent<ControllerInput>();
        leftBow = world->FindByPath("LeftBow")->GetComponent<Weapons::Bow>();
        rightBow = world->FindByPath("RightBow/Body")->GetComponent<Weapons::Bow>();
        Frame();  // Starts
    }

    // Takes the left bow in the left hand, with the right hand resting beside its nock point.
    void HoldLeftBow() {
        // SetUp has already spent a frame, so frame 1 is the one run below. The left nock point is
        // at x = -0.2 + 0.1 = -0.1, which leaves the right hand at -0.05 only 0.05 m away and
        // within reach for a draw.
        script.Press(When::Frame(1), Controller::Left, Button::HandTrigger)
            .SetPose(When::Frame(1), TrackedNode::RightHand, {{-0.05f, 1, 0.25f}, {}});
        Frame();
        ASSERT_EQ(input->m_Bow.Get(), leftBow->gameObject());
    }
    // Reads the running total through a static call; the world needs its Statistics object for the
    // count to be kept.
    int BowGrabbed() { return GameplayStatistics::GetIntValue("BowGrabbed"); }
    // The number of the frame that the next Frame() will run, so input scheduled at Now() takes
    // effect in that call and Now() + 1 in the one after.
    int64_t Now() { return engine().time().frameCount; }

    Scene* world = nullptr;
    ControllerInput* input = nullptr;
    Weapons::Bow* leftBow = nullptr;
    Weapons::Bow* rightBow = nullptr;
};

TEST_F(ControllerInputTest, TheRigIsFoundInTheBaseSceneAtStart) {
    EXPECT_EQ(input->m_leftGrabber.Get(), leftGrabber);
    EXPECT_EQ(input->m_rightGrabber.Get(), rightGrabber);
    EXPECT_EQ(input->m_leftHandAnchor.Get(), leftGrabber->transform());
    EXPECT_EQ(input->m_righHandAnchor.Get(), rightGrabber->transform());
    EXPECT_EQ(xr().foveationLevel(), FoveationLevel::Medium);
    EXPECT_EQ(ControllerInput::Instance(), input);

    EXPECT_EQ(input->GetController(EngagedHand::left), Controller::Left);
    EXPECT_EQ(input->GetController(EngagedHand::right), Controller::Right);
    // With no single hand to name, the controller lookup answers Both while the transform lookup
    // answers null, so callers of the latter must check its result.
    EXPECT_EQ(input->GetController(EngagedHand::none), Controller::Both);
    EXPECT_EQ(input->GetController(EngagedHand::both), Controller::Both);
    EXPECT_EQ(input->GetHandTransform(EngagedHand::left), leftGrabber->transform());
    EXPECT_EQ(input->GetHandTransform(EngagedHand::right), rightGrabber->transform());
    EXPECT_EQ(input->GetHandTransform(EngagedHand::none), nullptr);
    EXPECT_EQ(input->GetHandTransform(EngagedHand::both), nullptr);
}

// --- Which hand holds the bow --------------------------------------------------------------------

struct PickUp {
    // Becomes the suffix of the generated test name, which googletest restricts to letters, digits
    // and underscores.
    const char* name;
    bool leftGrips, rightGrips;
    const char* bow;  // the held bow's object
    // The controller of the drawing hand, which is the one opposite the bow; the test derives both
    // expected grabbers from it.
    Controller arrow;
    // Expected x scale of the grabbed root object; -1 there mirrors its children as well,
    // including a Bow on a child.
    float scaleX;
};

class BowPickUp : public ControllerInputTest, public ::testing::WithParamInterface<PickUp> {};

TEST_P(BowPickUp, TheLeftHandIsAskedFirstAndTheOtherHandDraws) {
    const PickUp& p = GetParam();
    EXPECT_EQ(ControllerInput::GetDominantHand(), Controller::Left) << "no bow: left";
    EXPECT_EQ(ControllerInput::GetNonDominantHand(), Controller::Right);
    if (p.leftGrips) script.Press(When::Frame(1), Controller::Left, Button::HandTrigger);
    if (p.rightGrips) script.Press(When::Frame(1), Controller::Right, Button::HandTrigger);
    Frame();
    // An arrow in the right hand means the bow is in the left, and the other way round. In the
    // BothHands row the right hand grips too, yet it is still expected to be the arrow hand.
    Grabber* bowHand = p.arrow == Controller::Right ? leftGrabber : rightGrabber;
    Grabber* arrowHand = p.arrow == Controller::Right ? rightGrabber : leftGrabber;
    EXPECT_TRUE(input->hangingBow);
    EXPECT_EQ(input->m_Bow->name, p.bow);
    EXPECT_EQ(input->m_bowGrabber.Get(), bowHand);
    EXPECT_EQ(input->m_ArrowHandTransform.Get(), arrowHand->transform());
    EXPECT_EQ(ControllerInput::m_ArrowController, p.arrow);
    EXPECT_EQ(ControllerInput::GetDominantHand(), p.arrow);
    EXPECT_EQ(ControllerInput::GetNonDominantHand(),
              p.arrow == Controller::Right ? Controller::Left : Controller::Right);
    EXPECT_EQ(BowGrabbed(), 1);
    // The grips stay pressed, so this frame continues the same hold: the statistic must stay at 1.
    Frame();
    EXPECT_EQ(input->m_Bow->transform()->localScale(), Vector3(p.scaleX, 1, 1))
        << "mirrored for a bow in the right hand";
    EXPECT_EQ(BowGrabbed(), 1) << "counted once per grab";
}

// The third row repeats the first row's expectations with the right grip added, which is what
// proves that the left hand has priority when both close in the same frame.
INSTANTIATE_TEST_SUITE_P(
    Values, BowPickUp,
    ::testing::Values(PickUp{"LeftHand", true, false, "LeftBow", Controller::Right, 1},
                      PickUp{"RightHand", false, true, "RightBow", Controller::Left, -1},
                      PickUp{"BothHands", true, true, "LeftBow", Controller::Right, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerInputTest, ABowHandedToTheOtherHandChangesHandsInOneFrame) {
    HoldLeftBow();
    // The right hand moves onto the bow at x = -0.2 and grips while the left grip is still
    // pressed, so the bow changes hands without a frame in which nobody holds it. The new hand
    // counts as a fresh grab, taking the statistic from 1 to 2.
    script.SetPose(When::Frame(2), TrackedNode::RightHand, {{-0.2f, 1, 0.25f}, {}})
        .Press(When::Frame(2), Controller::Right, Button::HandTrigger);
    Frame();
    EXPECT_EQ(input->m_bowGrabber.Get(), rightGrabber);
    EXPECT_EQ(ControllerInput::m_ArrowController, Controller::Left);
    EXPECT_EQ(input->m_ArrowHandTransform.Get(), leftGrabber->transform());
    EXPECT_EQ(BowGrabbed(), 2);
}

// --- Drawing -------------------------------------------------------------------------------------

TEST_F(ControllerInputTest, TheDrawStartsAboveTheThresholdAndEndsAtItOrBelow) {
    HoldLeftBow();
    struct Step {
        float trigger;
        bool drawing;
    };
    // One threshold of 0.8 serves both directions, with no dead band: 0.8 does not start a draw,
    // 0.81 does, 0.8001 keeps it going and 0.8 ends it. The 0.9 step then shows that a second draw
    // can start right after the first has ended.
    const std::vector<Step> steps = {
        {0.5f, false}, {0.8f, false}, {0.81f, true}, {1.0f, true},   {0.8001f, true},
        {0.8f, false}, {0.9f, true},  {0.0f, false}, {0.79f, false}, {0.8f, false},
    };
    // Remembers the previous step, because nocking is expected only on the change from not drawing
    // to drawing: at steps 2 and 6, but not at steps 3 and 4, where the draw merely continues.
    bool wasDrawing = false;
    for (size_t i = 0; i < steps.size(); ++i) {
        script.SetAxis(When::Frame(Now()), Controller::Right, Axis1D::IndexTrigger,
                       steps[i].trigger);
        Frame();
        SCOPED_TRACE(testing::Message() << "step " << i << ", trigger " << steps[i].trigger);
        EXPECT_EQ(input->m_Pulling, steps[i].drawing);
        EXPECT_EQ(leftBow->m_pullingHand.Get(),
                  steps[i].drawing ? rightGrabber->transform() : nullptr);
        // A Pull nocks an arrow: none may happen on a frame that starts no draw.
        EXPECT_EQ(leftBow->IsNocking(), steps[i].drawing && !wasDrawing);
        wasDrawing = steps[i].drawing;
    }
}

TEST_F(ControllerInputTest, AHandAwayFromTheStringDrawsOnceItComesNearWithTheTriggerHeld) {
    HoldLeftBow();
    // At x = 0.3 the hand is 0.4 m from the nock point at -0.1. The trigger is fully pressed all
    // the while, and the hand returns only in the third frame, after the two that must not draw.
    script.SetPose(When::Frame(Now()), TrackedNode::RightHand, {{0.3f, 1, 0.25f}, {}})
        .SetAxis(When::Frame(Now()), Controller::Right, Axis1D::IndexTrigger, 1)
        .SetPose(When::Frame(Now() + 2), TrackedNode::RightHand, {{-0.05f, 1, 0.25f}, {}});
    Frames(2);
    // The flag must stay false while the hand is out of reach. If the trigger alone set it, the
    // hand's arrival would no longer count as the start of a draw.
    EXPECT_FALSE(input->m_Pulling);
    EXPECT_EQ(leftBow->m_pullingHand.Get(), nullptr);
    Frame();
    EXPECT_TRUE(input->m_Pulling);
    EXPECT_EQ(leftBow->m_pullingHand.Get(), rightGrabber->transform());
}

TEST_F(ControllerInputTest, AnArrowHandHoldingSomethingElseCannotDraw) {
    HoldLeftBow();
    GameObject* cup = Create("Cup");
    cup->transform()->SetPosition({-0.05f, 1, 0.25f});
    cup->AddComponent<Grabbable>();
    // The grip comes one frame before the trigger, so the cup is already in the hand when the draw
    // is attempted. Three frames then cover the grab and two frames with the trigger held.
    script.Press(When::Frame(Now()), Controller::Right, Button::HandTrigger)
        .SetAxis(When::Frame(Now() + 1), Controller::Right, Axis1D::IndexTrigger, 1);
    Frames(3);
    EXPECT_TRUE(rightGrabber->isHolding());
    EXPECT_FALSE(input->m_Pulling);
    EXPECT_EQ(leftBow->m_pullingHand.Get(), nullptr);
}

TEST_F(ControllerInputTest, DroppingTheBowMidDrawReleasesItAndForgetsTheHands) {
    HoldLeftBow();
    script.SetAxis(When::Frame(Now()), Controller::Right, Axis1D::IndexTrigger, 1);
    Frame();
    ASSERT_EQ(leftBow->m_pullingHand.Get(), rightGrabber->transform());

    script.Release(When::Frame(Now()), Controller::Left, Button::HandTrigger);
    Frame();
    EXPECT_EQ(leftBow->m_pullingHand.Get(), nullptr) << "released in the frame of the drop";
    EXPECT_FALSE(input->hangingBow);
    EXPECT_EQ(input->m_Bow.Get(), nullptr);
    EXPECT_EQ(input->m_bowGrabber.Get(), nullptr);
    EXPECT_EQ(input->m_ArrowHandTransform.Get(), nullptr);
    EXPECT_EQ(ControllerInput::m_ArrowController, Controller::None);
    EXPECT_EQ(ControllerInput::GetDominantHand(), Controller::Left);
    EXPECT_TRUE(input->m_Pulling) << "the draw flag outlives the bow";

    // Taken again with the trigger still held: no draw until the trigger has let go once.
    script.Press(When::Frame(Now()), Controller::Left, Button::HandTrigger);
    Frame();
    EXPECT_TRUE(input->hangingBow);
    EXPECT_EQ(leftBow->m_pullingHand.Get(), nullptr);
    // One frame at zero clears the flag that outlived the drop, and the press in the next frame is
    // then seen as a new draw.
    script.SetAxis(When::Frame(Now()), Controller::Right, Axis1D::IndexTrigger, 0)
        .SetAxis(When::Frame(Now() + 1), Controller::Right, Axis1D::IndexTrigger, 1);
    Frame();
    EXPECT_FALSE(input->m_Pulling);
    Frame();
    EXPECT_EQ(leftBow->m_pullingHand.Get(), rightGrabber->transform());
}

// --- The settings menu ---------------------------------------------------------------------------

TEST_F(ControllerInputTest, AnOpenMenuDropsTheBowAndFreezesTheRest) {
    auto* menu = Create("Menu")->AddComponent<FakeMenu>();
    // The input reaches the menu through this static registration and not through the scene, so it
    // is undone at the end of the test; the test below depends on no menu being registered.
    ISettingsMenu::Register(menu);
    HoldLeftBow();
    script.SetAxis(When::Frame(Now()), Controller::Right, Axis1D::IndexTrigger, 1);
    Frame();
    ASSERT_TRUE(input->m_Pulling);

    // Start on either controller opens the menu; the bow leaves the hand in that frame.
    script.Press(When::Frame(Now()), Controller::Right, Button::Start);
    Frame();
    EXPECT_TRUE(menu->open);
    EXPECT_FALSE(leftGrabber->isHolding());
    // The input's own record of the bow is now behind the grabber, which has already let go.
    // Hands, arrow controller and pulling hand keep their values until the menu closes.
    EXPECT_TRUE(input->hangingBow) << "nothing else moves while the menu is open";
    EXPECT_EQ(ControllerInput::m_ArrowController, Controller::Right);
    EXPECT_EQ(leftBow->m_pullingHand.Get(), rightGrabber->transform());

    // Gripping again while it is open: dropped again in the same frame.
    script.Release(When::Frame(Now()), Controller::Right, Button::Start)
        .Release(When::Frame(Now()), Controller::Left, Button::HandTrigger)
        .Press(When::Frame(Now() + 1), Controller::Left, Button::HandTrigger);
    Frames(2);
    EXPECT_FALSE(leftGrabber->isHolding());
    EXPECT_EQ(menu->toggles, 1);

    // Closed: the first frame after lets the bow go for good.
    script.Press(When::Frame(Now()), Controller::Left, Button::Start);
    Frame();
    EXPECT_FALSE(menu->open);
    EXPECT_FALSE(input->hangingBow);
    EXPECT_EQ(ControllerInput::m_ArrowController, Controller::None);
    EXPECT_EQ(leftBow->m_pullingHand.Get(), nullptr);
    ISettingsMenu::Unregister(menu);
}

TEST_F(ControllerInputTest, WithoutAMenuTheStartButtonDoesNothing) {
    HoldLeftBow();
    script.Press(When::Frame(Now()), Controller::Left, Button::Start);
    // The second frame would expose a drop that came one frame late.
    Frames(2);
    EXPECT_TRUE(leftGrabber->isHolding());
    EXPECT_TRUE(input->hangingBow);
}

}  // namespace
}  // namespace gatehold::test
