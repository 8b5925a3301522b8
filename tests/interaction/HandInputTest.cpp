// A hand played through the headset on the shipped rig: push the stick, point, read the menu,
// confirm with the index trigger, release; the wave-change stop, the selectors and the free
// teleport point.
#include <gtest/gtest.h>

#include "ShippedRig.h"
#include "core/SaveSystem.h"
#include "interaction/LevelSelectorLogic.h"
#include "interaction/NavMeshSnap.h"
#include "interaction/SimpleSelectorLogic.h"
#include "interaction/TeleportPointLogic.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/object/GameObject.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/LayerMask.h"
#include "support/Expect.h"
#include "waves/WavesManagerTwo.h"

namespace gatehold::test {
namespace {

using namespace platform;
using namespace platform::xr;

// Selector and Level lie in different directions from the player, so a ray aimed at one cannot
// meet the other. Both select events activate the Flag object, which starts inactive and so
// records whether a confirm went through. The particle system does not play on awake, so finding
// it playing proves that the confirm started it.
constexpr const char* kWorld = R"({"objects": [
    {"name": "Director", "components": [{"type": "WavesManagerTwo"}]},
    {"name": "Flag", "active": false},
    {"name": "Selector", "position": [0, 1, 12],
     "components": [
        {"type": "SimpleSelectorLogic", "m_Type": "Upgrade", "m_OnShowDisplay": "Selector/Show",
         "m_OnHoverDisplay": "Selector/Hover", "m_OnValidateFX": "Selector/Fx",
         "Info": {"m_Info": "Go", "m_Sprite": "Icons/Go"},
         "OnSelectEvent": [{"target": "Flag", "call": "SetActive", "args": [true]}]},
        {"type": "TargetPoint", "m_MenuYoffset": 2}],
     "children": [{"name": "Show"}, {"name": "Hover"},
                  {"name": "Fx", "components": [{"type": "ParticleSystem",
                                                 "main": {"playOnAwake": false}}]}]},
    {"name": "Level", "position": [-12, 1, 0],
     "components": [
        {"type": "LevelSelectorLogic", "m_Type": "Weapon", "Identifier": "Locked_test",
         "LockDisplay": "Level/Lock", "Info": {"m_Info": "Play"},
         "OnSelectEvent": [{"target": "Flag", "call": "SetActive", "args": [true]}]},
        {"type": "TargetPoint"}],
     "children": [{"name": "Lock", "active": false}]}]})";

// Shared world for the hand tests: the right hand has the weapon role and is the one that can pick
// the two selectors. The members are borrowed from the loaded scene.
class HandInputTest : public ShippedRigTest {
  protected:
    void SetUp() override {
        ShippedRigTest::SetUp();
        // Saved under the Level object's Identifier before the world is loaded, so the value is in
        // place when that selector starts and it comes up locked.
        SaveSystem::SetInteger("Locked_test", 1);
        world = LoadWorld(kWorld);
        ASSERT_NE(world, nullptr);
        selector = world->FindByPath("Selector")->GetComponent<SimpleSelectorLogic>();
        flag = world->FindByPath("Flag");
        Frame();  // Starts
        ASSERT_EQ(right->m_HandType, PlayerHandsManager::HandType::Weapons);
    }
    Vector3 RightAt() const { return {0.2f, 1, 0.25f}; }
    // Dereferences the hand's laser directly, so the rig must have it assigned.
    LineRenderer& Laser(PlayerHandInput* hand) { return *hand->m_Laserindicator; }

    Scene* world = nullptr;
    SimpleSelectorLogic* selector = nullptr;
    GameObject* flag = nullptr;
};

TEST_F(HandInputTest, PushPointConfirmAndRelease) {
    Point(TrackedNode::RightHand, RightAt(), {0, 1, 12});
    Stick(Controller::Right, {0, -0.9f});
    Frame();
    EXPECT_EQ(Plays("HandPush"), 1);
    EXPECT_TRUE(right->m_OnSearchActive_BuildHand->activeSelf());
    EXPECT_TRUE(Laser(right).enabled());
    // The laser's end point is in its own local space, so a hit shows as (0, 0, distance) whatever
    // way the hand points. Measured from the hand at (0.2, 1, 0.25), the distance would be about
    // 11.75.
    const float d = math::Distance(Laser(right).transform()->position(), {0, 1, 12});
    ExpectNear(Laser(right).GetPosition(1), {0, 0, d});
    EXPECT_TRUE(right->m_laserEnd->activeSelf());
    EXPECT_TRUE(Menu(right).isOpen);
    EXPECT_EQ(Shown(right), std::vector<std::string>{"Go"});
    EXPECT_TRUE(selector->m_OnHoverDisplay->activeSelf());
    EXPECT_FALSE(selector->m_OnShowDisplay->activeSelf());
    // Above the point, grown with the player's distance from it.
    Transform& pivot = *right->m_MenuPivot;
    // While open, the menu hangs in the base scene without a parent, so it stays at the target and
    // does not swing with the hand. Its height is the target's 1 plus the selector's m_MenuYoffset
    // of 2.
    EXPECT_EQ(pivot.parent(), nullptr);
    EXPECT_EQ(pivot.gameObject()->scene(), base);
    ExpectNear(pivot.position(), {0, 3, 12});
    // Grows by 0.04 per metre and stops at 2.5 times the size, reached at 37.5 m. A rig at the
    // origin would be 12.04 m away, giving about 1.48.
    const float scale =
        1 + math::Clamp(math::Distance({0, 1, 12}, rig->position()) * 0.04f, 0.0f, 1.5f);
    EXPECT_NEAR(pivot.localScale().x, scale, 1e-4);

    Frame();
    EXPECT_FALSE(flag->activeSelf());  // pointing alone does nothing
    Trigger(Controller::Right, true);
    Frame();
    EXPECT_TRUE(flag->activeSelf());
    EXPECT_FALSE(Menu(right).isOpen);
    EXPECT_TRUE(selector->m_OnValidateFX->GetComponent<ParticleSystem>()->isPlaying());
    // A confirm hands the selector the stick direction and the controller that made it, so the
    // selector's own logic can tell how it was chosen.
    ExpectNear(Vector3(selector->m_JoystickDirection, 0), {0, -0.9f, 0});
    EXPECT_EQ(selector->m_Controller, Controller::Right);
    Frame();  // the stick is still out: the menu opens again
    EXPECT_TRUE(Menu(right).isOpen);
    EXPECT_EQ(Shown(right), std::vector<std::string>{"Go"});

    // Cleared first, so that a confirm caused by letting go would show up as the flag turning
    // active again.
    flag->SetActive(false);
    Trigger(Controller::Right, false);
    Stick(Controller::Right, {0, 0});
    Frame();
    EXPECT_FALSE(flag->activeSelf());  // letting go never confirms
    EXPECT_FALSE(Menu(right).isOpen);
    EXPECT_FALSE(Laser(right).enabled());
    EXPECT_FALSE(right->m_OnSearchActive_BuildHand->activeSelf());
    EXPECT_FALSE(selector->m_OnHoverDisplay->activeSelf());
    EXPECT_FALSE(selector->m_OnShowDisplay->activeSelf());
}

TEST_F(HandInputTest, WithoutATargetTheLaserRunsItsFullLengthPerRole) {
    Point(TrackedNode::RightHand, RightAt(), {0, 1, -12});
    Point(TrackedNode::LeftHand, {-0.2f, 1, 0.25f}, {0, 1, -12});
    // A sideways push starts the search just as the downward one does elsewhere.
    Stick(Controller::Right, {0.9f, 0});
    Stick(Controller::Left, {0.9f, 0});
    Frame();
    // With nothing hit, the length depends on the hand's role: 60 for the weapon hand and 10 for
    // the utility hand. The menu still opens, but with no entries.
    ExpectNear(Laser(right).GetPosition(1), {0, 0, 60});
    ExpectNear(Laser(left).GetPosition(1), {0, 0, 10});
    EXPECT_FALSE(right->m_laserEnd->activeSelf());
    EXPECT_TRUE(Menu(right).isOpen);
    EXPECT_TRUE(Shown(right).empty());
    EXPECT_TRUE(left->m_OnSearchActive_TPHand->activeSelf());
    // The selector is shown as a candidate to the weapon hand only.
    EXPECT_TRUE(selector->m_OnShowDisplay->activeSelf());
}

TEST_F(HandInputTest, AWaveStartStopsTheSearchAndHidesTheBuildFeedbackButSearchingGoesOn) {
    Point(TrackedNode::RightHand, RightAt(), {0, 1, 12});
    Stick(Controller::Right, {0, -0.9f});
    Frame();
    // Taken after the menu has opened, so the comparison below counts only the sounds of the frame
    // in which the wave starts.
    const int selects = Plays("MenuSelect");
    WavesManagerTwo::m_IsWaveStarted = true;
    Frame();
    EXPECT_FALSE(right->m_OnSearchActive_BuildHand->activeSelf());
    EXPECT_EQ(Plays("MenuSelect"), selects + 1);  // closed, then opened again
    EXPECT_TRUE(Menu(right).isOpen);
    EXPECT_EQ(Shown(right), std::vector<std::string>{"Go"});
    // The flag is static and would carry over into later tests. Only EXPECT checks stand between
    // setting and clearing it, so this line is reached even when one of them fails.
    WavesManagerTwo::m_IsWaveStarted = false;
}

TEST_F(HandInputTest, ALockedLevelSelectorRefusesAndTheMenuStays) {
    auto* level = world->FindByPath("Level")->GetComponent<LevelSelectorLogic>();
    EXPECT_TRUE(level->IsLocked);
    EXPECT_TRUE(level->LockDisplay->activeSelf());
    Point(TrackedNode::RightHand, RightAt(), {-12, 1, 0});
    Stick(Controller::Right, {0, -0.9f});
    Frame();
    EXPECT_EQ(Shown(right), std::vector<std::string>{"Play"});
    // A refused confirm leaves the menu open, whereas an accepted one closes it in the same frame.
    Trigger(Controller::Right, true);
    Frame();
    EXPECT_FALSE(flag->activeSelf());
    EXPECT_TRUE(Menu(right).isOpen);
    // The trigger has to go up before the second attempt, so that the press after unlocking is a
    // new one.
    Trigger(Controller::Right, false);
    Frame();
    level->IsLocked = false;
    Trigger(Controller::Right, true);
    Frame();
    EXPECT_TRUE(flag->activeSelf());
    EXPECT_FALSE(level->LockDisplay->activeSelf());
}

TEST_F(HandInputTest, NothingHappensWhileInputIsForbiddenOrFocusIsLost) {
    Point(TrackedNode::RightHand, RightAt(), {0, 1, 12});
    right->m_HandManager->m_CanUseInputs = false;
    Stick(Controller::Right, {0, -0.9f});
    Frame();
    EXPECT_FALSE(Menu(right).isOpen);
    EXPECT_EQ(Plays("HandPush"), 0);
    // The stick stays pushed from here on while one block is exchanged for the other: input is
    // allowed again in the same frame in which focus goes. Once focus returns, the menu opens
    // without a new push.
    right->m_HandManager->m_CanUseInputs = true;
    script.SetFocus(When::Frame(Now()), false);
    Frame();
    EXPECT_FALSE(Menu(right).isOpen);
    script.SetFocus(When::Frame(Now()), true);
    Frame();
    EXPECT_TRUE(Menu(right).isOpen);
}

// The utility hand dragging a free teleport point over walkable ground.
class FreePointTest : public HandInputTest {
  protected:
    // The ground box is centred at y = -0.5 and 1 high, so its walkable top is at y = 0. It has a
    // collider for the aiming ray and a NavWalkable for the navigation data. Snap is a trigger
    // sphere of radius 0.5 around (6, 0, 8), and its Spot lies at (6, 0, 9).
    static constexpr const char* kGround = R"({"objects": [
        {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 10],
         "components": [{"type": "NavWalkable", "size": [30, 1, 30]},
                        {"type": "BoxCollider", "size": [30, 1, 30]}]},
        {"name": "Snap", "layer": "Ground", "position": [6, 0, 8],
         "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.5},
                        {"type": "NavMeshSnap", "m_SnapLocation": "Snap/Spot"}],
         "children": [{"name": "Spot", "position": [0, 0, 1]}]},
        {"name": "Teleports", "components": [{"type": "TeleportationManager"}]},
        {"name": "Free", "active": false,
         "components": [{"type": "TeleportPointLogic", "m_Type": "TP"},
                        {"type": "TargetPoint"}]}]})";

    void SetUp() override {
        HandInputTest::SetUp();
        Scene* ground = platform::SceneManager::Get().LoadSceneFromText("GROUND", kGround, nullptr,
                                                                        "scenes/GROUND.json");
        ASSERT_NE(ground, nullptr);
        // The ground has just been added, so the navigation data must be rebuilt before the hand
        // can find walkable places on it.
        NavigationWorld::Current().Rebuild();
        free = ground->FindByPath("Free");
        // The free point lives in this test's own scene, so the hand is wired to it here. The
        // layer mask limits the aiming ray to objects on the Ground layer, which includes both the
        // floor and the snapper.
        left->m_UseFreeTP = true;
        left->m_MovableTPpoint = free;
        left->m_TPlayer = LayerMask::GetMask({"Ground"});
        left->m_MovableTPpointLogic = free->GetComponent<TeleportPointLogic>();
        Frame();
    }
    // Keeps the hand in place and only turns it, so each test position is given as the point the
    // ray passes through.
    void Aim(const Vector3& ground) { Point(TrackedNode::LeftHand, hand, ground); }

    GameObject* free = nullptr;
    const Vector3 hand{-0.2f, 1, 0.25f};
};

TEST_F(FreePointTest, ThePointFollowsTheGroundAndSnaps) {
    Stick(Controller::Left, {0, 0.9f});
    Aim({-2, 0, 6});
    Frame();
    ASSERT_TRUE(free->activeSelf());
    ExpectNear(free->transform()->position(), {-2, 0, 6}, 0.2f);
    // This point is about 0.22 m from the sphere's centre, inside its 0.5 m radius. The result is
    // the Spot's position and not the place where the ray hit.
    Aim({6, 0.2f, 7.9f});  // the ray meets the snapper's sphere
    Frame();
    ExpectNear(free->transform()->position(), {6, 0, 9});
    // Here the ray lands about 1.26 m from the sphere's centre and misses it, so the snap comes
    // from the distance to the ground point alone.
    Aim({4.8f, 0, 8.4f});  // the ground, within the snapper's range
    Frame();
    ExpectNear(free->transform()->position(), {6, 0, 9});
    // The ray climbs from y = 1 to 1.2 and never comes down to the ground, so the point is hidden
    // although the stick is still pushed.
    Aim({0, 1.2f, -5});  // nothing within reach
    Frame();
    EXPECT_FALSE(free->activeSelf());
}

TEST_F(FreePointTest, AConfirmTeleportsThereAndTheLockOwnsTheFreePointsPlayerFlag) {
    Stick(Controller::Left, {0, 0.9f});
    Aim({-2, 0, 6});
    Frame();
    // Read before the confirm, because the point is hidden in the frame of the teleport.
    const Vector3 target = free->transform()->position();
    Trigger(Controller::Left, true);
    Frame();
    ExpectNear(rig->position(), target);
    auto* logic = free->GetComponent<TeleportPointLogic>();
    EXPECT_TRUE(left->m_FreeTpLock);
    EXPECT_TRUE(logic->_HasPlayer);
    EXPECT_TRUE(logic->_HasPlayerByLock);
    EXPECT_FALSE(free->activeSelf());
    // Stick and trigger are both still held, yet the laser is off: the lock suspends the search
    // after a teleport.
    Frame();
    EXPECT_FALSE(Laser(left).enabled());
    // The lock runs out within this half second and clears the player flag it had set, which lets
    // the point show feedback again. The stick was never released, so the search resumes and the
    // point reappears.
    RunFor(0.5f);
    EXPECT_FALSE(left->m_FreeTpLock);
    EXPECT_FALSE(logic->_HasPlayer);
    EXPECT_TRUE(logic->CanDisplayFeedback());
    EXPECT_TRUE(free->activeSelf());
}

}  // namespace
}  // namespace gatehold::test
