// Teleportation: the lock and its refusals, the three ways of moving (placed at once, the slide
// with the stick turn, the jump arc, never in the hub), the point the player stands on, the
// free point's flag left to its lock, snap places, and points off the walkable ground.
#include <gtest/gtest.h>

#include <string>

#include "core/GameplayStatistics.h"
#include "interaction/NavMeshSnap.h"
#include "interaction/TeleportPointLogic.h"
#include "interaction/TeleportationManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "support/Expect.h"
#include "support/GameWorld.h"

using namespace platform;

namespace gatehold::test {
namespace {

// The ground box is 40 m square with its top at y 0, so it covers x and z from -20 to 20: Near, A
// and B stand on it, and Cliff at z 60 does not. Near is 3 m from the player, inside the 5 m in
// which points are not offered.
constexpr const char* kArena = R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "NavWalkable", "size": [40, 1, 40]},
                    {"type": "BoxCollider", "size": [40, 1, 40]}]},
    {"name": "PlayerRig", "children": [
        {"name": "Head", "position": [0, 1.6, 0],
         "components": [{"type": "Camera"}]},
        {"name": "LeftHand", "position": [-0.2, 1, 0.3]},
        {"name": "RightHand", "position": [0.2, 1, 0.3]}]},
    {"name": "Teleports",
     "components": [{"type": "TeleportationManager", "m_TP_Sound": "Tp",
                     "m_LockSound": "TpLocked", "m_UnLockSound": "TpUnlocked", "m_Player": "PlayerRig",
                     "m_LeftHand": "PlayerRig/LeftHand", "m_RightHand": "PlayerRig/RightHand"}]},
    {"name": "Stats", "components": [{"type": "GameplayStatistics"}]},
    {"name": "Near", "position": [0, 0, 3],
     "components": [{"type": "TeleportPointLogic", "m_Type": "TP", "m_Player": "PlayerRig"}]},
    {"name": "A", "position": [0, 0, 10],
     "components": [{"type": "TeleportPointLogic", "m_Type": "TP", "m_Player": "PlayerRig"}]},
    {"name": "B", "position": [10, 0, 10],
     "components": [{"type": "TeleportPointLogic", "m_Type": "TP"}]},
    {"name": "Cliff", "position": [0, 0, 60],
     "components": [{"type": "TeleportPointLogic", "m_Type": "TP"}]}
]})";

// Loads kArena anew for each test and teleports through Go. The teleport counter, the sound log
// and the current player transform are global, and the tests expect them to start out empty.
class TeleportTest : public GameWorldTest {
  protected:
    TeleportTest() {
        LoadErrors errors;
        AudioSystem::Get().LoadRegistryFromText(
            R"({"Tp": {"length": 1}, "TpLocked": {"length": 1}, "TpUnlocked": {"length": 1}})",
            "sounds.json", errors);
        arena = SceneManager::Get().LoadSceneFromText("ARENA", kArena, &errors);
        // An ASSERT cannot stand in a constructor, because it returns; a failed load is reported
        // this way instead.
        EXPECT_NE(arena, nullptr) << (errors.empty() ? "" : errors.front().ToString());
        manager = Find("Teleports")->GetComponent<TeleportationManager>();
        rig = Find("PlayerRig")->transform();
        Frame();
    }
    GameObject* Find(const std::string& path) { return arena->FindByPath(path); }
    TeleportPointLogic* Point(const std::string& name) {
        return Find(name)->GetComponent<TeleportPointLogic>();
    }
    // Asks the named point to teleport as the right hand would, with `stick` as the pushed
    // direction. The result is DoTP's own: false when the lock or the missing ground refuses.
    bool Go(const std::string& name, Vector2 stick = {0, 1}) {
        TeleportPointLogic* p = Point(name);
        p->m_JoystickDirection = stick;
        p->m_Controller = xr::Controller::Right;
        return p->DoTP();
    }
    // Counts over the whole log, so a test compares running totals, not the plays since its last
    // check.
    int Plays(const std::string& sound) {
        int n = 0;
        const AudioLog& log = AudioSystem::Get().Log();
        for (size_t i = 0; i < log.size(); ++i)
            n += log[i].event == AudioLogEntry::Event::Play && log[i].name == sound ? 1 : 0;
        return n;
    }
    int Teleports() { return GameplayStatistics::GetIntValue("TimesTeleported"); }

    Scene* arena = nullptr;
    TeleportationManager* manager = nullptr;
    Transform* rig = nullptr;
};

TEST_F(TeleportTest, PlacedAtOnceThenLockedForAMomentAndRefusedMeanwhile) {
    ASSERT_TRUE(Go("A"));
    ExpectNear(rig->position(), Vector3(0, 0, 10));
    EXPECT_EQ(TeleportationManager::m_CurrentPlayerTransform.Get(), Find("A")->transform());
    EXPECT_TRUE(Point("A")->_HasPlayer);
    EXPECT_FALSE(Point("A")->CanDisplayFeedback()) << "the point the player stands on";
    EXPECT_EQ(Teleports(), 1);
    EXPECT_EQ(Plays("Tp"), 1);

    EXPECT_FALSE(Go("B")) << "refused during the lock: the menu stays open";
    EXPECT_EQ(Plays("TpLocked"), 1);
    EXPECT_EQ(Teleports(), 1);
    ExpectNear(rig->position(), Vector3(0, 0, 10));
    // The two runs straddle the end of the lock, 0.05 s before it and 0.05 s after. The refused
    // attempt did not extend the lock, which still counts from the first teleport.
    RunFor(TeleportationManager::kLockTime - 0.05f);
    EXPECT_TRUE(manager->locked());
    RunFor(0.1f);
    EXPECT_FALSE(manager->locked());
    EXPECT_EQ(Plays("TpUnlocked"), 1);

    ASSERT_TRUE(Go("B"));
    EXPECT_FALSE(Point("A")->_HasPlayer) << "the previous point is free again";
    EXPECT_TRUE(Point("B")->_HasPlayer);
    EXPECT_EQ(Teleports(), 2);
}

TEST_F(TeleportTest, ASlideTurnsThePlayerToFaceTheStickAndRecordsOnArrival) {
    manager->m_UseLerpOnTP = true;
    manager->m_UseStickOrientation = true;
    ASSERT_TRUE(Go("A", {1, 0}));  // pushed to the right of an unturned hand
    // While the slide is under way the player is not yet recorded at A; the record and the sound
    // both wait for the arrival.
    EXPECT_EQ(TeleportationManager::m_CurrentPlayerTransform.Get(), nullptr);
    RunFor(TeleportationManager::kSlideTime / 2);
    // Bounds this wide only say that the player is on the way at half time, whatever the easing.
    EXPECT_GT(rig->position().z, 1.0f);
    EXPECT_LT(rig->position().z, 9.0f);
    RunFor(TeleportationManager::kSlideTime);
    ExpectNear(rig->position(), Vector3(0, 0, 10));
    // The stick (1, 0) means +X for an unturned hand, and a yaw of 90 degrees looks along +X.
    EXPECT_NEAR(rig->eulerAngles().y, 90.0f, 0.1f) << "the head faces where the stick pushed";
    EXPECT_EQ(TeleportationManager::m_CurrentPlayerTransform.Get(), Find("A")->transform());
    EXPECT_EQ(Plays("Tp"), 1) << "the sound plays at the arrival";
}

TEST_F(TeleportTest, JumpModeArcsThereExceptInTheHub) {
    manager->m_useTranslate = true;
    ASSERT_TRUE(Go("A"));
    RunFor(TeleportationManager::kJumpTime / 2);
    // The distance is 10 m, so halfway through the player is at z 5 and at the top of the arc, 10
    // / 5 = 2 m up.
    EXPECT_NEAR(rig->position().z, 5.0f, 0.3f);
    EXPECT_NEAR(rig->position().y, 10.0f / 5.0f, 0.1f) << "an arc a fifth of the way high";
    EXPECT_EQ(TeleportationManager::m_CurrentPlayerTransform.Get(), nullptr);
    RunFor(TeleportationManager::kJumpTime / 2 + 0.05f);
    ExpectNear(rig->position(), Vector3(0, 0, 10));
    EXPECT_EQ(TeleportationManager::m_CurrentPlayerTransform.Get(), Find("A")->transform());

    // A second is longer than the lock, so the next teleport is not refused. m_useTranslate is
    // still set, but the hub flag overrides it: the player is at B without a frame having run.
    RunFor(1.0f);
    manager->m_IsHub = true;
    ASSERT_TRUE(Go("B"));
    ExpectNear(rig->position(), Vector3(10, 0, 10));
}

// The jump lasts longer than the lock, so a second one can start in mid-air. It replaces the
// first, whose arrival is then never recorded; otherwise A would be marked as taken by a player
// who lands at B.
TEST_F(TeleportTest, ANewJumpMidJumpTakesOverFromWhereThePlayerIs) {
    manager->m_useTranslate = true;
    ASSERT_TRUE(Go("A"));
    RunFor(1.0f);  // past the lock, mid-jump
    ASSERT_TRUE(Go("B"));
    RunFor(TeleportationManager::kJumpTime + 0.05f);
    ExpectNear(rig->position(), Vector3(10, 0, 10));
    EXPECT_EQ(TeleportationManager::m_CurrentPlayerTransform.Get(), Find("B")->transform());
    EXPECT_FALSE(Point("A")->_HasPlayer) << "the first jump never landed";
}

TEST_F(TeleportTest, NearPointsAreNotOfferedAndPointsOffTheGroundAreRefused) {
    EXPECT_FALSE(Point("Near")->CanDisplayFeedback()) << "within 5 m of the player";
    EXPECT_TRUE(Point("A")->CanDisplayFeedback());
    // Off the ground the teleport is refused before anything changes: no move, no lock and no
    // count.
    EXPECT_FALSE(Go("Cliff"));
    EXPECT_TRUE(log().Contains("Teleport point Cliff is not on walkable ground; the player stays",
                               LogLevel::Error));
    ExpectNear(rig->position(), Vector3(0));
    EXPECT_FALSE(manager->locked());
    EXPECT_EQ(Teleports(), 0);
}

// With _HasPlayerByLock set, neither arriving at B nor leaving it writes _HasPlayer. For an
// ordinary point, leaving clears the flag, as the first test shows for A.
TEST_F(TeleportTest, TheFreePointsFlagStaysWithItsLock) {
    TeleportPointLogic* free = Point("B");
    free->_HasPlayerByLock = true;
    free->_HasPlayer = true;  // its hand's lock holds it
    ASSERT_TRUE(Go("B"));
    // Each wait of a second outlasts the lock; without it the next teleport would be refused.
    RunFor(1.0f);
    free->_HasPlayer = false;  // the lock ends
    ASSERT_TRUE(Go("A"));
    EXPECT_FALSE(free->_HasPlayer) << "recording never touches it";
    free->_HasPlayer = true;
    RunFor(1.0f);
    ASSERT_TRUE(Go("B"));
    RunFor(1.0f);
    ASSERT_TRUE(Go("A"));
    EXPECT_TRUE(free->_HasPlayer) << "nor does leaving it";
}

TEST_F(TeleportTest, SnapPlacesTakeTheFirstInRangeAndGoOneByOne) {
    auto snap = [&](const std::string& name, Vector3 at, Vector3 to) {
        GameObject* go = Create(name);
        go->transform()->SetPosition(at);
        auto* s = go->AddComponent<NavMeshSnap>();
        GameObject* location = Create(name + "Spot");
        location->transform()->SetPosition(to);
        s->m_SnapLocation = location->transform();
        return go;
    };
    GameObject* first = snap("First", {0, 0, 0}, {0, 0, 1});
    snap("Second", {1, 0, 0}, {2, 0, 1});
    // The position is 1.5 from First and 0.5 from Second: the snapper registered earlier wins over
    // the nearer one. In the next line First is 2.4 away and out of range while Second is 1.4
    // away. At x 5 neither is in range and the position comes back unchanged.
    ExpectNear(NavMeshSnap::GetSnappedPosition({1.5f, 0, 0}), {0, 0, 1});  // range inclusive
    ExpectNear(NavMeshSnap::GetSnappedPosition({2.4f, 0, 0}), {2, 0, 1});
    ExpectNear(NavMeshSnap::GetSnappedPosition({5, 0, 0}), {5, 0, 0});
    Destroy(first);
    Frame();
    // The other snapper stays registered.
    ExpectNear(NavMeshSnap::GetSnappedPosition({1.5f, 0, 0}), {2, 0, 1});
}

}  // namespace
}  // namespace gatehold::test
