// The autopilot in a small world with the real bow, arrows and controller input: it plays only
// through the headset state, so each check here is something it achieved with its hands.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "Enemies/Base_Enemy.h"
#include "Enemies/EnnemyManager.h"
#include "Weapons/BaseWeapon.h"
#include "Weapons/Bow.h"
#include "Weapons/BulletShooter.h"
#include "Weapons/CallbackHolder.h"
#include "Weapons/Projectile.h"
#include "Weapons/WeaponReloader.h"
#include "app/AutoPilotPlayer.h"
#include "core/GameplayStatistics.h"
#include "core/ObjectPool.h"
#include "core/PoolManager.h"
#include "interaction/ControllerInput.h"
#include "platform/data/Template.h"
#include "platform/object/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/LayerMask.h"
#include "platform/xr/Grabbable.h"
#include "platform/xr/Grabber.h"
#include "platform/xr/TrackedPoseDriver.h"
#include "platform/xr/XrInput.h"
#include "support/GameWorld.h"
#include "waves/WaveStarter.h"
#include "waves/WavesManagerTwo.h"

namespace {

using platform::GameObject;
using platform::Vector3;
namespace xr = platform::xr;

// An enemy that walks a straight line at a fixed velocity, counts the arrows it takes and is out
// once its health is gone.
class Walker : public Enemies::Base_Enemy {
  public:
    Vector3 velocity{0, 0, 0};
    int hits = 0;
    void Update() override {
        transform()->SetPosition(transform()->position() +
                                 velocity * platform::Engine::Current().time().deltaTime);
    }
    void OnDamageTaken(float damage, platform::Transform*, DamageType, const Vector3&) override {
        ++hits;
        health -= damage;
        if (health <= 0) _isToDie = true;  // out of the fight, as a dying enemy is
    }
};

class AutoPilotWorldTest : public gatehold::test::GameWorldTest {
  protected:
    AutoPilotWorldTest() {
        Create("Managers")->AddComponent<PoolManager>();
        Create("Stats")->AddComponent<GameplayStatistics>();
        enemies = Create("Enemies")->AddComponent<EnnemyManager>();
        MakeArrowPool();

        platform::Transform* rig = Create("Rig")->transform();
        Tracked("Head", rig, xr::TrackedNode::Head);
        left = Hand("LeftHand", rig, xr::TrackedNode::LeftHand, xr::Controller::Left);
        right = Hand("RightHand", rig, xr::TrackedNode::RightHand, xr::Controller::Right);
        bow = MakeBow({-0.3f, 1.0f, 0.35f});
        auto* input = Create("Input")->AddComponent<ControllerInput>();
        input->m_leftGrabber = left;
        input->m_rightGrabber = right;
        input->m_leftHandAnchor = left->transform();
        input->m_righHandAnchor = right->transform();
    }
    ~AutoPilotWorldTest() override { xr::XrInput::Get().SetSource(nullptr); }

    void Play(float skill) {
        pilot = std::make_unique<app::AutoPilotPlayer>(app::AutoPilotOptions{skill, 7});
        xr::XrInput::Get().SetSource(pilot.get());
    }

    void Tracked(const char* name, platform::Transform* rig, xr::TrackedNode node) {
        Create(name, rig)->AddComponent<xr::TrackedPoseDriver>()->node = node;
    }
    xr::Grabber* Hand(const char* name, platform::Transform* rig, xr::TrackedNode node,
                      xr::Controller c) {
        GameObject* go = Create(name, rig);
        go->AddComponent<xr::TrackedPoseDriver>()->node = node;
        auto* g = go->AddComponent<xr::Grabber>();
        g->controller = c;
        return g;
    }

    void MakeArrowPool() {
        GameObject* t = Create("ArrowTpl");
        t->AddComponent<platform::BoxCollider>()->SetSize({0.02f, 0.02f, 0.8f});
        t->AddComponent<platform::Rigidbody>()->SetIsKinematic(true);
        t->AddComponent<platform::TrailRenderer>();
        auto* p = t->AddComponent<Weapons::Projectile>();
        p->m_speed = 60;  // slow enough that the drop and the lead matter
        p->m_damage = 1;
        p->m_LayerMask = platform::LayerMask(~0);
        GameObject* tip = Create("Tip", t->transform());
        tip->transform()->SetLocalPosition({0, 0, 0.4f});
        p->m_tip = tip->transform();
        AddPool("Arrow", t, 6);
    }

    Weapons::Bow* MakeBow(const Vector3& at) {
        GameObject* go = Create("Bow");
        go->transform()->SetPosition(at);
        auto* body = go->AddComponent<platform::Rigidbody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        go->AddComponent<xr::Grabbable>();
        auto node = [&](const char* name, Vector3 local) {
            GameObject* n = Create(name, go->transform());
            n->transform()->SetLocalPosition(local);
            return n->transform();
        };
        auto* b = go->AddComponent<Weapons::Bow>();
        b->m_start = node("Start", {0, 0, -0.1f});
        b->m_end = node("End", {0, 0, -0.7f});
        b->m_socket = node("Socket", {0, 0, -0.4f});
        b->m_arrowPool = PooledObject("Arrow");
        b->Awake();  // configured after creation, as a loader does before
        return b;
    }

    GameObject* Box(const char* name, const Vector3& at, const Vector3& size) {
        GameObject* go = Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<platform::BoxCollider>()->SetSize(size);
        return go;
    }

    EnnemyManager* enemies = nullptr;
    xr::Grabber* left = nullptr;
    xr::Grabber* right = nullptr;
    Weapons::Bow* bow = nullptr;
    std::unique_ptr<app::AutoPilotPlayer> pilot;
};

struct BowHandCase {
    const char* name;
    Vector3 bowAt;
    bool leftHolds;
    xr::Controller arrowHand;
};

void PrintTo(const BowHandCase& c, std::ostream* os) {
    *os << c.name;
}

class AutoPilotBowHandTest : public AutoPilotWorldTest,
                             public ::testing::WithParamInterface<BowHandCase> {};

TEST_P(AutoPilotBowHandTest, TakesTheBowInTheHandItLiesNextToAndShootsTheArmedStarterOnce) {
    const BowHandCase& c = GetParam();
    bow->transform()->SetPosition(c.bowAt);
    GameObject* go = Box("Starter", {4, 1.6f, 14}, {1.2f, 1.2f, 1.2f});
    go->AddComponent<WaveStarter>();
    Play(0.8f);
    ASSERT_TRUE(RunUntil([&] { return !go->activeInHierarchy(); }, 8));
    xr::Grabber* holder = c.leftHolds ? left : right;
    xr::Grabber* other = c.leftHolds ? right : left;
    ASSERT_NE(holder->grabbedObject(), nullptr);
    EXPECT_EQ(holder->grabbedObject()->gameObject(), bow->gameObject());
    EXPECT_EQ(other->grabbedObject(), nullptr);
    EXPECT_EQ(ControllerInput::m_ArrowController, c.arrowHand);
    EXPECT_EQ(pilot->Report().starterShots, 1);
    EXPECT_EQ(pilot->Report().shots, 1);
    // Nothing left to shoot: it holds its draw and shoots no more.
    RunFor(2);
    EXPECT_EQ(pilot->Report().shots, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Hands, AutoPilotBowHandTest,
    ::testing::Values(
        BowHandCase{"LeftHoldsRightDraws", {-0.3f, 1.0f, 0.35f}, true, xr::Controller::Right},
        // The bow is mirrored for a left arrow hand; its draw axis stays on its middle line.
        BowHandCase{"RightHoldsLeftDraws", {0.3f, 1.0f, 0.35f}, false, xr::Controller::Left}),
    [](const ::testing::TestParamInfo<BowHandCase>& info) { return info.param.name; });

struct WalkerCase {
    const char* name;
    Vector3 start, velocity;
};

void PrintTo(const WalkerCase& c, std::ostream* os) {
    *os << c.name;
}

class AutoPilotLeadTest : public AutoPilotWorldTest,
                          public ::testing::WithParamInterface<WalkerCase> {};

TEST_P(AutoPilotLeadTest, HitsAWalkerAtRangeShotAfterShot) {
    const WalkerCase& c = GetParam();
    GameObject* go = Box("Walker", c.start, {0.5f, 0.8f, 0.5f});
    auto* walker = go->AddComponent<Walker>();
    walker->velocity = c.velocity;
    walker->Awake();  // its collider was added after it
    walker->health = 100;
    enemies->AddEnemyToList(walker);
    Play(1.0f);
    RunFor(4);
    // Slow arrows (60 m/s) fly a third to half a second: without the lead and the drop every
    // one of them misses this small box.
    const int shots = pilot->Report().shots;
    EXPECT_GE(shots, 3);
    EXPECT_GE(walker->hits, shots - 1);
}

INSTANTIATE_TEST_SUITE_P(Walkers, AutoPilotLeadTest,
                         ::testing::Values(WalkerCase{"Crossing25m", {-6, 1, 25}, {3, 0, 0}},
                                           WalkerCase{"Closing30m", {8, 1, 30}, {-1.5f, 0, -2.5f}},
                                           WalkerCase{"Rising20m", {-3, 1, 20}, {0, 2, 0}}),
                         [](const ::testing::TestParamInfo<WalkerCase>& info) {
                             return info.param.name;
                         });

TEST_F(AutoPilotWorldTest, MovesOnWhileItsArrowIsOnTheWayToFinishAnEnemy) {
    // Two one-arrow enemies far out: the first arrow needs most of a second to arrive, so a
    // player who waited for it, or shot the first enemy again, would waste time and arrows.
    Walker* walkers[2];
    const Vector3 at[2] = {{-4, 1, 45}, {4, 1, 45}};
    for (int i = 0; i < 2; ++i) {
        walkers[i] =
            Box(i == 0 ? "First" : "Second", at[i], {0.8f, 1, 0.8f})->AddComponent<Walker>();
        walkers[i]->Awake();
        walkers[i]->health = 1;  // the arrows do 1 at full draw
        enemies->AddEnemyToList(walkers[i]);
    }
    Play(1.0f);
    ASSERT_TRUE(RunUntil([&] { return walkers[1]->hits > 0; }, 6));
    EXPECT_EQ(walkers[0]->hits, 1);
    EXPECT_EQ(pilot->Report().shots, 2);
}

TEST_F(AutoPilotWorldTest, PutsBackAGunThatFiresNothingAndFightsOnWithTheBow) {
    // A gun on the body whose rounds come from a pool the level lacks: its trigger clicks, no
    // round ever leaves it.
    WavesManagerTwo::WaveIsRunning = true;
    auto* holder = Create("GunHolder", GameObject::Find("Rig")->transform())
                       ->AddComponent<Weapons::CallbackHolder>();
    holder->transform()->SetLocalPosition({0.3f, 0.9f, 0.1f});
    holder->m_CallBackDelay = 0.2f;
    GameObject* gun = Create("Gun");
    gun->SetActive(false);
    auto* box = gun->AddComponent<platform::BoxCollider>();
    box->SetSize({0.1f, 0.1f, 0.3f});
    box->SetIsTrigger(true);
    gun->AddComponent<platform::Rigidbody>()->SetIsKinematic(true);
    auto* grab = gun->AddComponent<xr::Grabbable>();
    auto* reloader = gun->AddComponent<Weapons::WeaponReloader>();
    auto* shooter = gun->AddComponent<Weapons::BulletShooter>();
    gun->AddComponent<Weapons::BaseWeapon>();
    GameObject* muzzle = Create("Muzzle", gun->transform());
    muzzle->transform()->SetLocalPosition({0, 0, 0.3f});
    shooter->m_ShootPointAndDirection.emplace_back(muzzle->transform());
    shooter->m_Reloader = reloader;
    shooter->m_Projectile = PooledObject("NoSuchRound");
    shooter->m_MaxAmmo = 8;
    shooter->m_FiringRate = 0.3f;
    gun->SetActive(true);
    holder->StoreObject(gun);

    GameObject* go = Box("Walker", {2, 1, 15}, {0.8f, 1, 0.8f});
    auto* walker = go->AddComponent<Walker>();
    walker->Awake();
    walker->health = 1000;
    enemies->AddEnemyToList(walker);
    Play(0.8f);

    ASSERT_TRUE(RunUntil([&] { return grab->isGrabbed(); }, 3)) << "the gun is taken at first";
    ASSERT_TRUE(RunUntil([&] { return holder->m_ObjectStored.Get() == gun; }, 5))
        << "a gun that fires nothing goes back to its holder";
    EXPECT_EQ(pilot->Report().gunShots, 0);
    // The bow has the hand again while the gun rests.
    const int hits = walker->hits;
    EXPECT_FALSE(RunUntil([&] { return grab->isGrabbed(); }, 5));
    EXPECT_GE(walker->hits, hits + 3);
}

}  // namespace
