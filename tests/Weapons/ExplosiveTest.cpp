// Throwable explosives: the blast's fall-off and impulses, boxes chaining within one frame, the
// cone's rule and its development action, the grenade's fuse from the first held frame, and a
// grenade shot by a projectile, which rides it and explodes when the ride ends (never vanishing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Weapons/ExplosiveBox.h"
#include "Weapons/ExplosiveCone.h"
#include "Weapons/Grenade.h"
#include "Weapons/ProjectileFixture.h"
#include "platform/physics/SphereCollider.h"
#include "platform/xr/Grabbable.h"
#include "platform/xr/Grabber.h"
#include "platform/xr/ScriptedInputSource.h"
#include "platform/xr/XrInput.h"

namespace gatehold::test {
namespace {

using platform::GameObject;
using platform::Vector3;
using Weapons::ExplosiveBox;
using Weapons::ExplosiveCone;
using Weapons::Grenade;

// Builds the charges, grenades and victims on top of the projectile world. Charge runs no frame,
// while MakeGrenade runs one, so a test that counts script frames has to allow for each grenade it
// makes.
class ExplosiveTest : public ProjectileWorld {
  protected:
    // The object stays inactive while it is put together, so the explosive first becomes active
    // with its layer, position and collider already in place. The returned pointer belongs to the
    // game object, not to the caller.
    template <class T>
    T* Charge(const std::string& name, const Vector3& at) {
        GameObject* go = Create(name);
        go->SetActive(false);
        go->layer = 9;
        go->transform()->SetPosition(at);
        go->AddComponent<platform::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        T* t = go->AddComponent<T>();
        go->SetActive(true);
        return t;
    }
    DummyTarget* Victim(const Vector3& at) {
        return Target<DummyTarget>("Victim", at, {0.2f, 0.2f, 0.2f});
    }
    Grenade* MakeGrenade(const Vector3& at) {
        GameObject* go = Create("Grenade");
        go->SetActive(false);
        go->layer = 9;
        go->transform()->SetPosition(at);
        go->AddComponent<platform::SphereCollider>()->SetRadius(0.05f);
        // Kinematic, so the grenade hangs where it was placed until a hand takes it and lets it
        // go. A falling grenade would spoil the distances the tests rely on.
        go->AddComponent<platform::Rigidbody>()->SetIsKinematic(true);
        go->AddComponent<platform::xr::Grabbable>();
        Grenade* g = go->AddComponent<Grenade>();
        go->SetActive(true);
        Frame();  // it starts
        return g;
    }
};

// The fall-off is damage x (1 - distance / radius) with damage 10 and radius 10: 2.5 m gives 7.5,
// 5 m gives 5, and 12 m is out of reach. Distance runs to the victim's position; measured to the
// near face of its collider, 2.4 m away, the first would read 7.6.
TEST_F(ExplosiveTest, ABoxBlastFallsOffWithDistanceHitsEachColliderAndPushesBodies) {
    auto* box = Charge<ExplosiveBox>("Box", {0, 1, 0});
    DummyTarget* near = Victim({0, 1, 2.5f});
    DummyTarget* half = Victim({0, 1, 5});
    DummyTarget* far = Victim({0, 1, 12});
    // Two colliders of one target: two hits.
    GameObject* twin = Create("Twin");
    twin->layer = 9;
    twin->transform()->SetPosition({5, 1, 0});
    twin->AddComponent<platform::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    // The arm carries a collider but no target of its own, so its hit has to find the DummyTarget
    // on its parent. That makes the second entry in the twin's list.
    GameObject* arm = Create("Arm", twin->transform());
    arm->AddComponent<platform::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    auto* twins = twin->AddComponent<DummyTarget>();
    // The crate has a body and no target, so it shows the push alone. It sits at negative z from
    // the box, which is why a push away from the blast reads as a negative z velocity; gravity is
    // off so nothing else moves it.
    GameObject* crate = Create("Crate");
    crate->transform()->SetPosition({0, 1, -3});
    crate->AddComponent<platform::BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
    auto* body = crate->AddComponent<platform::Rigidbody>();
    body->SetUseGravity(false);
    Frame();

    box->OnDamageTaken(1, nullptr, DamageType::Basic, {});
    EXPECT_FALSE(box->gameObject()->activeSelf());
    EXPECT_TRUE(box->m_Detonated);
    ASSERT_EQ(near->taken.size(), 1u);
    EXPECT_FLOAT_EQ(near->taken[0].amount, 7.5f);
    EXPECT_EQ(near->taken[0].type, DamageType::Explosive);
    // A blast reports a zero hit point to its victims, not the place where it reached them.
    EXPECT_EQ(near->taken[0].point, Vector3(0));
    ASSERT_EQ(half->taken.size(), 1u);
    EXPECT_FLOAT_EQ(half->taken[0].amount, 5);
    EXPECT_TRUE(far->taken.empty());
    EXPECT_EQ(twins->taken.size(), 2u);
    // Damage arrives inside the OnDamageTaken call and is checked at once; the push is read two
    // frames later, when physics has stepped the body.
    Frames(2);
    EXPECT_LT(body->velocity().z, -0.1f);  // blown away from the box
}

TEST_F(ExplosiveTest, ABoxBlastReachesEveryColliderInItsRadiusHoweverMany) {
    auto* box = Charge<ExplosiveBox>("Box", {0, 1, 0});
    // 1,100 victims within 3 m of the box (its blast reaches 10 m; blasts once kept 1,024).
    std::vector<DummyTarget*> crowd;
    // 11 x 10 x 10 victims, 0.25 m apart and 0.1 m wide, so no two colliders touch and each is a
    // separate find for the blast.
    for (int i = 0; i < 11; ++i)
        for (int j = 0; j < 10; ++j)
            for (int k = 0; k < 10; ++k)
                crowd.push_back(Target<DummyTarget>(
                    "Victim",
                    {-1.25f + 0.25f * static_cast<float>(i), 0.25f * static_cast<float>(j),
                     1 + 0.25f * static_cast<float>(k)},
                    {0.1f, 0.1f, 0.1f}));
    Frame();
    box->OnDamageTaken(1, nullptr, DamageType::Basic, {});
    int reached = 0;
    // The comparison adds 1 only for exactly one hit, so a victim that was missed and a victim
    // that was hit twice both pull the total below 1,100.
    for (const DummyTarget* t : crowd)
        reached += t->taken.size() == 1;
    EXPECT_EQ(reached, 1100);
}

TEST_F(ExplosiveTest, ABoxSurvivesAHalfHitAndGoesOffOnTheSecond) {
    auto* box = Charge<ExplosiveBox>("Box", {0, 1, 0});
    // A box starts with health 1: the first hit leaves 0.5, the second brings it to 0 and sets it
    // off.
    box->OnDamageTaken(0.5f, nullptr, DamageType::Basic, {});
    EXPECT_TRUE(box->gameObject()->activeSelf());
    box->OnDamageTaken(0.5f, nullptr, DamageType::Basic, {});
    EXPECT_FALSE(box->gameObject()->activeSelf());
    // Back from its pool it is whole again.
    box->gameObject()->SetActive(true);
    EXPECT_FALSE(box->m_Detonated);
    EXPECT_FLOAT_EQ(box->m_CurrentHealth, 1);
}

// One health value for the second box, and whether the first box's blast is enough to set it off.
struct ChainCase {
    const char* name;
    float health;
    bool goesOff;
};

class BoxChain : public ExplosiveTest, public ::testing::WithParamInterface<ChainCase> {};

// Two boxes 5 m apart, radius 10, damage 10: the second takes 5.
TEST_P(BoxChain, ANeighbourTakesHalfAndGoesOffInTheSameCall) {
    auto* first = Charge<ExplosiveBox>("First", {0, 1, 0});
    auto* second = Charge<ExplosiveBox>("Second", {5, 1, 0});
    second->m_health = GetParam().health;
    // Charge has already activated the box with its default health. Switching it off and on makes
    // it take the new m_health as its current health; without this the case's value would have no
    // effect.
    second->gameObject()->SetActive(false);
    second->gameObject()->SetActive(true);
    // 12 m from the first box and 7 m from the second, so a hit here proves that the second really
    // blasted and did not just mark itself detonated.
    DummyTarget* beyond = Victim({12, 1, 0});  // only the second reaches it
    first->Detonate();
    EXPECT_EQ(second->m_Detonated, GetParam().goesOff);
    EXPECT_EQ(!beyond->taken.empty(), GetParam().goesOff);
    if (!GetParam().goesOff) {
        EXPECT_FLOAT_EQ(second->m_CurrentHealth, GetParam().health - 5);
    }
}

// The cases sit on both sides of the limit: 5 - 5 = 0 goes off, 6 - 5 = 1 survives. The last
// argument turns the case name into the test's suffix, so names must stay unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Cases, BoxChain,
                         ::testing::Values(ChainCase{"HealthFive", 5, true},
                                           ChainCase{"HealthSix", 6, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Boxes stand 4 m apart, so a blast deals 6 to the next box and 2 to the one after, both above
// their health of 1. No frame runs between the first hit and the checks, so the whole chain has to
// finish inside that one call.
TEST_F(ExplosiveTest, ALongChainGoesOffWithinOneFrameAndEveryBlastDamages) {
    std::vector<ExplosiveBox*> boxes;
    for (int i = 0; i < 30; ++i)
        boxes.push_back(Charge<ExplosiveBox>("Box" + std::to_string(i), {4.0f * i, 1, 0}));
    DummyTarget* witness = Victim({0, 1, 3});
    boxes.front()->OnDamageTaken(1, nullptr, DamageType::Basic, {});
    for (ExplosiveBox* b : boxes)
        EXPECT_TRUE(b->m_Detonated) << b->gameObject()->name;
    // The first box, then its neighbours as they went off: each in reach hit it once.
    EXPECT_EQ(witness->taken.size(), 3u);
}

TEST_F(ExplosiveTest, AConeHitsOnlyWhatLiesBelowItMoreTheFartherAndNeverOtherCones) {
    auto* cone = Charge<ExplosiveCone>("Cone", {0, 10, 0});
    DummyTarget* under = Victim({0, 5, 0});
    DummyTarget* deep = Victim({0, 1, 0});
    DummyTarget* beside = Victim({5, 10, 0});
    DummyTarget* wide = Victim({4, 6, 0});  // 45 degrees off straight down, inside 60
    // Straight below the first cone and well inside its reach, where any other target would be
    // hit. It must still be active after the blast, even though 0.1 damage is enough to set a cone
    // off.
    auto* other = Charge<ExplosiveCone>("Other", {0, 7, 0});
    GameObject* fx = Create("FxTpl");
    fx->SetActive(false);
    AddPool("ConeFx", fx, 4);
    cone->explosionpoolobject = PooledObject("ConeFx");
    // Gives the effect pool frames to fill before the cone needs an object from it.
    Frames(6);

    cone->OnDamageTaken(0.1f, nullptr, DamageType::Basic, {});
    EXPECT_FALSE(cone->gameObject()->activeSelf());
    ASSERT_EQ(under->taken.size(), 1u);
    // At these distances the damage equals the metres below the cone, 5 at 5 m and 9 at 9 m, the
    // reverse of the box's fall-off. The type is Basic, where a box deals Explosive.
    EXPECT_FLOAT_EQ(under->taken[0].amount, 5);
    EXPECT_EQ(under->taken[0].type, DamageType::Basic);
    ASSERT_EQ(deep->taken.size(), 1u);
    EXPECT_FLOAT_EQ(deep->taken[0].amount, 9);
    EXPECT_TRUE(beside->taken.empty());
    EXPECT_EQ(wide->taken.size(), 1u);
    EXPECT_TRUE(other->gameObject()->activeSelf());

    // Active again, it is a charge again.
    cone->gameObject()->SetActive(true);
    EXPECT_TRUE(cone->GetComponent<platform::Collider>()->enabled());
}

TEST_F(ExplosiveTest, AConeReachesEveryTargetBelowItHoweverMany) {
    auto* cone = Charge<ExplosiveCone>("Cone", {0, 10, 0});
    // 300 victims well inside the cone below it (cones once kept 256 colliders).
    std::vector<DummyTarget*> crowd;
    // 10 x 3 x 10 victims at heights 4 to 5. The widest angle is at a top corner, about 1.6 m
    // sideways for 5 m down, or some 18 degrees, so none is near the cone's edge.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 10; ++k)
                crowd.push_back(Victim({-1.125f + 0.25f * static_cast<float>(i),
                                        4 + 0.5f * static_cast<float>(j),
                                        -1.125f + 0.25f * static_cast<float>(k)}));
    Frame();
    cone->OnDamageTaken(0.1f, nullptr, DamageType::Basic, {});
    int reached = 0;
    for (const DummyTarget* t : crowd)
        reached += t->taken.size() == 1;
    EXPECT_EQ(reached, 300);
}

TEST_F(ExplosiveTest, TheDevelopmentActionSetsOffEveryActiveCone) {
    platform::xr::ScriptedInputSource script;
    platform::xr::XrInput::Get().SetSource(&script);
    auto* a = Charge<ExplosiveCone>("A", {0, 10, 0});
    auto* b = Charge<ExplosiveCone>("B", {20, 10, 0});
    // Below B and about 76 degrees off straight down from A, outside A's cone, so its single hit
    // can only come from B.
    DummyTarget* under = Victim({20, 5, 0});
    script.FireDebugAction(platform::xr::ScriptedInputSource::When::Frame(3),
                           ExplosiveCone::kExplodeAllAction);
    // Runs frames 0 to 2, so both cones must still stand; the action arrives in the next one,
    // frame 3.
    Frames(3);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    Frame();
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_EQ(under->taken.size(), 1u);
    // The script lives on this test's stack, so the input must let go of it before the test
    // returns. The checks above are EXPECTs, which do not return early, so this line is reached
    // even when one fails.
    platform::xr::XrInput::Get().SetSource(nullptr);
}

TEST_F(ExplosiveTest, AGrenadeGoesOffItsDelayAfterFirstTakenWhereverItIs) {
    GameObject* h = Create("Hand");
    auto* hand = h->AddComponent<platform::xr::Grabber>();
    Grenade* held = MakeGrenade({0, 1, 0});
    DummyTarget* victim = Victim({0, 1, 3.5f});
    // Taking the grenade lights a fuse of 3 s: it still burns after 2.9 s and has gone off by 3.05
    // s. The blast also has to empty the hand.
    hand->GrabInternal(*held->m_Grabbable);
    RunFor(2.9f);
    EXPECT_TRUE(held->fuseBurning());
    EXPECT_TRUE(held->gameObject()->activeSelf());
    RunFor(0.15f);
    EXPECT_FALSE(held->gameObject()->activeSelf());
    EXPECT_FALSE(hand->isHolding());
    ASSERT_EQ(victim->taken.size(), 1u);
    EXPECT_FLOAT_EQ(victim->taken[0].amount, 2.5f);  // 5 x (1 - 3.5 / 7)

    // Taken, thrown after 1 s: it goes off 2 s later, away from the hand.
    Grenade* thrown = MakeGrenade({0, 1, 0});
    hand->GrabInternal(*thrown->m_Grabbable);
    // 1 s in the hand plus 1.9 s in the air is still short of 3 s, and 0.15 s more passes it.
    // Letting go neither stops nor restarts the fuse.
    RunFor(1);
    hand->ForceRelease();
    auto* body = thrown->GetComponent<platform::Rigidbody>();
    EXPECT_FALSE(body->isKinematic());  // let go, it falls
    RunFor(1.9f);
    EXPECT_TRUE(thrown->gameObject()->activeSelf());
    RunFor(0.15f);
    EXPECT_FALSE(thrown->gameObject()->activeSelf());
    EXPECT_LT(thrown->transform()->position().y, 1);
}

TEST_F(ExplosiveTest, AShotGrenadeRidesTheProjectileAndExplodesWhenTheRideEnds) {
    Ground();
    // Never taken by a hand, so no fuse is burning and the blast can only come from the shot.
    Grenade* grenade = MakeGrenade({0, 1, 4});
    DummyTarget* victim = Victim({2, 1, 4});
    auto* arrow = Arrow({0, 1, 0}, {0, 0, 1});
    arrow->Fire(0.2f, 1, true, nullptr);  // 20 m/s
    ASSERT_TRUE(RunUntil([&] { return !grenade->gameObject()->activeSelf(); }, 1));
    // It went off in a blast, at the arrow, not silently; the arrow is stuck into nothing that
    // rides it.
    EXPECT_TRUE(grenade->m_Detonated);
    EXPECT_EQ(victim->taken.size(), 1u);
    // The arrow must not go on pointing at the grenade it carried once that grenade is gone.
    EXPECT_FALSE(arrow->m_sticky->m_objectStuckTo == grenade->transform());
}

TEST_F(ExplosiveTest, ARideThatEndsWithTheProjectileGoneStillEndsInABlast) {
    Grenade* grenade = MakeGrenade({0, 1, 4});
    DummyTarget* victim = Victim({2, 1, 4});
    auto* arrow = Arrow({0, 1, 3}, {0, 0, 1});
    arrow->Fire(0.01f, 1, true, nullptr);
    // Shot: it stops its fuse and rides; the arrow goes back to its pool under it at once.
    grenade->OnDamageTaken(1, arrow->transform(), DamageType::Basic, {});
    EXPECT_TRUE(grenade->riding());
    arrow->gameObject()->SetActive(false);
    Frame();
    EXPECT_FALSE(grenade->gameObject()->activeSelf());
    EXPECT_TRUE(grenade->m_Detonated);
    EXPECT_EQ(victim->taken.size(), 1u);

    // Damage from anything but a projectile is ignored.
    Grenade* other = MakeGrenade({10, 1, 4});
    // Neither the amount nor the Explosive type matters here: the source has no projectile, so the
    // grenade does not start a ride and, unlike a box, does not join a chain.
    other->OnDamageTaken(10, victim->transform(), DamageType::Explosive, {});
    EXPECT_FALSE(other->riding());
    Frames(2);
    EXPECT_TRUE(other->gameObject()->activeSelf());
}

TEST_F(ExplosiveTest, TwoObjectsNeverStickIntoEachOther) {
    GameObject* a = Create("A");
    GameObject* b = Create("B");
    auto* sa = a->AddComponent<Weapons::StickyObject>();
    auto* sb = b->AddComponent<Weapons::StickyObject>();
    // The first stick wins. Once A is stuck to B, B's request to stick to A is refused, which
    // keeps the two from following each other in a loop.
    sa->OnStick(b->transform());
    sb->OnStick(a->transform());
    EXPECT_TRUE(sa->IsStuck());
    EXPECT_FALSE(sb->IsStuck());
}

}  // namespace
}  // namespace gatehold::test
