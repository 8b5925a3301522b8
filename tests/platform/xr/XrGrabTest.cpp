/*
 * Drives a simulated headset with scripted poses and trigger presses and checks how tracked hands
 * take, hold, swap and let go of objects. A test places objects near a hand, queues input by frame
 * number in script, steps the engine and then reads the state of the hand, the object and its
 * body. Input has to be queued before its frame runs, and frames count from 0, so from a fresh
 * start Frames(n) ends with frame n - 1. Three suites repeat one scenario over a table of cases,
 * and the last test builds its rig from JSON instead of in code.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/LoadError.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/xr/Grabbable.h"
#include "platform/xr/Grabber.h"
#include "platform/xr/TrackedPoseDriver.h"
#include "support/XrFixture.h"

namespace gatehold::test {
namespace {

using namespace platform;
using namespace platform::xr;
using ::testing::ElementsAre;

MATCHER_P2(Near, expected, tolerance, "") {
    return math::Distance(arg, expected) <= tolerance;
}

// Writes what it hears, with the hand's controller.
class GrabEar : public Component, public IGrabHandler {
  public:
    std::vector<std::string> heard;
    void OnGrabBegin(Grabber& hand) override { heard.push_back("begin " + Name(hand)); }
    void OnGrabEnd(Grabber& hand) override { heard.push_back("end " + Name(hand)); }
    static std::string Name(Grabber& hand) { return ControllerName(hand.controller); }
};

// A player rig standing at (10, 0, 0) and facing world +X, so rig forward (+Z) is world +X.
class XrRigTest : public XrTest {
  protected:
    // The rig is made and placed first because Tracked parents its objects to it. With this pose a
    // rig point (x, y, z) lands at world (10 + z, y, -x), so (0.3, 1.2, 0.5) becomes (10.5, 1.2,
    // -0.3).
    XrRigTest() {
        rig = Create("Rig")->transform();
        rig->SetPosition({10, 0, 0});
        rig->SetRotation(math::Euler(0, 90, 0));
        head = Tracked("Head", TrackedNode::Head);
        left = Hand("LeftHand", TrackedNode::LeftHand, Controller::Left);
        right = Hand("RightHand", TrackedNode::RightHand, Controller::Right);
    }

    Transform* Tracked(const std::string& name, TrackedNode node) {
        GameObject* go = Create(name, rig);
        go->AddComponent<TrackedPoseDriver>()->node = node;
        return go->transform();
    }
    // Puts the pose driver and the grabber on one object. The node chooses the pose the hand
    // follows and the controller the trigger it obeys; nothing here ties the two together, so
    // callers pass a matching pair.
    Grabber* Hand(const std::string& name, TrackedNode node, Controller c) {
        auto* g = Tracked(name, node)->gameObject()->AddComponent<Grabber>();
        g->controller = c;
        return g;
    }
    // A grabbable ball with a dynamic body, at a point given in the rig's space.
    Grabbable* Ball(const std::string& name, const Vector3& rigPoint, bool kinematic = false,
                    Transform* parent = nullptr) {
        GameObject* go = Create(name, parent);
        // Placed in world space after parenting, so the ball lands on the same point whatever its
        // parent is.
        go->transform()->SetPosition(rig->TransformPoint(rigPoint));
        go->AddComponent<SphereCollider>()->SetRadius(0.05f);
        auto* body = go->AddComponent<Rigidbody>();
        // Without gravity, the velocity after a release is the hand's alone.
        body->SetUseGravity(false);
        body->SetIsKinematic(kinematic);
        return go->AddComponent<Grabbable>();
    }
    void HandTo(int64_t frame, TrackedNode node, const Vector3& rigPoint,
                const Quaternion& rotation = math::Identity()) {
        script.SetPose(When::Frame(frame), node, {rigPoint, rotation});
    }
    void Grip(int64_t frame, Controller c) {
        script.Press(When::Frame(frame), c, Button::HandTrigger);
    }
    void Ungrip(int64_t frame, Controller c) {
        script.Release(When::Frame(frame), c, Button::HandTrigger);
    }

    Transform* rig = nullptr;
    Transform* head = nullptr;
    Grabber* left = nullptr;
    Grabber* right = nullptr;
};

// --- Tracked nodes ----------------------------------------------------------------------------

// Remembers where its object was when its Update ran.
class PoseReader : public Component {
  public:
    Vector3 seen{0, 0, 0};
    void Update() override { seen = transform()->position(); }
};

TEST_F(XrRigTest, TrackedNodesFollowTheirPosesInTheRigsSpace) {
    auto* reader = right->gameObject()->AddComponent<PoseReader>();
    Transform* noTurn = Tracked("NoTurn", TrackedNode::Head);
    noTurn->GetComponentInChildren<TrackedPoseDriver>()->trackRotation = false;
    Transform* off = Tracked("Off", TrackedNode::Head);
    off->GetComponentInChildren<TrackedPoseDriver>()->SetEnabled(false);

    Frame();
    EXPECT_EQ(head->localPosition(), HeadsetState::Neutral().head.position);

    HandTo(1, TrackedNode::RightHand, {0.3f, 1.2f, 0.5f}, math::Euler(0, 45, 0));
    script.SetPose(When::Frame(1), TrackedNode::Head, {{0, 1.7f, 0.1f}, math::Euler(10, 0, 0)});
    Frame();
    EXPECT_EQ(right->transform()->localPosition(), Vector3(0.3f, 1.2f, 0.5f));
    // Rig forward is world +X, rig right is world -Z.
    EXPECT_THAT(right->transform()->position(), Near(Vector3(10.5f, 1.2f, -0.3f), 1e-5f));
    EXPECT_LT(math::Angle(right->transform()->rotation(), math::Euler(0, 135, 0)), 0.01f);
    // Update already saw this frame's pose, so the driver has to move the hand before this
    // component's Update runs; otherwise seen would be one frame behind.
    EXPECT_THAT(reader->seen, Near(Vector3(10.5f, 1.2f, -0.3f), 1e-5f)) << "moved after Update";
    EXPECT_EQ(noTurn->localPosition(), Vector3(0, 1.7f, 0.1f));
    EXPECT_EQ(noTurn->localRotation(), math::Identity());
    EXPECT_EQ(off->localPosition(), Vector3(0, 0, 0));
}

// --- Taking hold ------------------------------------------------------------------------------

struct ReachCase {
    const char* name;
    float distance;  // from the hand to the ball, along the rig's right
    bool grabs;
};

// Found by argument-dependent lookup, so it has to stay in the namespace of the type; without it
// googletest prints the case as raw bytes.
void PrintTo(const ReachCase& c, std::ostream* os) {
    *os << c.name;
}

class XrReach : public XrRigTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(XrReach, AHandTriggerPressTakesAGrabbableWithinTheGrabRadius) {
    const Vector3 hand{0.2f, 1, 0.4f};
    Grabbable* ball = Ball("Ball", hand + Vector3(GetParam().distance, 0, 0));
    Rigidbody* body = ball->GetComponent<Rigidbody>();
    HandTo(0, TrackedNode::RightHand, hand);
    Grip(1, Controller::Right);
    Frames(2);
    EXPECT_EQ(ball->isGrabbed(), GetParam().grabs);
    EXPECT_EQ(right->grabbedObject(), GetParam().grabs ? ball : nullptr);
    EXPECT_EQ(ball->transform()->parent(), GetParam().grabs ? right->transform() : nullptr);
    EXPECT_EQ(body->isKinematic(), GetParam().grabs);
    EXPECT_FALSE(left->isHolding());
}

// The reach ends somewhere between 0.0999 and 0.11. It is measured to the object's position, not
// its surface: at 0.11 the ball of radius 0.05 has its surface only 0.06 away and is still not
// taken.
const ReachCase kReach[] = {
    {"Close", 0.05f, true},
    {"AtTheRadius", 0.0999f, true},
    {"JustOutside", 0.11f, false},
    {"Far", 1.0f, false},
};
// The case names become part of the test names, so they have to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Distances, XrReach, ::testing::ValuesIn(kReach),
                         [](const auto& info) { return std::string(info.param.name); });

// Hand to handle is 0.08, hand to Nearer 0.05 and hand to the stick itself 0.5. Both the handle
// and Nearer are in reach, and the shorter distance wins.
TEST_F(XrRigTest, GrabPointsDecideTheReachAndTheNearestIsTaken) {
    const Vector3 hand{0, 1, 0.5f};
    Grabbable* stick = Ball("Stick", hand + Vector3(0.5f, 0, 0));
    GameObject* handle = Create("Handle", stick->transform());
    handle->transform()->SetPosition(rig->TransformPoint(hand + Vector3(0.08f, 0, 0)));
    stick->grabPoints.emplace_back(handle->transform());
    Grabbable* nearer = Ball("Nearer", hand + Vector3(0, 0.05f, 0));
    HandTo(0, TrackedNode::LeftHand, hand);
    Grip(1, Controller::Left);
    // The first Frames(2) runs frames 0 and 1, the second 2 and 3. Releasing at 2 makes the press
    // at 3 a new one, which a grab needs.
    Ungrip(2, Controller::Left);
    Grip(3, Controller::Left);
    Frames(2);
    EXPECT_EQ(left->grabbedObject(), nearer);
    nearer->gameObject()->SetActive(false);  // out of reach of every hand
    Frames(2);
    EXPECT_EQ(left->grabbedObject(), stick) << "the handle is within reach, the stick is not";
}

// The trigger goes down at frame 0, a metre from the ball, and is still down when the hand reaches
// the ball at frame 2. Only the new press at frame 5 takes it: Frames(5) stops after frame 4, and
// the single Frame after it runs frame 5.
TEST_F(XrRigTest, AHandAlreadyGrippingTakesNothingUntilItGripsAgain) {
    const Vector3 hand{0, 1, 0.5f};
    Grabbable* ball = Ball("Ball", hand);
    HandTo(0, TrackedNode::RightHand, hand + Vector3(0, 0, 1));
    Grip(0, Controller::Right);
    HandTo(2, TrackedNode::RightHand, hand);
    Ungrip(4, Controller::Right);
    Grip(5, Controller::Right);
    Frames(5);
    EXPECT_FALSE(ball->isGrabbed());
    Frame();
    EXPECT_EQ(ball->grabbedBy(), right);
}

// --- Letting go -------------------------------------------------------------------------------

TEST_F(XrRigTest, ReleaseGivesTheHandsVelocityAndTheOldParentBack) {
    Transform* shelf = Create("Shelf")->transform();
    const Vector3 start{0.2f, 1, 0.3f};
    Grabbable* ball = Ball("Ball", start, false, shelf);
    Rigidbody* body = ball->GetComponent<Rigidbody>();
    // The hand moves 1 m/s along the rig's forward and turns 90 degrees/s about up.
    for (int f = 0; f <= 12; ++f)
        HandTo(f, TrackedNode::RightHand, start + Vector3(0, 0, f / 72.0f),
               math::Euler(0, 90.0f * f / 72.0f, 0));
    // Steps of 1/72 m and 1.25 degrees at 72 frames a second make the 1 m/s and 90 degrees/s. The
    // hand has a new pose at frame 12 too, so it is still in motion when it lets go.
    Grip(1, Controller::Right);
    Ungrip(12, Controller::Right);
    Frames(12);
    ASSERT_EQ(ball->transform()->parent(), right->transform());
    const Vector3 heldAt = ball->transform()->position();
    Frame();
    EXPECT_FALSE(ball->isGrabbed());
    EXPECT_EQ(ball->transform()->parent(), shelf);
    EXPECT_FALSE(body->isKinematic());
    // World +X is the rig's forward; a turn about up is the same turn in the world.
    EXPECT_THAT(body->velocity(), Near(Vector3(1, 0, 0), 1e-3f));
    // 90 degrees/s is pi / 2, since angular velocity is in radians.
    EXPECT_THAT(body->angularVelocity(), Near(Vector3(0, math::kPi / 2, 0), 0.01f));
    EXPECT_GT(ball->transform()->position().x, heldAt.x) << "kept its pose and flew on";
}

TEST_F(XrRigTest, ARootGoesBackToItsOwnSceneWhenLetGo) {
    Scene& level = engine().CreateScene("Level");
    const Vector3 at{0, 1, 0.4f};
    Grabbable* ball = Ball("Ball", at);
    engine().MoveGameObjectToScene(*ball->gameObject(), level);
    HandTo(0, TrackedNode::RightHand, at);
    Grip(1, Controller::Right);
    Ungrip(2, Controller::Right);
    Frames(2);
    // Being a child of the hand puts the ball in the rig's scene, so the level has to be
    // remembered across the grab; a null parent alone would not say which scene to go back to.
    EXPECT_EQ(ball->gameObject()->scene(), rig->gameObject()->scene()) << "held by the rig";
    Frame();
    EXPECT_EQ(ball->transform()->parent(), nullptr);
    EXPECT_EQ(ball->gameObject()->scene(), &level) << "so it unloads with its level";
}

struct KinematicCase {
    const char* name;
    bool bodyKinematic;
    int chosen;  // -1: not chosen, else SetKinematicOnRelease(chosen)
    bool kinematicAfter;
};

void PrintTo(const KinematicCase& c, std::ostream* os) {
    *os << c.name;
}

class XrKinematic : public XrRigTest, public ::testing::WithParamInterface<KinematicCase> {};

TEST_P(XrKinematic, ReleaseRestoresTheChosenKinematicState) {
    const KinematicCase& c = GetParam();
    const Vector3 hand{0, 1, 0.4f};
    Grabbable* ball = Ball("Ball", hand, c.bodyKinematic);
    // Left at -1, nothing is chosen and the release goes back to the state the body had before the
    // grab.
    if (c.chosen >= 0) ball->SetKinematicOnRelease(c.chosen == 1);
    Rigidbody* body = ball->GetComponent<Rigidbody>();
    // Straight up at 1 m/s, a direction the rig's turn leaves alone, so a thrown ball has the
    // world velocity (0, 1, 0).
    for (int f = 0; f <= 6; ++f)
        HandTo(f, TrackedNode::LeftHand, hand + Vector3(0, f / 72.0f, 0));
    Grip(1, Controller::Left);
    Ungrip(6, Controller::Left);
    Frames(7);
    ASSERT_FALSE(ball->isGrabbed());
    EXPECT_EQ(body->isKinematic(), c.kinematicAfter);
    // A body that ends kinematic is not thrown: its velocity is zero although the hand was moving.
    EXPECT_THAT(body->velocity(),
                Near(c.kinematicAfter ? Vector3(0, 0, 0) : Vector3(0, 1, 0), 1e-3f));
}

const KinematicCase kKinematic[] = {
    {"DynamicStaysDynamic", false, -1, false},
    {"KinematicStaysKinematic", true, -1, true},
    {"ChosenDynamic", true, 0, false},
    {"ChosenKinematic", false, 1, true},
};
INSTANTIATE_TEST_SUITE_P(States, XrKinematic, ::testing::ValuesIn(kKinematic),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XrRigTest, ALockedHandKeepsHoldUntilForcedToLetGo) {
    const Vector3 hand{0, 1, 0.4f};
    Grabbable* ball = Ball("Ball", hand);
    auto* ear = ball->gameObject()->AddComponent<GrabEar>();
    HandTo(0, TrackedNode::RightHand, hand);
    Grip(1, Controller::Right);
    Ungrip(3, Controller::Right);
    Frames(2);
    // Locked only after frame 1 has made the grab; the release scripted for frame 3 then passes
    // without effect.
    right->canRelease = false;
    Frames(3);
    EXPECT_EQ(ball->grabbedBy(), right);
    // Overrides canRelease and takes effect at once, with no frame run in between.
    right->ForceRelease();
    EXPECT_FALSE(ball->isGrabbed());
    EXPECT_FALSE(right->isHolding());
    EXPECT_EQ(ball->transform()->parent(), nullptr);
    right->ForceRelease();  // holding nothing: nothing happens
    EXPECT_THAT(ear->heard, ElementsAre("begin right", "end right"));
}

struct OffhandCase {
    const char* name;
    bool allow;
};

void PrintTo(const OffhandCase& c, std::ostream* os) {
    *os << c.name;
}

class XrOffhand : public XrRigTest, public ::testing::WithParamInterface<OffhandCase> {};

// Both hands are within reach and the right trigger is never released, so when the left one
// presses at frame 3, allowOffhandGrab alone decides who holds the ball.
TEST_P(XrOffhand, TheOtherHandTakesOverOnlyWhenAllowed) {
    const Vector3 at{0, 1, 0.4f};
    Grabbable* ball = Ball("Ball", at);
    ball->allowOffhandGrab = GetParam().allow;
    auto* ear = ball->gameObject()->AddComponent<GrabEar>();
    Rigidbody* body = ball->GetComponent<Rigidbody>();
    HandTo(0, TrackedNode::RightHand, at);
    HandTo(0, TrackedNode::LeftHand, at + Vector3(-0.05f, 0, 0));
    Grip(1, Controller::Right);
    Grip(3, Controller::Left);
    Frames(4);
    Grabber* holder = GetParam().allow ? left : right;
    EXPECT_EQ(ball->grabbedBy(), holder);
    EXPECT_EQ(ball->transform()->parent(), holder->transform());
    EXPECT_EQ(right->isHolding(), !GetParam().allow);
    EXPECT_TRUE(body->isKinematic());
    if (GetParam().allow) {
        // The old hold ends before the new one begins, so a handler never hears two hands holding
        // at once.
        EXPECT_THAT(ear->heard, ElementsAre("begin right", "end right", "begin left"));
        // The ball was already kinematic, because held, when the left hand took it. Saving the
        // state anew at that point would leave it kinematic after this release.
        holder->ForceRelease();
        EXPECT_FALSE(body->isKinematic()) << "the state from before the first hand took it";
    } else {
        EXPECT_THAT(ear->heard, ElementsAre("begin right"));
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, XrOffhand,
                         ::testing::Values(OffhandCase{"Allowed", true},
                                           OffhandCase{"Forbidden", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XrRigTest, GameCodeEndsAGrabWithItsOwnVelocities) {
    const Vector3 at{0, 1, 0.4f};
    Grabbable* ball = Ball("Ball", at);
    HandTo(0, TrackedNode::RightHand, at);
    Grip(1, Controller::Right);
    Frames(2);
    // Ends the hold from the object's side, and the hand has to forget it too. The velocities are
    // taken as given, not turned by the rig.
    ball->GrabEnd({0, 3, 0}, {1, 0, 0});
    Rigidbody* body = ball->GetComponent<Rigidbody>();
    EXPECT_FALSE(right->isHolding());
    EXPECT_EQ(body->velocity(), Vector3(0, 3, 0));
    EXPECT_EQ(body->angularVelocity(), Vector3(1, 0, 0));
}

TEST_F(XrRigTest, LosingTheHandOrTheObjectEndsTheGrabQuietly) {
    const Vector3 at{0, 1, 0.4f};
    Grabbable* ball = Ball("Ball", at);
    auto* ear = ball->gameObject()->AddComponent<GrabEar>();
    Grabbable* other = Ball("Other", at + Vector3(0, 0.5f, 0));
    HandTo(0, TrackedNode::RightHand, at);
    HandTo(0, TrackedNode::LeftHand, at + Vector3(0, 0.5f, 0));
    Grip(1, Controller::Right);
    Grip(1, Controller::Left);
    Frames(2);
    ASSERT_TRUE(ball->isGrabbed() && other->isGrabbed());

    // Ends the grab at once, without a frame. The body turns dynamic again, but the ball stays the
    // hand's child and the handler hears no end.
    right->SetEnabled(false);
    EXPECT_FALSE(ball->isGrabbed());
    EXPECT_FALSE(ball->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_EQ(ball->transform()->parent(), right->transform()) << "not moved while disabling";
    EXPECT_THAT(ear->heard, ElementsAre("begin right"));

    // The hand must drop its pointer once the held object is gone, so that grabbedObject gives
    // null and not a stale address.
    Destroy(other->gameObject());
    Frame();
    EXPECT_FALSE(left->isHolding());
    EXPECT_EQ(left->grabbedObject(), nullptr);
}

// --- Data -------------------------------------------------------------------------------------

TEST_F(XrTest, ARigFromDataTracksAndGrabs) {
    LoadErrors errors;
    Scene* s = SceneManager::Get().LoadSceneFromText("Rig", R"({"objects": [
        {"name": "Rig", "children": [
            {"name": "Head", "components": [{"type": "TrackedPoseDriver", "node": "Head"}]},
            {"name": "LeftHand",
             "components": [{"type": "TrackedPoseDriver", "node": "LeftHand",
                             "trackRotation": false},
                            {"type": "Grabber", "controller": "Left", "grabRadius": 0.3,
                             "canRelease": false}]}]},
        {"name": "Stick", "position": [0, 1, 2],
         "components": [{"type": "Grabbable", "allowOffhandGrab": false,
                         "grabPoints": ["Stick/Handle"]}],
         "children": [{"name": "Handle", "position": [0, 0, -1]}]}]})",
                                                     &errors, "scenes/rig.json");
    ASSERT_NE(s, nullptr) << (errors.empty() ? "" : errors.front().ToString());
    auto* hand = s->FindByPath("Rig/LeftHand")->GetComponent<Grabber>();
    auto* stick = s->FindByPath("Stick")->GetComponent<Grabbable>();
    EXPECT_EQ(hand->controller, Controller::Left);
    EXPECT_FALSE(hand->canRelease);
    EXPECT_FALSE(stick->allowOffhandGrab);
    // The handle sits at (0, 1, 2) + (0, 0, -1) = (0, 1, 1), 0.2 from the hand at (0, 1, 0.8) and
    // inside the grabRadius of 0.3. The scripted 90 degree turn must not show, because
    // trackRotation is false in the data.
    script.SetPose(When::Frame(0), TrackedNode::LeftHand, {{0, 1, 0.8f}, math::Euler(0, 90, 0)})
        .Press(When::Frame(1), Controller::Left, Button::HandTrigger);
    Frames(2);
    EXPECT_EQ(hand->transform()->localPosition(), Vector3(0, 1, 0.8f));
    EXPECT_EQ(hand->transform()->localRotation(), math::Identity());
    EXPECT_EQ(stick->grabbedBy(), hand) << "0.2 m from the handle, 1.2 m from the stick";
}

}  // namespace
}  // namespace gatehold::test
