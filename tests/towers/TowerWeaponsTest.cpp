// Each tower kind on real enemy templates: how it picks targets, turns and shoots, what its shot
// does, the target finder's answers, ranges on the ground plane, and the rule that a tower's
// kill pays the player nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/nav/NavMeshAgent.h"
#include "platform/object/Transform.h"
#include "platform/render/Graphics.h"
#include "platform/render/LineRenderer.h"
#include "support/Expect.h"
#include "towers/TowerCanon.h"
#include "towers/TowerHandler.h"
#include "towers/TowerPhasique.h"
#include "towers/TowerSimpleBase.h"
#include "towers/TowerSlow.h"
#include "towers/TowerSniper.h"
#include "towers/TowerTargetFinder.h"
#include "towers/TowerWorld.h"

namespace gatehold::test {
namespace {

using namespace platform;
using Enemies::EnemyDefault;

// Towers are tested here either built on a point, loaded from their templates, or assembled in
// code when only the range and the finder matter.
class TowerWeaponsTest : public TowerWorld {
  protected:
    // The request list is static and outlives a test's world, so requests left by an earlier test
    // have to be dropped before new towers ask.
    void SetUp() override {
        TowerTargetFinder::m_TowersRequestingTargets.clear();
        WarmAll();
    }
    // The plain turret, built and landed on a build point.
    TowerSimpleBase* Turret(const Vector3& at) {
        // Returns right after the purchase, without running the landing, so callers must run
        // frames until the turret acts. The cast gives null if the point built another kind.
        TowerHandler* point = BuildPoint(at);
        Frame();
        SetMoney(static_cast<float>(point->m_FirstTowerBuyPrice));
        point->BuildTower();
        return dynamic_cast<TowerSimpleBase*>(point->m_CurrentTower.Get());
    }
    // A tower of code-made levels at `at`, for the finder and the range rule.
    TowerDefault* Bare(const Vector3& at, float range) {
        // A single level with only its range filled in; the other values keep their defaults.
        auto data = std::make_shared<TowerUpgradeData>();
        TowerUpgrade level;
        level.effectRange = range;
        data->m_TowerUpgrades.push_back(level);
        GameObject* go = Create("Bare");
        go->transform()->SetPosition(at);
        auto* t = go->AddComponent<TowerDefault>();
        t->m_TowerData = RecordRef<TowerUpgradeData>(data, "");
        return t;
    }
    // Dereferences the level directly, so it is only for towers whose data has one.
    static const TowerUpgrade& L(const TowerDefault& t) { return *t.Level(); }
};

// The first two probes lie exactly 5 away on the ground, the second because 3 and 4 make 5, and
// count as inside despite heights of 40 and -7. The third is 0.01 too far.
TEST_F(TowerWeaponsTest, RangeIsOnTheGroundPlaneWithItsBorderIn) {
    TowerDefault* t = Bare({0, 0, 0}, 5);
    GameObject* probe = Create("Probe");
    struct Case {
        Vector3 at;
        bool in;
    };
    for (const Case c :
         {Case{{5, 40, 0}, true}, Case{{3, -7, 4}, true}, Case{{5.01f, 0, 0}, false}}) {
        probe->transform()->SetPosition(c.at);
        EXPECT_EQ(t->IsTargetInRange(*probe->transform()), c.in) << c.at.x << ", " << c.at.z;
    }
    // Measured from the range pivot when it has one.
    GameObject* pivot = Create("Pivot");
    pivot->transform()->SetPosition({10, 0, 0});
    t->m_RangePivot = pivot->transform();
    probe->transform()->SetPosition({12, 0, 0});
    // The probe is 2 from the pivot but 12 from the tower, so a range of 5 only reaches it when
    // measured from the pivot.
    EXPECT_TRUE(t->IsTargetInRange(*probe->transform()));
}

// The enemy spawned first lies 8.9 m from a and 8.2 m from b, the second only 3.2 m from either.
// Both towers must still get the first, so neither distance nor an enemy already being taken
// changes the choice.
TEST_F(TowerWeaponsTest, TheFinderAnswersEveryRequestWithTheFirstEnemyInRange) {
    TowerDefault* a = Bare({10, 0, 0}, 10);
    TowerDefault* b = Bare({10, 0, 6}, 10);
    TowerDefault* c = Bare({-30, 0, 0}, 5);
    EnemyDefault* first = EnemyAt({2, 0, 4}, 50);   // 8.9 m from a
    EnemyDefault* second = EnemyAt({9, 0, 3}, 50);  // nearer to both
    for (TowerDefault* t : {a, b, c, a})
        t->FindNewTarget();
    // Four requests leave three entries, because the second one from a is not added again.
    EXPECT_EQ(TowerTargetFinder::m_TowersRequestingTargets.size(), 3u);
    // A stale target is planted on the tower that has no enemy in reach, so the null seen after
    // the frame proves that the finder wrote its answer.
    c->m_CurrentTarget = second;  // an empty answer clears it
    Frame();
    EXPECT_EQ(a->m_CurrentTarget.Get(), first);
    EXPECT_EQ(b->m_CurrentTarget.Get(), first);  // two towers may get the same enemy
    EXPECT_EQ(c->m_CurrentTarget.Get(), nullptr);
    EXPECT_TRUE(TowerTargetFinder::m_TowersRequestingTargets.empty());
}

// The predicate doubles as a recorder: it runs after each frame, notes when the shot is first
// heard and when health is first lost, and uses -1 for not yet.
TEST_F(TowerWeaponsTest, ThePlainTurretTurnsAwayShootsAndHitsAfterItsDelay) {
    TowerSimpleBase* t = Turret({4, 0.5f, 6});
    EnemyDefault* e = EnemyAt({0, 0, 6}, 1000);
    const float damage = L(*t).effectDamage;
    float hitAt = -1, shotAt = -1;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (shotAt < 0 && Plays("TowerShot") > 0) {
                shotAt = engine().time().time;
                // It shoots with its back to the target.
                const Vector3 away =
                    math::Normalize(t->m_CanonPivot->position() - AimNode(*e).position());
                // A dot product above 0.9 means that the pivot faces within about 26 degrees of
                // straight away from the enemy.
                EXPECT_GT(math::Dot(t->m_CanonPivot->forward(), away), 0.9f);
            }
            if (e->health < 1000) hitAt = engine().time().time;
            return hitAt >= 0;
        },
        10));
    EXPECT_FLOAT_EQ(e->health, 1000 - damage);
    // The tolerance is a little over two frames of 1/72 s, since both moments are only seen at the
    // end of a frame.
    EXPECT_NEAR(hitAt - shotAt, t->m_SoundDelay, 0.03f);
    EXPECT_FALSE(e->_LastHitByPlayer);
}

// The enemy has a health of 1 and was hit by the player before the tower fires. The last hit
// decides: the tower's kill must bring neither score nor money.
TEST_F(TowerWeaponsTest, ATowerKillAfterAPlayersHitPaysNothing) {
    TowerSimpleBase* t = Turret({4, 0.5f, 6});
    EnemyDefault* e = EnemyAt({0, 0, 6}, 1);
    e->GetHitByPlayer();  // an arrow got there first
    ASSERT_TRUE(RunUntil([&] { return e->_isToDie; }, 10));
    EXPECT_EQ(rewards.score, 0);
    EXPECT_EQ(rewards.money, 0);
    EXPECT_EQ(Stat("SnickerKilled"), 1);  // the kill still counts
    (void)t;
}

// The weak enemy is 6.3 m away and the strong one 4 m, so the sniper is shown to choose neither
// the nearest nor the healthiest, but the first one spawned.
TEST_F(TowerWeaponsTest, TheSniperTakesTheFirstEnemyInRangeAndMarksIt) {
    auto* t = Tower<TowerSniper>("prefabs/towers/tower_sniper.json", {6, 0, 6});
    EnemyDefault* weak = EnemyAt({0, 0, 8}, 5);
    EnemyDefault* strong = EnemyAt({2, 0, 6}, 500, "Enemy_CH_Brawler01");
    Frame();
    EXPECT_EQ(t->m_CurrentTarget.Get(), weak);
    const auto& draws = Graphics::MeshDrawsThisFrame();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].mesh, t->m_IndicatorMesh);
    ExpectNear(draws[0].position, AimNode(*weak).position() + Vector3(0, 1, 0), 1e-3f);
    ASSERT_TRUE(RunUntil([&] { return weak->_isToDie; }, 10));
    // The shots that killed the first target must not have touched the other.
    EXPECT_FLOAT_EQ(strong->health, 500);
}

// The effect power acts as the blast radius: one neighbour stands at 0.8 of it and one at 1.5, so
// a power of 2 would put them 1.6 and 3 from the target. Those hit must lose the damage exactly
// once, the target included.
TEST_F(TowerWeaponsTest, TheCanonFiresOnlyOnceAimedAndHitsEveryoneInTheBlastOnce) {
    auto* t = Tower<TowerCanon>("prefabs/towers/tower_canon.json", {6, 0, 6});
    const TowerUpgrade& level = L(*t);
    EnemyDefault* target = EnemyAt({0, 0, 6}, 1000);
    EnemyDefault* near = EnemyAt({0, 0, 6 + level.effectPower * 0.8f}, 1000, "Enemy_CBT2");
    EnemyDefault* far = EnemyAt({0, 0, 6 + level.effectPower * 1.5f}, 1000, "Enemy_CBT2");
    // Muzzle towards the enemy: it has a half turn to make before it may shoot.
    t->m_CanonPivot->SetRotation(math::LookRotation({-1, 0, 0}));
    // 30 frames are 0.42 s, which turns the muzzle about 104 of the 180 degrees it needs.
    Frames(30);  // 0.4 s at 250 degrees a second: not yet round
    EXPECT_EQ(Plays("TowerCanonShot"), 0);
    EXPECT_FLOAT_EQ(target->health, 1000);
    ASSERT_TRUE(RunUntil([&] { return Plays("TowerCanonShot") == 1; }, 5));
    EXPECT_FLOAT_EQ(target->health, 1000 - level.effectDamage);
    EXPECT_FLOAT_EQ(near->health, 1000 - level.effectDamage);
    EXPECT_FLOAT_EQ(far->health, 1000);
    EXPECT_FALSE(target->_LastHitByPlayer);
}

TEST_F(TowerWeaponsTest, TheSlowTowerHoldsItsCountWithABeamEachAndRenewsTheSlow) {
    auto* t = Tower<TowerSlow>("prefabs/towers/tower_slow.json", {4, 0, 6});
    t->m_CurrentLevel = 1;
    // The level was written directly, so the set-up is run again for the tower to take up its new
    // values.
    t->OnSetup();
    const TowerUpgrade& level = L(*t);
    const int n = t->HeldCount();
    // For this kind timeBetweenEffect holds the number of enemies to hold, not a time. Only two
    // are in range, so the third beam must stay off.
    ASSERT_EQ(n, 3);  // round(timeBetweenEffect)
    ASSERT_GE(static_cast<int>(t->m_Lazers.size()), n);
    // The tiny speed keeps both enemies practically in place during the 2 s run.
    EnemyDefault* a = EnemyAt({0, 0, 6}, 100, "Enemy_Small", 0.01f);
    EnemyDefault* b = EnemyAt({0, 0, 8}, 100, "Enemy_Small", 0.01f);
    EnemyAt({0, 0, 6 + level.effectRange * 2}, 100);  // out of range
    Frame();
    EXPECT_EQ(t->m_TargetEnemies.size(), 2u);
    EXPECT_TRUE(t->m_Lazers[0]->enabled());
    EXPECT_TRUE(t->m_Lazers[1]->enabled());
    EXPECT_FALSE(t->m_Lazers[2]->enabled());
    ExpectNear(t->m_Lazers[1]->GetPosition(1), AimNode(*b).position(), 1e-3f);
    RunFor(2);
    for (EnemyDefault* e : {a, b}) {
        // The speed is divided once, however often the slow is renewed: with a power of 2 it would
        // stay at 0.005 and not halve again each frame.
        EXPECT_NEAR(e->m_myAgent()->speed, 0.01f / level.effectPower, 1e-6);
        EXPECT_GT(e->m_SlowEffectLeft, level.effectDuration - 0.05f);  // renewed every frame
    }
    EXPECT_FLOAT_EQ(a->health, 100);  // it never shoots
}

// Here effectDuration holds the number of enemies to hold. Three are placed for two slots, so the
// last one spawned must keep its health.
TEST_F(TowerWeaponsTest, ThePhaseTowerHitsEveryHeldEnemyAtOnceEachReload) {
    auto* t = Tower<TowerPhasique>("prefabs/towers/tower_phasique.json", {4, 0, 6});
    const TowerUpgrade& level = L(*t);
    const int n = t->HeldCount();
    ASSERT_EQ(n, 2);  // round(effectDuration)
    EnemyDefault* a = EnemyAt({0, 0, 6}, 1000);
    EnemyDefault* b = EnemyAt({0, 0, 7}, 1000);
    EnemyDefault* c = EnemyAt({0, 0, 8}, 1000);
    Frame();
    EXPECT_FLOAT_EQ(a->health, 1000 - level.effectDamage);
    EXPECT_FLOAT_EQ(b->health, 1000 - level.effectDamage);
    EXPECT_FLOAT_EQ(c->health, 1000);
    // Two enemies were hit, but the shot sounds once.
    EXPECT_EQ(Plays("TowerPhaseShot"), 1);
    // One reload and a small margin later there must be exactly one more hit on each held enemy.
    RunFor(level.timeBetweenEffect + 0.05f);
    EXPECT_FLOAT_EQ(a->health, 1000 - 2 * level.effectDamage);
    EXPECT_FLOAT_EQ(b->health, 1000 - 2 * level.effectDamage);
}

}  // namespace
}  // namespace gatehold::test
