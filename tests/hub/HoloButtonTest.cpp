// Holographic buttons pressed by the hands and the radial selector that fans them out.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hub/Selector.h"
#include "hub/VRSimpleButton.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Text.h"
#include "platform/runtime/Log.h"
#include "support/ContentFixture.h"
#include "platform/scene/SceneManager.h"
#include "platform/xr/Grabbable.h"
#include "platform/xr/Grabber.h"
#include "support/XrFixture.h"
#include "support/Expect.h"

namespace gatehold::test {
namespace {

using namespace platform;
using xr::Controller;

// Builds buttons, hands and a radial selector from bare scene objects, then steps frames and reads
// back the states, events and tweened transforms. Hands are moved by setting their position and
// pull the trigger through a scripted controller, so nothing happens until a frame runs. The
// selector fixture builds on the button fixture and fills its ring with the same buttons. All
// buttons of a test write their events into one shared string, so it keeps their order across
// hands and buttons.
constexpr int kHandsLayer = 16;

class HoloButtonTest : public XrTest {
  protected:
    HoloButtonTest() {
        // The saturation starts at 0, so a later reading of 1 shows that the button itself raised
        // it.
        hologram->name = "Hologram";
        hologram->floats.Add("_saturation", 0);
        hologram->colors.Add("HologramColor", Color::White());
        // The layer gets its name at the index that Hand() puts on its objects. Both must use the
        // same constant, or a lookup by name would miss the hands.
        files.settings().layers[kHandsLayer] = "Hands";
        SceneManager::Get().UseContent(files.content());
    }

    // Makes a small trigger sphere that starts two units in front of the origin, clear of a button
    // placed there. Without a grabber the object has the layer and collider of a hand but no
    // controller, which is what the hover test needs for its stray collider.
    GameObject* Hand(const std::string& name, Controller c, bool grabber = true) {
        GameObject* hand = Create(name);
        hand->layer = kHandsLayer;
        hand->transform()->SetPosition(Vector3(0, 0, -2));
        if (grabber) hand->AddComponent<xr::Grabber>()->controller = c;
        auto* sphere = hand->AddComponent<SphereCollider>();
        sphere->SetRadius(0.05f);
        sphere->SetIsTrigger(true);
        hand->AddComponent<Rigidbody>()->SetIsKinematic(true);
        return hand;
    }

    // A button with a visual child (its first child, which the press animation moves).
    VRSimpleButton* MakeButton(const std::string& name, Transform* parent = nullptr) {
        GameObject* go = Create(name, parent);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(Vector3(0.2f));
        box->SetIsTrigger(true);
        GameObject* visual = Create("Visual", go->transform());
        auto* button = go->AddComponent<VRSimpleButton>();
        button->m_Visual = visual->AddComponent<MeshRenderer>();
        button->m_Visual->SetSharedMaterial(hologram.get());
        button->m_TextField = Create("Label", go->transform())->AddComponent<TextMesh>();
        // Each event appends its name and a space, so a hover followed by a full trigger pull
        // reads "over press release ".
        for (auto [list, what] : {std::pair{&VRSimpleButton::onOver, "over"},
                                  {&VRSimpleButton::onOut, "out"},
                                  {&VRSimpleButton::onPress, "press"},
                                  {&VRSimpleButton::onRelease, "release"}})
            (button->*list).AddListener([this, what] { events += std::string(what) + " "; });
        return button;
    }
    // The position alone changes nothing; the two frames after it let the button notice the hand
    // before the caller checks.
    void Move(GameObject* hand, const Vector3& p) {
        hand->transform()->SetPosition(p);
        Frames(2);
    }
    // Only schedules the pull: the press is due at the current frame count and the release one
    // frame later. The caller's next Frame() therefore shows the press, and the one after it the
    // release.
    void Index(Controller c) {
        script.Press(When::Frame(Now()), c, xr::Button::IndexTrigger);
        script.Release(When::Frame(Now() + 1), c, xr::Button::IndexTrigger);
    }
    int64_t Now() { return engine().time().frameCount; }
    static Color Hologram(const VRSimpleButton* b) {
        return b->m_Visual->material()->GetColor("HologramColor");
    }

    // The fixture owns this material; buttons receive it as a raw pointer. The tests read colours
    // and floats back through each renderer's material(), not from here.
    std::unique_ptr<Material> hologram = std::make_unique<Material>();
    ContentFixture files;
    std::string events;
};

TEST_F(HoloButtonTest, HoverPressAndReleaseFollowTheHandsAndRunTheStoredActionOnce) {
    VRSimpleButton* button = MakeButton("Button");
    button->OverAnimation = VRSimpleButton::Animation::Scale;
    button->PressAnimation = VRSimpleButton::Animation::Press;
    int runs = 0;
    button->AddAction([&runs] { ++runs; }, true);
    GameObject* right = Hand("RightHand", Controller::Right);
    GameObject* left = Hand("LeftHand", Controller::Left);
    GameObject* stray = Hand("Stick", Controller::Right, false);
    Frame();
    Move(stray, Vector3(0));
    EXPECT_EQ(events, "") << "a collider without a grabber does not hover";

    Move(right, Vector3(0));
    EXPECT_TRUE(button->handRightOver);
    EXPECT_EQ(events, "over ");
    // Long enough for the hover animation to finish, so the scale can be compared with its end
    // value of 1.2.
    RunFor(0.3f);
    ExpectNear(button->transform()->localScale(), Vector3(1.2f));

    Index(Controller::Left);  // the left hand is not over the button
    Frame();
    EXPECT_EQ(button->current_state, VRSimpleButton::STATE_RELEASED);
    Index(Controller::Right);
    Frame();
    EXPECT_EQ(button->current_state, VRSimpleButton::STATE_PRESSED);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(button->CloseNextFrame) << "asked and answered in the press frame";
    Frame();
    EXPECT_EQ(events, "over press release ");
    RunFor(0.3f);
    ExpectNear(button->transform()->GetChild(0)->localPosition(), Vector3(0));
    // The second pull still raises a press event, but the stored action was used up by the first
    // one.
    Index(Controller::Right);
    Frame();
    EXPECT_EQ(runs, 1) << "the stored action runs once";

    // The second pull is still held when the left hand arrives, so its "over" is logged between
    // that pull's press and release. A second hand logs its own "over", while the right hand's
    // leaving logs nothing because the left one still hovers.
    Move(left, Vector3(0));
    Move(right, Vector3(0, 0, -2));
    EXPECT_TRUE(button->handLeftOver);
    EXPECT_EQ(events, "over press release press over release ") << "no out yet";
    // Clearing the log first makes sure that the LeftHand entry found below comes from this hand
    // leaving.
    log().Clear();
    Move(left, Vector3(0, 0, -2));
    EXPECT_EQ(events.substr(events.size() - 4), "out ");
    EXPECT_TRUE(log().Contains("LeftHand", LogLevel::Info));
    RunFor(0.3f);
    ExpectNear(button->transform()->localScale(), Vector3(1));
}

// Compares validation on a button with an action and on one without: the first is pushed above its
// normal saturation, the second turns red.
TEST_F(HoloButtonTest, ValidationShakesWithTheTriggerOffUntilTheButtonIsActiveAgain) {
    VRSimpleButton* withAction = MakeButton("A");
    withAction->AddAction([] {}, true);
    VRSimpleButton* without = MakeButton("B");
    without->AddAction([] {}, false);
    EXPECT_FALSE(without->storedAction) << "an unusable action is not kept";
    Frame();
    // Gives the button with an action time to fade from saturation 0 to its normal 1, the level
    // that validation must then exceed.
    RunFor(0.3f);
    EXPECT_FLOAT_EQ(withAction->m_Visual->material()->GetFloat("_saturation"), 1.0f);

    withAction->DoValidate(0.6f);
    without->DoValidate(0.6f);
    RunFor(0.1f);
    EXPECT_FALSE(without->GetComponent<BoxCollider>()->enabled());
    EXPECT_GT(withAction->m_Visual->material()->GetFloat("_saturation"), 1.0f);
    // Going from white to red lowers green and blue only, so green below 1 with red still at 1
    // shows a blend under way.
    EXPECT_LT(Hologram(without).g, 1.0f) << "blending towards red";
    EXPECT_EQ(Hologram(without).r, 1.0f);
    // More than two seconds have passed for a validation of 0.6 s, so the sequence does not end by
    // itself.
    RunFor(2.0f);
    EXPECT_TRUE(without->m_TweenSequ.IsActive()) << "loops until re-initialised";

    // Switching the object off and on is what re-initialises the button: the sequence is gone, and
    // collider, colour and rotation are back at their starting values.
    without->gameObject()->SetActive(false);
    without->gameObject()->SetActive(true);
    EXPECT_FALSE(without->m_TweenSequ.IsActive());
    EXPECT_TRUE(without->GetComponent<BoxCollider>()->enabled());
    EXPECT_EQ(Hologram(without), Color::White());
    EXPECT_EQ(without->transform()->localRotation(), without->InitialRot);

    without->SetTxt("Locked", false);
    EXPECT_EQ(without->m_TextField->text, "Locked");
    EXPECT_EQ(without->m_TextField->color, Color::Red());
}

class HoloSelectorTest : public HoloButtonTest {
  protected:
    // Builds the selector inactive and activates it only when its fields are set and its buttons
    // are attached, so it wakes with the full ring. The extra frame completes its start. Without a
    // box or without buttons, the missing-parts test gets its warnings.
    Selector* Build(int buttons, bool box = true) {
        GameObject* go = Create("Selector");
        go->SetActive(false);
        if (box) go->AddComponent<BoxCollider>();
        selector = go->AddComponent<Selector>();
        selector->openRadius = 2;
        selector->m_OpenOffset = 0.5f;
        selector->m_OpenSpeed = 0.2f;
        selector->m_CloseSpeed = 0.2f;
        selector->BoxColliderSizeClose = Vector3(1);
        selector->BoxColliderSizeOpen = Vector3(5, 5, 1);
        for (int i = 0; i < buttons; ++i)
            MakeButton("B" + std::to_string(i), go->transform());
        go->SetActive(true);
        Frame();
        return selector;
    }
    // The buttons are the selector's only children, so child order is button order. Build() must
    // have run first.
    Transform* ButtonAt(int i) { return selector->transform()->GetChild(i); }
    Selector* selector = nullptr;
};

TEST_F(HoloSelectorTest, ButtonsStartFoldedAndFanOutOneAfterAnotherOntoTheCircle) {
    // Four buttons sit at the top, left, bottom and right.
    const std::vector<Vector3> expected = {{0, 2, 0}, {-2, 0, 0}, {0, -2, 0}, {2, 0, 0}};
    for (int k = 0; k < 4; ++k)
        ExpectNear(Selector::CirclePosition(k, 4, 2), expected[static_cast<size_t>(k)]);
    // Positions start at the top and go anticlockwise in equal steps. A lone button sits at the
    // top; for index 1 of 3 at radius 2 the angle is 120 degrees, giving x = -2 sin 120 = -1.732
    // and y = 2 cos 120 = -1.
    ExpectNear(Selector::CirclePosition(0, 1, 2), Vector3(0, 2, 0));
    ExpectNear(Selector::CirclePosition(1, 3, 2), Vector3(-1.7320508f, -1, 0));

    Build(4);
    // A folded button waits halfway to its place on the circle, at half size and fully
    // transparent: (-2, 0, 0) becomes (-1, 0, 0).
    ExpectNear(ButtonAt(1)->localPosition(), Vector3(-1, 0, 0));
    EXPECT_EQ(ButtonAt(1)->localScale(), Vector3(0.5f));
    EXPECT_EQ(Hologram(ButtonAt(1)->GetComponent<VRSimpleButton>()).a, 0.0f);

    selector->open(true);
    // The collider takes its open size at once, before the buttons have moved.
    EXPECT_EQ(selector->GetComponent<BoxCollider>()->size(), Vector3(5, 5, 1));
    RunFor(0.3f);
    ExpectNear(ButtonAt(0)->localPosition(), Vector3(0, 2, 0));
    ExpectNear(ButtonAt(1)->localPosition(), Vector3(-1, 0, 0));  // waits its 0.5 s
    // With half a second between starts, the fourth button leaves at 1.5 s and needs 0.2 s, so 1.8
    // s in total covers the whole ring.
    RunFor(1.5f);
    for (int k = 0; k < 4; ++k) {
        ExpectNear(ButtonAt(k)->localPosition(), expected[static_cast<size_t>(k)]);
        ExpectNear(ButtonAt(k)->localScale(), Vector3(1));
    }

    selector->CloseThenDesactive();
    EXPECT_EQ(selector->GetComponent<BoxCollider>()->size(), Vector3(1));
    // Closing has no stagger: 0.3 s is enough for every button. They shrink to 0 here, not to the
    // half size they had before the first opening.
    RunFor(0.3f);
    ExpectNear(ButtonAt(2)->localScale(), Vector3(0));
    ExpectNear(ButtonAt(2)->localPosition(), Vector3(0, -1, 0));
    EXPECT_FALSE(selector->gameObject()->activeSelf());
}

TEST_F(HoloSelectorTest, AButtonThatClosesItValidatesForItsTimeBeforeTheSelectorGoes) {
    Build(3);
    selector->open(false);
    RunFor(1.5f);
    GameObject* closer = ButtonAt(1)->gameObject();
    selector->close(closer, false);
    EXPECT_FALSE(closer->GetComponent<BoxCollider>()->enabled()) << "validating";
    // The other buttons have closed by now, but the chosen one keeps the selector active while it
    // validates. It is still there after 0.5 s and gone by 0.8 s.
    RunFor(0.5f);
    EXPECT_TRUE(selector->gameObject()->activeSelf());
    ExpectNear(ButtonAt(0)->localScale(), Vector3(0));
    RunFor(0.3f);
    EXPECT_FALSE(selector->gameObject()->activeSelf());

    // Closed with a request to stay, and nobody chose: it stays.
    selector->gameObject()->SetActive(true);
    selector->open(false);
    selector->close(nullptr, true);
    RunFor(1);
    EXPECT_TRUE(selector->gameObject()->activeSelf());
}

TEST_F(HoloSelectorTest, AddingTakesTheFirstInactiveButtonAndLaysOutTheActiveOnes) {
    Build(3);
    // Leaves the buttons inactive, which makes them free for AddButton to take in child order.
    selector->ClearButtons();
    int runs = 0;
    selector->AddButton(
        "Canon", true, [&runs] { ++runs; }, "canon_icon");
    selector->AddButton(
        "Sniper", false, [&runs] { ++runs; }, "sniper_icon");
    auto* first = ButtonAt(0)->GetComponent<VRSimpleButton>();
    auto* second = ButtonAt(1)->GetComponent<VRSimpleButton>();
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_FALSE(ButtonAt(2)->gameObject()->activeSelf());
    EXPECT_EQ(first->m_Visual->material()->GetTexture("_MainTex"), "canon_icon");
    EXPECT_FLOAT_EQ(second->m_Visual->material()->GetFloat("_saturation"), 0.0f);
    EXPECT_FALSE(second->storedAction) << "not affordable: no action";
    // Only active buttons count for the layout, so two of three share the circle as top and
    // bottom.
    ExpectNear(ButtonAt(0)->localPosition(), Vector3(0, 2, 0));
    ExpectNear(ButtonAt(1)->localPosition(), Vector3(0, -2, 0));
    // Presses without a hand or trigger and so runs the stored action directly.
    first->ForceOnPress();
    EXPECT_EQ(runs, 1);

    selector->AddButton("Third", true, nullptr, "");
    // Moved out of place on purpose: the next call finds no inactive button, and only a fresh
    // layout can bring this one back to the top.
    ButtonAt(0)->SetLocalPosition(Vector3(9));
    selector->AddButton("None left", true, nullptr, "");
    ExpectNear(ButtonAt(0)->localPosition(), Vector3(0, 2, 0));  // laid out all the same
}

TEST_F(HoloSelectorTest, MissingPartsWarnAndTheRestStillWorks) {
    GameObject* bare = Create("Bare");
    Create("Child", bare->transform());
    bare->AddComponent<VRSimpleButton>();  // no child renderer to fade
    Build(0, false);
    EXPECT_TRUE(log().Contains("Selector: no buttons", LogLevel::Warning));
    // Attached after the selector woke up, so InitTabs() has to run again before the selector
    // knows this button.
    bare->transform()->SetParent(selector->transform());
    selector->InitTabs();
    selector->open(true);
    EXPECT_TRUE(log().Contains("No BoxCollider!", LogLevel::Error));
    // The missing collider is reported as an error, yet opening goes on and the lone button
    // reaches the top.
    RunFor(0.5f);
    ExpectNear(bare->transform()->localPosition(), Vector3(0, 2, 0));
}

}  // namespace
}  // namespace gatehold::test
