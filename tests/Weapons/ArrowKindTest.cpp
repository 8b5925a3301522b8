// Special arrows: each kind's effect where it stops, on top of the direct hit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Weapons/AirdropArrow.h"
#include "Weapons/BouncingArrow.h"
#include "Weapons/CanonArrow.h"
#include "Weapons/ExplosiveAirdrop.h"
#include "Weapons/ExplosiveArrow.h"
#include "Weapons/ImpactArrow.h"
#include "Weapons/MultiArrow.h"
#include "Weapons/PhasicArrow.h"
#include "Weapons/ProjectileFixture.h"
#include "Weapons/RockArrow.h"
#include "Weapons/ShotGunArrow.h"
#include "Weapons/SlowArrow.h"
#include "Weapons/SniperArrow.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavWalkable.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneManager.h"
#include "scoring/ScoringManager.h"
#include "support/ContentFixture.h"

namespace gatehold::test {
namespace {

using platform::Vector3;
using namespace Weapons;
using platform::GameObject;

// Shared scene for the special arrows. Shots leave (0, 1, 0) along +z or slightly downwards, and
// ProjectileWorld builds the arrows and targets and runs the frames. A level shot meets the wall
// at about (0, 1, 9), and the distances in the tests are measured from that point.
class SpecialArrowTest : public ProjectileWorld {
  protected:
    // A wall facing the arrow with its front face at z = 9 and its node 1 m behind it.
    DummyTarget* Wall() { return Target<DummyTarget>("Wall", {0, 1, 10}, {2, 2, 2}); }
    // Small box at the height of the impact point and, by default, level with the wall's front
    // face, so its distance from the impact is simply |x|: x = 4 means 4 m, x = -2.5 means 2.5 m.
    template <class T>
    T* Side(const std::string& name, float x, float z = 9) {
        return Target<T>(name, {x, 1, z}, {0.2f, 0.2f, 0.2f});
    }
};

// Pins the falloff formula with three distances: 1 m (the wall's node), 4 m (exactly the radius)
// and 4.5 m (beyond it, even counting the box's half width of 0.1).
TEST_F(SpecialArrowTest, AnExplosiveArrowAddsABlastThatIgnoresTheDrawAndKeepsHalfAtTheEdge) {
    DummyTarget* wall = Wall();
    auto* edge = Side<DummyTarget>("Edge", 4);
    auto* outside = Side<DummyTarget>("Outside", 4.5f);
    auto* arrow =
        Arrow<ExplosiveArrow>({0, 1, 0}, {0, 0, 1}, [](ExplosiveArrow& a) { a.m_radius = 4; });
    // A draw below 1 tells the two damages apart: the direct hit scales with it, 0.6 x 10 = 6,
    // while the blast does not.
    arrow->Fire(0.6f, 1, true, nullptr);
    ASSERT_TRUE(RunUntilStopped(arrow));
    ASSERT_EQ(wall->taken.size(), 2u);
    EXPECT_FLOAT_EQ(wall->taken[0].amount, 6);  // direct hit: draw x damage
    // The wall's node lies 1 m behind the impact, so the blast gives 10 x (1 - 1/4) = 7.5. With
    // the draw included it would be 4.5.
    EXPECT_FLOAT_EQ(wall->taken[1].amount, 7.5f);
    EXPECT_EQ(wall->taken[1].type, DamageType::Explosive);
    // An area effect has no contact point of its own, so the target receives the zero vector in
    // its place.
    EXPECT_EQ(wall->taken[1].point, platform::math::Zero);
    ASSERT_EQ(edge->taken.size(), 1u);
    // A plain linear falloff would leave nothing at 4 of 4 m. The blast stops falling at half,
    // hence 10 x 0.5 = 5.
    EXPECT_FLOAT_EQ(edge->taken[0].amount, 5);
    EXPECT_TRUE(outside->taken.empty());
    EXPECT_TRUE(arrow->m_hitHitable);
}

TEST_F(SpecialArrowTest, ABlastReachesEveryTargetInItsRadiusHoweverMany) {
    Wall();
    // 200 targets behind the wall, all within the 4 m of the blast (searches once kept 128).
    std::vector<DummyTarget*> crowd;
    // Columns run from x = -2.375 to 2.375 and rows from y = 0 to 2.25. The farthest corner is
    // sqrt(2.375² + 1.25² + 2.5²), about 3.67 m from the impact, so the whole grid fits in the
    // radius. At z = 11.5 it stands behind the wall's back face at z = 11, which therefore does
    // not shield it.
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 10; ++j)
            crowd.push_back(Target<DummyTarget>(
                "T",
                {-2.375f + 0.25f * static_cast<float>(i), 0.25f * static_cast<float>(j), 11.5f},
                {0.1f, 0.1f, 0.1f}));
    auto* arrow =
        Arrow<ExplosiveArrow>({0, 1, 0}, {0, 0, 1}, [](ExplosiveArrow& a) { a.m_radius = 4; });
    arrow->Fire(0.6f, 1, true, nullptr);
    ASSERT_TRUE(RunUntilStopped(arrow));
    int reached = 0;
    // Counts targets hit exactly once. A target that is missed and one that is hit twice both
    // lower the total. The direct hit goes to the wall and does not enter into it.
    for (const DummyTarget* t : crowd)
        reached += t->taken.size() == 1;
    EXPECT_EQ(reached, 200);
}

// The arrow itself hits the ground, which on its own would cost combo (see explosive_alone in the
// table further down). A target caught by the blast turns the shot into a hit.
TEST_F(SpecialArrowTest, AnExplosiveBlastThatFindsATargetCostsNoCombo) {
    auto* scoring = Create("Scoring")->AddComponent<ScoringManager>();
    scoring->m_CurrentComboValue = 5;
    // A long cooldown keeps the passing of time from lowering the combo during the flight, so a
    // change in the value can be put down to the shot.
    scoring->m_ComboDecreaseCooldown = 1000;
    Ground();
    // A straight line from height 1 with slope -0.2 reaches y = 0 at z = 5. From there this target
    // is sqrt(1 + 0.25 + 0.25), about 1.2 m away, well inside the radius of 4 but clear of the
    // flight path.
    auto* near = Target<DummyTarget>("Near", {1, 0.5f, 5.5f}, {0.2f, 0.2f, 0.2f});
    auto* arrow = Arrow<ExplosiveArrow>({0, 1, 0}, platform::math::Normalize(Vector3(0, -0.2f, 1)),
                                        [](ExplosiveArrow& a) { a.m_radius = 4; });
    arrow->Fire(0.5f, 1, true, nullptr);
    ASSERT_TRUE(RunUntilStopped(arrow));
    EXPECT_EQ(near->taken.size(), 1u);
    EXPECT_NEAR(scoring->m_CurrentComboValue, 5, 0.01f);
}

// Targets at 1 m and 2.5 m get identical values, which shows that a slow has no falloff, unlike
// the blast. The one at 5 m lies beyond the radius of 3.
TEST_F(SpecialArrowTest, ASlowArrowSlowsEverySlowableInItsRadiusAlike) {
    Wall();
    auto* a = Side<DummySlowable>("A", 1);
    auto* b = Side<DummySlowable>("B", -2.5f);
    auto* far = Side<DummySlowable>("Far", 5);
    auto* arrow = Arrow<SlowArrow>({0, 1, 0}, {0, 0, 1}, [](SlowArrow& s) { s.m_radius = 3; });
    arrow->Fire(1, 1, true, nullptr);
    ASSERT_TRUE(RunUntilStopped(arrow));
    using P = std::pair<float, float>;
    // ElementsAre also fixes the count: one slow per target for one arrow.
    EXPECT_THAT(a->slows, ::testing::ElementsAre(P{15, 5}));
    EXPECT_THAT(b->slows, ::testing::ElementsAre(P{15, 5}));
    EXPECT_TRUE(far->slows.empty());
    EXPECT_TRUE(arrow->m_hitHitable);
}

// With the default settings the pulses come at 0, 1 and 2 s after the stop, three in all. The
// waits below land just before and just after these moments.
TEST_F(SpecialArrowTest, APhaseArrowPulsesAtOnceThenEveryDelayAndStopsWhenDeactivated) {
    Wall();
    auto* side = Side<DummyTarget>("Side", 2);
    auto* arrow = Arrow<PhasicArrow>({0, 1, 0}, {0, 0, 1}, [](PhasicArrow& p) {
        p.m_radius = 4;
        // Longer than the roughly 4 s watched below, so the pulses end by themselves and not
        // because the arrow has left the scene.
        p.m_DispawnDelay = 10;
    });
    arrow->Fire(1, 1, true, nullptr);
    ASSERT_TRUE(RunUntilStopped(arrow));
    ASSERT_EQ(side->taken.size(), 1u);
    EXPECT_FLOAT_EQ(side->taken[0].amount, 5);  // falloff 1 - 2/4
    // 0.95 s is just short of the second pulse, and the next 0.1 s crosses it. Together they pin
    // the interval to about 1 s without depending on the exact frame.
    RunFor(0.95f);
    EXPECT_EQ(side->taken.size(), 1u);
    RunFor(0.1f);
    EXPECT_EQ(side->taken.size(), 2u);
    RunFor(1);
    EXPECT_EQ(side->taken.size(), 3u);
    // Two more intervals without a fourth hit: the series is finished although the arrow is still
    // there.
    RunFor(2);
    EXPECT_EQ(side->taken.size(), 3u);

    // The count carries on from the first arrow's three pulses, which are over by now. The fourth
    // hit is therefore this arrow's immediate pulse.
    auto* second = Arrow<PhasicArrow>({0, 1, 0}, {0, 0, 1}, [](PhasicArrow& p) { p.m_radius = 4; });
    second->Fire(1, 1, true, nullptr);
    ASSERT_TRUE(RunUntilStopped(second));
    EXPECT_EQ(side->taken.size(), 4u);
    second->gameObject()->SetActive(false);
    // Long enough for the pulses due at 1 and 2 s, so an unchanged count shows that deactivating
    // the arrow cancelled them.
    RunFor(2.5f);
    EXPECT_EQ(side->taken.size(), 4u);
}

// One strength and what the target beside the wall should get from it. sideDamage is read only
// when sideHits is not 0, so the plain case leaves it at 0.
struct ImpactCase {
    const char* name;
    float strength;
    size_t sideHits;
    float sideDamage;
};

class ImpactArrowTest : public SpecialArrowTest,
                        public ::testing::WithParamInterface<ImpactCase> {};

// The wave's reach grows with the strength above 1. The expected values fit a radius of 3 at
// strength 1.5 and 6 at strength 2, and no wave at 1.
TEST_P(ImpactArrowTest, OnlyAStrongerThanOneShotSendsADelayedShockWave) {
    const ImpactCase& c = GetParam();
    Wall();
    auto* side = Side<DummyTarget>("Side", 1.5f);  // half way to a radius of 3
    auto* arrow = Arrow<ImpactArrow>({0, 1, 0}, {0, 0, 1}, [](ImpactArrow&) {});
    // Half a draw, yet the expected wave damage has no 0.5 for it: the wave scales with the
    // strength and the distance alone.
    arrow->Fire(0.5f, c.strength, true, nullptr);
    ASSERT_TRUE(RunUntilStopped(arrow));
    EXPECT_TRUE(side->taken.empty());  // the wave needs (1 - falloff) x 0.2 s to get there
    // The longest delay the wave can have, at the very edge of its radius. This target is reached
    // sooner: (1 - 0.5) x 0.2 = 0.1 s at strength 1.5 and (1 - 0.75) x 0.2 = 0.05 s at strength 2.
    RunFor(0.2f);
    // An ASSERT, because the checks below index taken[0], which must exist.
    ASSERT_EQ(side->taken.size(), c.sideHits);
    if (c.sideHits) {
        EXPECT_NEAR(side->taken[0].amount, c.sideDamage, 1e-4f);
        EXPECT_EQ(side->taken[0].type, DamageType::Explosive);
    }
}

// Damage is strength x 10 x falloff. At 1.5 m the falloff is 1 - 1.5/3 = 0.5 for "power", giving
// 7.5, and 1 - 1.5/6 = 0.75 for "double", giving 15.
INSTANTIATE_TEST_SUITE_P(Table, ImpactArrowTest,
                         ::testing::Values(ImpactCase{"plain", 1, 0, 0},
                                           ImpactCase{"power", 1.5f, 1, 1.5f * 10 * 0.5f},
                                           ImpactCase{"double", 2, 1, 2 * 10 * 0.75f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Needs a navigation mesh, since the push is read from the agent's velocity and not from the
// target's node.
TEST_F(SpecialArrowTest, AnImpactArrowKnocksTheHitEnemysAgentBackAlongItsFlatForward) {
    platform::GameObject* floor = Create("Floor");
    auto* walk = floor->AddComponent<platform::NavWalkable>();
    // A slab 1 m thick centred at y = -0.5, so that its top is at y = 0, where the enemy's node
    // stands. The size has to be set before Rebuild for the mesh to cover the enemy.
    walk->size = {40, 1, 40};
    walk->center = {0, -0.5f, 0};
    ASSERT_TRUE(platform::NavigationWorld::Current().Rebuild());
    // The box is 4 m high around a node at y = 0 and so reaches up to y = 2. The shot, which
    // arrives at a height of about 1, hits it while the agent stays on the mesh.
    auto* enemy = Target<DummyTarget>("Enemy", {0, 0, 10}, {1, 4, 1});
    auto* agent = enemy->gameObject()->AddComponent<platform::NavMeshAgent>();
    Frame();
    // Shot slightly downwards: the knock-back keeps only the horizontal part.
    auto* arrow = Arrow<ImpactArrow>({0, 1.5f, 0}, platform::math::Normalize(Vector3(0, -0.05f, 1)),
                                     [](ImpactArrow&) {});
    arrow->Fire(0.5f, 1, true, nullptr);
    ASSERT_TRUE(RunUntilStopped(arrow));
    const Vector3 v = agent->velocity();
    // The limit of 15 also rules out a push scaled by the draw, which would be 20 x 0.5 = 10.
    EXPECT_GT(v.z, 15);  // 20 x strength 1, less what one frame of steering took back
    EXPECT_NEAR(v.x, 0, 0.5f);
}

// Follows the arrow in time: it jumps above the hit point, climbs for nearly 3 s without harming
// anyone, then strikes up to five enemies at once.
TEST_F(SpecialArrowTest, ASniperArrowRisesAndStrikesTheFirstFiveEnemiesAfterItsDelay) {
    Wall();
    std::vector<DummyEnemy*> enemies;
    // Enemies stand at x = 3 to 10, so the order of creation is also the order of distance from
    // the impact, and the first five are those at 3 to 7 m.
    for (int i = 0; i < 8; ++i)
        enemies.push_back(Side<DummyEnemy>("Enemy" + std::to_string(i), 3.0f + i));
    auto* arrow = Arrow<SniperArrow>({0, 1, 0}, {0, 0, 1}, [](SniperArrow& s) {
        // A stuck arrow would stay with the wall. Its climb can be measured only when it is free.
        s.m_IsSticky = false;
        s.m_SniperMask = platform::LayerMask(1 << 9);
        s.m_DispawnDelay = 10;
    });
    arrow->Fire(1, 1, true, nullptr);
    ASSERT_TRUE(RunUntilStopped(arrow));
    EXPECT_TRUE(arrow->m_hitHitable);
    const float y = arrow->transform()->position().y;
    EXPECT_NEAR(y, 6, 0.2f);  // hit point + 5, one frame into the rise
    // Stops just before the strike. The further 0.15 s below takes it past, so the delay is held
    // between 2.8 and 2.95 s after the stop.
    RunFor(2.8f);
    for (auto* e : enemies)
        EXPECT_TRUE(e->taken.empty());
    EXPECT_GT(arrow->transform()->position().y, 9);
    RunFor(0.15f);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        if (i < 5) {
            ASSERT_EQ(enemies[static_cast<size_t>(i)]->taken.size(), 1u);
            // Full damage at 3 m and at 7 m alike: the strike has no falloff.
            EXPECT_FLOAT_EQ(enemies[static_cast<size_t>(i)]->taken[0].amount, 10);
            EXPECT_EQ(enemies[static_cast<size_t>(i)]->taken[0].type, DamageType::Laser);
            EXPECT_TRUE(enemies[static_cast<size_t>(i)]->_LastHitByPlayer);
        } else {
            EXPECT_TRUE(enemies[static_cast<size_t>(i)]->taken.empty());
        }
    }
}

// The children leave at the moment the arrow stops: their number and state are checked without
// running another frame.
TEST_F(SpecialArrowTest, AMultiArrowLaunchesItsGroupsChildrenInListOrder) {
    // Four per pool covers the three and two children asked for below. The pools exist before the
    // shot because the groups name them by key.
    ObjectPool* a = Pool("ChildA", 4);
    ObjectPool* b = Pool("ChildB", 4);
    Wall();
    auto* arrow = Arrow<MultiArrow>({0, 1, 0}, {0, 0, 1}, [](MultiArrow& m) {
        m.m_IsSticky = false;  // so its own rise as the aim point stays visible
        m.m_ArrowsToSpawn = {ArrowsToSpawn{PooledObject("ChildA"), 3, 0.5f, 0.5f, 1.5f},
                             ArrowsToSpawn{PooledObject("ChildB"), 2, 0.5f, 0.5f, 1.5f}};
    });
    // The sum over the groups, 3 + 2, is ready before the shot. Settings it depends on therefore
    // belong in the callback given to Arrow, not in code after it.
    EXPECT_EQ(arrow->m_MaxArrowSpawn, 5);
    arrow->Fire(1, 1, true, nullptr);
    ASSERT_TRUE(RunUntilStopped(arrow));
    EXPECT_EQ(arrow->m_ArrowSpawned, 5);
    const auto fromA = Out(a);
    const auto fromB = Out(b);
    EXPECT_EQ(fromA.size(), 3u);
    EXPECT_EQ(fromB.size(), 2u);
    for (const Projectile* c : fromA) {
        EXPECT_FALSE(c->m_isStopped);
        // The parent was a player's shot but its children are not, so they do not count as shots
        // of the player.
        EXPECT_FALSE(c->m_FiredByPlayer);
        // The draw comes from the group's entry, not from the parent, which was fired at 1.
        EXPECT_FLOAT_EQ(c->m_PulledValue, 0.5f);
        // A y above 0.5 in a unit vector means more than 30 degrees above the horizontal.
        EXPECT_GT(c->transform()->forward().y, 0.5f);  // lobbed upwards
    }
    // The arrow itself rose about 10 m per child.
    EXPECT_NEAR(arrow->transform()->position().y, 1 + 50, 1);
}

// Unlike the multi-arrow, this one releases its children inside Fire: no frame runs between the
// shot and the checks.
TEST_F(SpecialArrowTest, AShotgunArrowFiresItsPelletsWhenFiredWithItsTrailColour) {
    ObjectPool* pellets = Pool("Pellet", 4);
    auto* arrow = Arrow<ShotGunArrow>({0, 1, 0}, {0, 0, 1}, [](ShotGunArrow& s) {
        s.m_ArrowsToSpawn = {ArrowsToSpawn{PooledObject("Pellet"), 3, 0.5f, 0.5f, 2}};
    });
    // Set before Fire, since the pellets take the colour over as they are launched. The arrow's
    // end colour becomes their start colour.
    arrow->trail()->endColor = platform::Color::Red();
    arrow->Fire(1, 1.5f, true, nullptr);
    const auto out = Out(pellets);
    ASSERT_EQ(out.size(), 3u);
    for (const Projectile* p : out) {
        EXPECT_FALSE(p->m_isStopped);
        EXPECT_FALSE(p->m_FiredByPlayer);
        // The strength given to Fire is handed on to each pellet.
        EXPECT_FLOAT_EQ(p->m_ArcRatio, 1.5f);
        EXPECT_EQ(p->trail()->startColor, platform::Color::Red());
        // A z above 0.9 keeps each pellet within about 26 degrees of the aim.
        EXPECT_GT(p->transform()->forward().z, 0.9f);  // within the spread around the aim
    }
    // The arrow itself and its three pellets each count as a shot.
    EXPECT_EQ(GameplayStatistics::GetIntValue("ArrowsShot"), 4);
}

// Two arrows: one with bounces left, which flies on after its hit, and one whose first hit is its
// last, which stops and is put away.
TEST_F(SpecialArrowTest, ABouncingArrowLobsOnAfterAHitAndLeavesAfterItsLastOne) {
    DummyTarget* wall = Wall();
    auto* arrow = Arrow<BouncingArrow>({0, 1, 0}, {0, 0, 1}, [](BouncingArrow& b) {
        b.m_IsSticky = true;
        b.m_radius = 4;
    });
    arrow->Fire(1, 1, true, nullptr);
    // Waits for the bounce and not for a stop, because the arrow is in flight again as soon as it
    // has bounced.
    ASSERT_TRUE(RunUntil([&] { return arrow->bounce == 1; }, 1));
    // The direct hit, the blast (no strength factor, less with distance), then the lob, unstuck.
    ASSERT_EQ(wall->taken.size(), 2u);
    EXPECT_GT(wall->taken[1].amount, 0);
    EXPECT_LE(wall->taken[1].amount, 10);
    // This blast is Basic, where the explosive arrow's is Explosive.
    EXPECT_EQ(wall->taken[1].type, DamageType::Basic);
    EXPECT_FALSE(arrow->m_isStopped);
    // Being sticky, the arrow has to be released before the lob, or it would stay tied to the
    // wall. Both sides of the link are checked: the arrow's own component and the shared list of
    // stuck objects.
    EXPECT_FALSE(arrow->m_sticky->IsStuck());
    EXPECT_TRUE(sticky->m_stickies.empty());

    // One hit allowed: the first is the last, and the arrow still goes back to its pool.
    auto* last = Arrow<BouncingArrow>({0, 1, 0}, {0, 0, 1}, [](BouncingArrow& b) {
        b.m_BounceMax = 1;
        b.m_radius = 4;
    });
    last->Fire(1, 1, true, nullptr);
    ASSERT_TRUE(RunUntilStopped(last));
    // The counter tells how often the arrow flew on, so a hit that ends the flight leaves it at 0.
    EXPECT_EQ(last->bounce, 0);
    // The two waits bracket the moment it is put away, between 4.9 and 5.1 s after the stop.
    RunFor(4.9f);
    EXPECT_TRUE(last->gameObject()->activeSelf());
    RunFor(0.2f);
    EXPECT_FALSE(last->gameObject()->activeSelf());
}

// The same target serves both shells. Its single hit must come from the second, as the first is
// checked to have done nothing.
TEST_F(SpecialArrowTest, ACannonShellBlastsOnlyOnceItsRangeIsSet) {
    Wall();
    auto* side = Side<DummyTarget>("Side", 2);
    auto* shell = Arrow<CanonArrow>({0, 1, 0}, {0, 0, 1}, [](CanonArrow&) {});
    shell->Fire(1, 1, true, nullptr);
    ASSERT_TRUE(RunUntilStopped(shell));
    EXPECT_TRUE(side->taken.empty());

    auto* ranged =
        Arrow<CanonArrow>({0, 1, 0}, {0, 0, 1}, [](CanonArrow& c) { c.SetParams(20, 3); });
    ranged->Fire(1, 1, true, nullptr);
    ASSERT_TRUE(RunUntilStopped(ranged));
    ASSERT_EQ(side->taken.size(), 1u);
    // The target is 2 m from the impact with a range of 3, yet takes the full 20: a shell's blast
    // does not weaken with distance.
    EXPECT_FLOAT_EQ(side->taken[0].amount, 20);
    EXPECT_EQ(side->taken[0].type, DamageType::Explosive);
}

// The first shot ends on the ground and shows the rock. The second ends on a target and leaves it
// hidden.
TEST_F(SpecialArrowTest, ARockArrowLiesDownAsARockOnlyOnStaticGround) {
    Ground();
    // Gives each arrow its own model as a child. A new object starts active, so the inactive rock
    // seen right after creation was hidden by the arrow's own setup.
    auto rock = [&](RockArrow& r) {
        platform::GameObject* model = platform::GameObject::Create("Rock", r.transform());
        r.m_Rock = model;
    };
    auto* onGround =
        Arrow<RockArrow>({0, 1, 0}, platform::math::Normalize(Vector3(0, -0.2f, 1)), rock);
    EXPECT_FALSE(onGround->m_Rock->activeSelf());
    onGround->Fire(0.5f, 1, true, nullptr);
    ASSERT_TRUE(RunUntilStopped(onGround));
    EXPECT_TRUE(onGround->m_Rock->activeSelf());
    // Without the turn, an arrow descending at this slope would still have an up vector close to
    // vertical, with a y of about 0.98.
    EXPECT_NEAR(onGround->transform()->up().y, 0, 1e-4f);  // Euler x 90: lying flat

    Wall();
    auto* onWall = Arrow<RockArrow>({0, 1, 0}, {0, 0, 1}, rock);
    onWall->Fire(0.5f, 1, true, nullptr);
    ASSERT_TRUE(RunUntilStopped(onWall));
    EXPECT_FALSE(onWall->m_Rock->activeSelf());
}

// Goes through the whole chain: the arrow stops, the pool hands out the crate, it falls under its
// chute, lands, and explodes when something damages it.
TEST_F(SpecialArrowTest, AnAirdropCrateFallsAndExplodesDownwardsOnceWhenDamaged) {
    // The crate pool.
    platform::GameObject* t = Create("CrateTpl");
    t->SetActive(false);
    t->AddComponent<platform::BoxCollider>()->SetSize({1, 1, 1});
    t->layer = 9;
    platform::GameObject* chute = platform::GameObject::Create("Chute", t->transform());
    auto* crateTpl = t->AddComponent<ExplosiveAirdrop>();
    crateTpl->m_Chute = chute->AddComponent<platform::MeshRenderer>();
    // From 20 m up in 1 s, so the first check, right after the stop, still finds the crate above
    // 15 m, and 1.1 s later it is on the ground.
    crateTpl->m_SpawnHeight = 20;
    crateTpl->m_DropTime = 1;
    crateTpl->m_DamageRadius = 10;
    crateTpl->m_MaxDamage = 100;
    crateTpl->m_Mask = platform::LayerMask(1 << 9);
    crateTpl->m_conePrecision = 0.5f;
    // A pool of one, so pool[0] below is the crate the arrow brings down, as distinct from the
    // inactive template.
    ObjectPool* pool = AddPool("Crate", t, 1);
    Frames(3);

    Ground();
    auto* arrow =
        Arrow<AirdropArrow>({0, 1, 0}, platform::math::Normalize(Vector3(0, -0.2f, 1)),
                            [](AirdropArrow& a) { a.m_AirdropCrate = PooledObject("Crate"); });
    arrow->Fire(0.5f, 1, true, nullptr);
    ASSERT_TRUE(RunUntilStopped(arrow));
    ASSERT_TRUE(pool->pool[0]->activeSelf());
    auto* crate = pool->pool[0]->GetComponent<ExplosiveAirdrop>();
    EXPECT_GT(crate->transform()->position().y, 15);
    EXPECT_TRUE(crate->m_Chute->enabled());
    RunFor(1.1f);
    const Vector3 at = crate->transform()->position();
    // Half the height of the 1 m box: the crate rests on ground at y = 0.
    EXPECT_NEAR(at.y, 0.5f, 0.05f);
    EXPECT_FALSE(crate->m_Chute->enabled());

    // Below within the cone, 5 m away: half damage; beside it (outside the cone): nothing.
    auto* below = Target<DummyTarget>("Below", at + Vector3(0, -5, 0), {0.2f, 0.2f, 0.2f});
    // Nearer than the other target, so distance alone would give it 100 x (1 - 3/10) = 70. Getting
    // nothing shows that the direction decides.
    auto* beside = Target<DummyTarget>("Beside", at + Vector3(3, 0, 0), {0.2f, 0.2f, 0.2f});
    // One point of damage without an attacker is enough to set the crate off.
    crate->OnDamageTaken(1, nullptr, DamageType::Basic, platform::math::Zero);
    ASSERT_EQ(below->taken.size(), 1u);
    EXPECT_NEAR(below->taken[0].amount, 50, 1e-3f);
    EXPECT_TRUE(beside->taken.empty());
    EXPECT_FALSE(crate->gameObject()->activeSelf());
    // The crate is already put away. A second call must not explode again, so the count stays at
    // 1.
    crate->OnDamageTaken(1, nullptr, DamageType::Basic, platform::math::Zero);
    EXPECT_EQ(below->taken.size(), 1u);
}

}  // namespace
}  // namespace gatehold::test

namespace gatehold::test {
namespace {

enum class Kind { Explosive, Slow, Phase, Impact, Sniper, Canon, Bouncing };

// One shot into the ground. The combo starts at 5, so comboAfter is 5 when the kind's effect saves
// it and 4.5 when the miss costs 0.5.
struct ComboKindCase {
    const char* name;
    Kind kind;
    bool nearTarget;
    float comboAfter;
};

class SpecialArrowComboTest : public SpecialArrowTest,
                              public ::testing::WithParamInterface<ComboKindCase> {
  protected:
    // Builds each kind so that its effect can reach the nearby target. An impact arrow has no
    // radius to set, as its reach comes from the strength given to Fire, and a cannon shell has no
    // blast until SetParams is called.
    Projectile* Make(Kind k, const Vector3& at, const Vector3& dir) {
        switch (k) {
            case Kind::Explosive:
                return Arrow<ExplosiveArrow>(at, dir, [](ExplosiveArrow& a) { a.m_radius = 4; });
            case Kind::Slow:
                return Arrow<SlowArrow>(at, dir, [](SlowArrow& a) { a.m_radius = 4; });
            case Kind::Phase:
                return Arrow<PhasicArrow>(at, dir, [](PhasicArrow& a) { a.m_radius = 4; });
            case Kind::Impact:
                return Arrow<ImpactArrow>(at, dir, [](ImpactArrow&) {});
            case Kind::Sniper:
                return Arrow<SniperArrow>(at, dir, [](SniperArrow& a) { a.m_IsSticky = false; });
            case Kind::Canon:
                return Arrow<CanonArrow>(at, dir, [](CanonArrow& a) { a.SetParams(10, 4); });
            case Kind::Bouncing:
                return Arrow<BouncingArrow>(at, dir, [](BouncingArrow& a) { a.m_radius = 4; });
        }
        // Reached only by a value outside the enum, since each of its seven kinds returns above.
        return nullptr;
    }
};

// A player's shot into the ground next to a target (or alone): which kinds count the effect as
// a hit for the combo.
TEST_P(SpecialArrowComboTest, TheComboCostOfAMissDependsOnTheKind) {
    const ComboKindCase& c = GetParam();
    auto* scoring = Create("Scoring")->AddComponent<ScoringManager>();
    scoring->m_CurrentComboValue = 5;
    scoring->m_ComboDecreaseCooldown = 1000;
    Ground();
    // One object carries both a damageable and a slowable component, so the same scene suits kinds
    // that hurt and kinds that slow. It is about 1.6 m from where a straight shot lands, at z = 5.
    if (c.nearTarget) {
        GameObject* near = Create("Near");
        near->layer = 9;
        near->transform()->SetPosition({1.5f, 0.5f, 5});
        near->AddComponent<platform::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
        near->AddComponent<DummyTarget>();
        near->AddComponent<DummySlowable>();
    }
    Projectile* arrow = Make(c.kind, {0, 1, 0}, platform::math::Normalize(Vector3(0, -0.2f, 1)));
    // An impact arrow sends no wave at strength 1. At 1.5 its radius is 3, which covers the nearby
    // target.
    arrow->Fire(0.5f, c.kind == Kind::Impact ? 1.5f : 1.0f, true, nullptr);
    // Until the first hit (a bouncing arrow flies on at once, lobbed as a non-player shot).
    auto* bouncing = dynamic_cast<BouncingArrow*>(arrow);
    ASSERT_TRUE(
        RunUntil([&] { return arrow->m_isStopped || (bouncing && bouncing->bounce > 0); }, 2));
    EXPECT_NEAR(scoring->m_CurrentComboValue, c.comboAfter, 0.01f);
}

// Explosive and slow arrows keep the combo when they find a target. Phase, impact, cannon and
// bouncing arrows pay for the miss even with one in reach, and a sniper arrow does not pay even
// when alone.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SpecialArrowComboTest,
    ::testing::Values(ComboKindCase{"explosive_near", Kind::Explosive, true, 5},
                      ComboKindCase{"explosive_alone", Kind::Explosive, false, 4.5f},
                      ComboKindCase{"slow_near", Kind::Slow, true, 5},
                      ComboKindCase{"slow_alone", Kind::Slow, false, 4.5f},
                      ComboKindCase{"phase_near", Kind::Phase, true, 4.5f},
                      ComboKindCase{"impact_power_near", Kind::Impact, true, 4.5f},
                      ComboKindCase{"sniper_alone", Kind::Sniper, false, 5},
                      ComboKindCase{"canon_near", Kind::Canon, true, 4.5f},
                      ComboKindCase{"bouncing_near", Kind::Bouncing, true, 4.5f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gatehold::test

namespace gatehold::test {
namespace {

// A type's rules hold for the types that extend it: a special arrow is a projectile and an
// upgradable bow a bow.
class DerivedValidatorTest : public WorldTest {};

// Neither component type here is the base the rules were written for, yet the messages are the
// base's: the missing tip for a projectile, the missing plain arrow for a bow.
TEST_F(DerivedValidatorTest, ABasesRulesHoldForItsDerivedTypes) {
    ContentFixture files;
    // The empty list gives two errors: the table reports that it has no entry 3, and the bow
    // reports that the table it refers to lacks the plain arrow there.
    files.Write("records/table.json", R"({"type": "SpecialWeaponProjectiles",
                                          "m_ProjectilesInfo": []})");
    files.Scene("S", R"({"objects": [
        {"name": "Arrow", "components": [{"type": "ExplosiveArrow"}]},
        {"name": "Bow", "components": [{"type": "Bow_Upgradable",
                                        "m_Projectiles": "records/table.json"}]}]})");
    platform::SceneManager::Get().UseContent(files.content());
    auto op = platform::SceneManager::Get().LoadSceneAsync("S");
    Frame();
    ASSERT_TRUE(op->isDone());
    // Faults the game survives: the scene loads and each is logged as an error.
    EXPECT_TRUE(op->succeeded());
    std::vector<std::string> lines;
    for (const auto& e : log().entries)
        if (e.level == platform::LogLevel::Error) lines.push_back(e.text);
    // Fixes the number and the order as well: objects in scene order, with the table's own error
    // ahead of the error of the bow that refers to it.
    EXPECT_THAT(lines, ::testing::ElementsAre(
                           "scenes/S.json: /objects/0/components/0: a projectile needs \"m_tip\", "
                           "the node its hit tests follow",
                           "records/table.json: /m_ProjectilesInfo: no entry 3 (the plain arrow)",
                           "scenes/S.json: /objects/1/components/0/m_Projectiles: entry 3 of the "
                           "projectile table must be the plain arrow (m_MaxAmount 0)"));
}

}  // namespace
}  // namespace gatehold::test
