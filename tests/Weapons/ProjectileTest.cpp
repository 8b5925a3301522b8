// The projectile's flight: damage from draw and strength, weak points, combo cost, pass-through,
// sticking, static scenery, the timed return and the hand drop.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Weapons/ProjectileFixture.h"
#include "core/ExtensionMethods.h"
#include "platform/scene/ContentCheck.h"
#include "platform/xr/Grabbable.h"
#include "scoring/ScoringManager.h"
#include "support/LogCount.h"

namespace gatehold::test {
namespace {

using platform::Vector3;
using Weapons::Projectile;

class ProjectileTest : public ProjectileWorld {
  protected:
    // Counts the warnings rather than looking for one, so a warning repeated on each physics step
    // would fail the test that expects exactly one.
    int TipWarnings() { return CountLoggedStartingWith(log(), "Projectile without a tip"); }
};

// One row of the damage table. The expected amount assumes the fixture's base damage of 10, so
// changing m_damage in Build means changing the rows too.
struct DamageCase {
    const char* name;
    float draw;
    float ratio;
    bool weakpoint;
    bool byPlayer;
    float expected;
};

class ProjectileDamageTest : public ProjectileWorld,
                             public ::testing::WithParamInterface<DamageCase> {};

// The "Weakpoint" tag goes on the target's own object, the one that carries the collider. Exactly
// one damage record is required, so a hit counted again on a later step fails here before the
// amount is compared.
TEST_P(ProjectileDamageTest, DamageIsDrawTimesStrengthTimesBaseDoubledOnAPlayersWeakPointHit) {
    const DamageCase& c = GetParam();
    auto* target = Target<DummyTarget>("Target", {0, 1, 10});
    if (c.weakpoint) target->gameObject()->tag = "Weakpoint";
    Projectile* arrow = Arrow();
    arrow->Fire(c.draw, c.ratio, c.byPlayer, nullptr);
    ASSERT_TRUE(RunUntilStopped(arrow));
    ASSERT_EQ(target->taken.size(), 1u);
    EXPECT_FLOAT_EQ(target->taken[0].amount, c.expected);
    EXPECT_EQ(target->taken[0].type, DamageType::Basic);
    EXPECT_TRUE(arrow->m_hitHitable);
}

// Each expected value is draw * ratio * 10, times 2 for a player's weak point hit. The last row
// gives 1 * 1.5 * 10 * 2 = 30. The non-player row hits the same weak point at the same draw as the
// row above it and stays at 5, which shows that the doubling needs both conditions.
INSTANTIATE_TEST_SUITE_P(
    Table, ProjectileDamageTest,
    ::testing::Values(DamageCase{"half_draw", 0.5f, 1, false, true, 5},
                      DamageCase{"weakpoint_player", 0.5f, 1, true, true, 10},
                      DamageCase{"weakpoint_non_player", 0.5f, 1, true, false, 5},
                      DamageCase{"ratio_two", 0.5f, 2, false, true, 10},
                      DamageCase{"full_draw_weakpoint_ratio", 1, 1.5f, true, true, 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectileTest, TheImpactEffectSitsHalfAUnitBackAlongThePathFacingTheSurface) {
    platform::GameObject* t = Create("HitFxTpl");
    ObjectPool* pool = AddPool("HitFx", t, 1);
    // The pool is filled over the following frames, so its single copy has to exist before the
    // arrow hits and asks for it.
    Frames(3);
    // A plain wall (not damageable) whose face looks back at the arrow.
    platform::GameObject* wall = Create("Wall");
    // The wall is 2 deep and centred on z = 10, so its near face is at z = 9. Half a unit back
    // along the path gives the 8.5 expected below, and the face's normal (0, 0, -1) becomes the
    // effect's up axis.
    wall->transform()->SetPosition({0, 1, 10});
    wall->AddComponent<platform::BoxCollider>()->SetSize({2, 2, 2});
    auto* arrow = Arrow<Projectile>({0, 1, 0}, {0, 0, 1},
                                    [](Projectile& p) { p.m_HitFX = PooledObject("HitFx"); });
    arrow->Fire(1, 1, true, nullptr);
    ASSERT_TRUE(RunUntilStopped(arrow));
    ASSERT_TRUE(pool->pool[0]->activeSelf());
    platform::Transform* fx = pool->pool[0]->transform();
    EXPECT_NEAR(platform::math::Distance(fx->position(), {0, 1, 8.5f}), 0, 1e-3f);
    EXPECT_NEAR(platform::math::Distance(fx->up(), {0, 0, -1}), 0, 1e-4f);
}

// Both colliders are triggers, so only the layer tells them apart: the volume is moved to layer
// 14, while the enemy keeps layer 9, the one layer in the arrow's mask. Filtering on the trigger
// flag instead of the mask would break one half of this test.
TEST_F(ProjectileTest, ATriggerBodyOnTheMaskIsHitAndATriggerVolumeOffTheMaskIsFlownThrough) {
    auto* volume = Target<DummyTarget>("GateVolume", {0, 1, 5}, {4, 4, 1});
    volume->gameObject()->layer = 14;
    volume->GetComponent<platform::BoxCollider>()->SetIsTrigger(true);
    auto* enemy = Target<DummyTarget>("Enemy", {0, 1, 10});
    enemy->GetComponent<platform::BoxCollider>()->SetIsTrigger(true);
    auto* arrow = Arrow<Projectile>(
        {0, 1, 0}, {0, 0, 1}, [](Projectile& p) { p.m_LayerMask = platform::LayerMask(1 << 9); });
    arrow->Fire(0.5f, 1, true, nullptr);
    ASSERT_TRUE(RunUntilStopped(arrow));
    EXPECT_TRUE(volume->taken.empty());
    ASSERT_EQ(enemy->taken.size(), 1u);
    EXPECT_FLOAT_EQ(enemy->taken[0].amount, 5);
}

TEST_F(ProjectileTest, EnemiesAreMarkedAsHitByThePlayerOrNot) {
    auto* enemy = Target<DummyEnemy>("Enemy", {0, 1, 10});
    Projectile* arrow = Arrow();
    arrow->Fire(1, 1, true, nullptr);
    ASSERT_TRUE(RunUntilStopped(arrow));
    EXPECT_TRUE(enemy->_LastHitByPlayer);
    EXPECT_EQ(GameplayStatistics::GetIntValue("EnemysHit"), 1);

    // The second arrow flies the same line while the first is still in the enemy. It is not
    // stopped by it because the fixture's mask leaves out layer 10, the arrows' own layer.
    Projectile* other = Arrow();
    other->Fire(1, 1, false, nullptr);
    ASSERT_TRUE(RunUntilStopped(other));
    // _LastHitByPlayer follows the latest hit, while _HitByPlayer stays set once a player has hit
    // the enemy.
    EXPECT_FALSE(enemy->_LastHitByPlayer);
    EXPECT_TRUE(enemy->_HitByPlayer);
    EXPECT_EQ(enemy->taken.size(), 2u);
}

// One row of the combo table. The combo starts at 5 and a charged miss takes 0.5, so comboAfter is
// either 4.5 or 5.
struct ComboCase {
    const char* name;
    bool byPlayer;
    bool intoTarget;
    float comboAfter;
};

class ProjectileComboTest : public ProjectileWorld,
                            public ::testing::WithParamInterface<ComboCase> {};

TEST_P(ProjectileComboTest, OnlyAPlayersShotThatDamagesNothingCostsCombo) {
    const ComboCase& c = GetParam();
    auto* scoring = Create("Scoring")->AddComponent<ScoringManager>();
    scoring->m_CurrentComboValue = 5;
    scoring->m_ComboDecreaseCooldown = 1000;  // no drain of its own during the shot
    Ground();
    // The path drops 0.1 per unit, so it would meet the ground near z = 10. At the target's face,
    // z = 5.9, it is at a height of about 0.41, inside the target's span of -0.5 to 1.5, so the
    // target is hit first.
    if (c.intoTarget) Target<DummyTarget>("Target", {0, 0.5f, 6});
    // Aimed down at the ground ahead (or at the target in front of it).
    Projectile* arrow = Arrow({0, 1, 0}, platform::math::Normalize(Vector3(0, -0.1f, 1)));
    arrow->Fire(0.5f, 1, c.byPlayer, nullptr);
    ASSERT_TRUE(RunUntilStopped(arrow));
    EXPECT_NEAR(scoring->m_CurrentComboValue, c.comboAfter, 0.01f);
    // One flight costs at most once.
    RunFor(1);
    // In the miss row a second charge would bring 4.5 down to 4, which fails this strict
    // comparison. The margin of 0.5 leaves room for small drift.
    EXPECT_GT(scoring->m_CurrentComboValue, c.comboAfter - 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Table, ProjectileComboTest,
                         ::testing::Values(ComboCase{"player_miss", true, false, 4.5f},
                                           ComboCase{"dropped_miss", false, false, 5},
                                           ComboCase{"player_hit", true, true, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fixture creates no ScoringManager, so a player's miss has nothing to charge. The arrow must
// still finish its impact and stop.
TEST_F(ProjectileTest, ComboCostWithoutAScoringManagerIsSkipped) {
    Ground();
    Projectile* arrow = Arrow({0, 1, 0}, platform::math::Normalize(Vector3(0, -0.2f, 1)));
    arrow->Fire(0.5f, 1, true, nullptr);
    EXPECT_TRUE(RunUntilStopped(arrow));
}

// The soul is told which object launched the arrow and which projectile passed. The flight then
// goes on with its speed and damage intact: 50 m/s after the soul and the full 5 on the enemy. The
// count of 1 at the end shows that later steps do not report the same soul again.
TEST_F(ProjectileTest, AnArrowFliesOnThroughAPassThroughTargetAndHitsTheEnemyBehind) {
    auto* soul = Target<DummySoul>("Soul", {0, 1, 5}, {1, 1, 0.1f});
    auto* enemy = Target<DummyTarget>("Enemy", {0, 1, 12});
    platform::GameObject* bow = Create("Bow");
    Projectile* arrow = Arrow();
    arrow->Fire(0.5f, 1, true, bow);
    ASSERT_TRUE(RunUntil([&] { return soul->passes > 0; }, 1));
    EXPECT_EQ(soul->launcher, bow);
    EXPECT_EQ(soul->projectile, arrow);
    EXPECT_TRUE(Flying(arrow));
    const Vector3 v = arrow->rigidBody()->velocity();
    EXPECT_NEAR(v.z, 50, 0.01f);  // unslowed
    ASSERT_TRUE(RunUntilStopped(arrow));
    EXPECT_EQ(soul->passes, 1);
    ASSERT_EQ(enemy->taken.size(), 1u);
    EXPECT_FLOAT_EQ(enemy->taken[0].amount, 5);
}

TEST_F(ProjectileTest, AnEnemyWithinTheSameStepsSegmentBehindASoulIsMissed) {
    // A full draw flies 2 m per step: the segment from 4.4 to 6.4 holds both.
    auto* soul = Target<DummySoul>("Soul", {0, 1, 5}, {1, 1, 0.1f});
    auto* enemy = Target<DummyTarget>("Enemy", {0, 1, 5.6f}, {1, 1, 0.1f});
    Projectile* arrow = Arrow({0, 1, 0}, {0, 0, 1});
    arrow->Fire(1, 1, true, nullptr);
    RunFor(0.3f);
    EXPECT_EQ(soul->passes, 1);
    EXPECT_TRUE(enemy->taken.empty());
    EXPECT_TRUE(Flying(arrow));
    EXPECT_GT(arrow->transform()->position().z, 10);
}

TEST_F(ProjectileTest, AnArrowStuckInAMovingEnemyFollowsItAndLeavesWhenItIsDeactivated) {
    auto* enemy = Target<DummyTarget>("Enemy", {0, 1, 10}, {2, 2, 0.2f}, true);
    Projectile* arrow = Arrow();
    arrow->Fire(0.5f, 1, true, nullptr);
    ASSERT_TRUE(RunUntilStopped(arrow));
    EXPECT_TRUE(sticky->IsListed(arrow->m_sticky.Get()));
    // Taken after the impact, so it holds the world-space gap the arrow must keep while the enemy
    // moves and turns.
    const Vector3 offset = arrow->transform()->position() - enemy->transform()->position();

    platform::Transform* et = enemy->transform();
    for (int i = 0; i < 30; ++i) {
        et->SetPosition(et->position() + Vector3(0.05f, 0, -0.02f));
        Frame();
    }
    EXPECT_NEAR(platform::math::Distance(arrow->transform()->position(), et->position() + offset),
                0, 1e-3f);
    // Turning the enemy turns the arrow by the same Euler angles; the offset stays world-space.
    et->SetEulerAngles({0, 30, 0});
    Frame();
    EXPECT_NEAR(arrow->transform()->eulerAngles().y, 30, 0.1f);
    EXPECT_NEAR(platform::math::Distance(arrow->transform()->position(), et->position() + offset),
                0, 1e-3f);

    enemy->gameObject()->SetActive(false);
    // Deactivating the enemy does not remove the arrow at once. It goes on the next frame, when
    // the sticky manager's pass finds the target inactive.
    EXPECT_TRUE(arrow->gameObject()->activeSelf());
    Frame();
    EXPECT_FALSE(arrow->gameObject()->activeSelf());
    EXPECT_TRUE(sticky->m_stickies.empty());
}

TEST_F(ProjectileTest, AnArrowInStaticSceneryStopsAndStaysUntilItsDelay) {
    Ground();
    Projectile* arrow = Arrow({0, 1, 0}, platform::math::Normalize(Vector3(0, -0.2f, 1)));
    arrow->Fire(0.5f, 1, true, nullptr);
    ASSERT_TRUE(RunUntilStopped(arrow));
    // Static scenery is not followed, so no sticky entry is made; the arrow is held in place by
    // its kinematic body alone. The 2 s wait stays well inside the 5 s return delay.
    EXPECT_TRUE(sticky->m_stickies.empty());
    EXPECT_FALSE(arrow->m_sticky->IsStuck());
    EXPECT_TRUE(arrow->rigidBody()->isKinematic());
    const Vector3 at = arrow->transform()->position();
    RunFor(2);
    EXPECT_TRUE(arrow->gameObject()->activeSelf());
    EXPECT_NEAR(platform::math::Distance(arrow->transform()->position(), at), 0, 1e-4f);
}

TEST_F(ProjectileTest, TheReturnCountsFromTheLaunchNotFromTheImpact) {
    // The near target is reached within about 0.06 s, so nearly the whole delay is spent stuck.
    // The two waits place the return between 4.9 and 5.05 s after Fire.
    Target<DummyTarget>("Enemy", {0, 1, 3});
    Projectile* arrow = Arrow();
    arrow->Fire(0.5f, 1, true, nullptr);
    RunFor(4.9f);
    EXPECT_TRUE(arrow->m_isStopped);
    EXPECT_TRUE(arrow->gameObject()->activeSelf());
    RunFor(0.15f);
    EXPECT_FALSE(arrow->gameObject()->activeSelf());
    // The return also takes the arrow off the sticky list, so its entry does not outlive the
    // flight.
    EXPECT_TRUE(sticky->m_stickies.empty());
    EXPECT_EQ(GameplayStatistics::GetIntValue("ArrowsShot"), 1);
    EXPECT_EQ(GameplayStatistics::GetIntValue("SpecialArrowShot"), 0);
}

TEST_F(ProjectileTest, AnUnpooledProjectileIsDeactivatedWithAWarning) {
    // The false argument leaves out the DynamicPooledObject, so there is no pool to return to. The
    // special flag also moves the shot to its own statistic, which the ordinary arrow above leaves
    // at 0.
    auto* arrow = Arrow<Projectile>(
        {0, 1, 0}, {0, 0, 1}, [](Projectile& p) { p.IsSpecialArrow = true; }, false);
    arrow->Fire(0.5f, 1, true, nullptr);
    RunFor(5.05f);
    EXPECT_FALSE(arrow->gameObject()->activeSelf());
    EXPECT_TRUE(log().Contains("Object not pooled  => Arrow", platform::LogLevel::Warning));
    EXPECT_EQ(GameplayStatistics::GetIntValue("SpecialArrowShot"), 1);
}

TEST_F(ProjectileTest, AProjectileWithoutATipStillFliesHitsAndWarnsOnce) {
    auto* target = Target<DummyTarget>("Target", {0, 1, 10});
    // The final false builds the arrow without a Tip child, leaving m_tip unset. The flight spans
    // several physics steps, so a count of 1 means the warning is not repeated per step.
    auto* arrow = Arrow<Projectile>(
        {0, 1, 0}, {0, 0, 1}, [](Projectile&) {}, true, false);
    arrow->Fire(0.5f, 1, true, nullptr);
    ASSERT_TRUE(RunUntilStopped(arrow));
    EXPECT_EQ(target->taken.size(), 1u);
    EXPECT_EQ(TipWarnings(), 1);
}

TEST_F(ProjectileTest, StickingTwiceListsOnceAndAReusedCopyIsNotTakenOutByItsOldTarget) {
    auto* first = Target<DummyTarget>("First", {0, 1, 10});
    auto* second = Target<DummyTarget>("Second", {3, 1, 10});
    Projectile* arrow = Arrow();
    arrow->StickTo(first->transform());
    arrow->StickTo(second->transform());
    // The second StickTo replaces the target within the same entry instead of adding another, so
    // the first target no longer has a hold on the arrow.
    EXPECT_EQ(sticky->m_stickies.size(), 1u);
    EXPECT_EQ(arrow->m_sticky->m_objectStuckTo.Get(), second->transform());

    // Back to the pool, then handed out again: the old targets go away.
    arrow->gameObject()->SetActive(false);
    // The entry must go as soon as the arrow is deactivated, with no frame in between. A stale one
    // would let an old target's deactivation take out the copy after it has been handed out again.
    EXPECT_TRUE(sticky->m_stickies.empty());
    arrow->gameObject()->SetActive(true);
    first->gameObject()->SetActive(false);
    second->gameObject()->SetActive(false);
    Frames(3);
    EXPECT_TRUE(arrow->gameObject()->activeSelf());
}

TEST_F(ProjectileTest, FireAndResetEndAStickSoARelaunchedArrowFlies) {
    auto* enemy = Target<DummyTarget>("Enemy", {0, 1, 5});
    Projectile* arrow = Arrow();
    arrow->Fire(0.5f, 1, true, nullptr);
    ASSERT_TRUE(RunUntilStopped(arrow));
    ASSERT_TRUE(arrow->m_sticky->IsStuck());

    // Relaunched upwards, away from the enemy, which then goes away.
    arrow->transform()->SetRotation(platform::math::LookRotation({0, 1, 0}, {0, 0, -1}));
    arrow->Fire(0.5f, 1, false, nullptr);
    EXPECT_FALSE(arrow->m_sticky->IsStuck());
    EXPECT_TRUE(sticky->m_stickies.empty());
    enemy->gameObject()->SetActive(false);
    // At 50 m/s, 0.2 s carries the arrow about 10 units up. That also gives the manager time to
    // act on the inactive enemy, which would remove the arrow had Fire not ended the stick.
    RunFor(0.2f);
    EXPECT_TRUE(arrow->gameObject()->activeSelf());
    EXPECT_GT(arrow->transform()->position().y, 5);

    arrow->StickTo(enemy->transform());  // an inactive target: out at the next pass
    arrow->Reset();
    EXPECT_TRUE(sticky->m_stickies.empty());
    Frame();
    EXPECT_TRUE(arrow->gameObject()->activeSelf());
}

TEST_F(ProjectileTest, ResetPutsTheProjectileAtRest) {
    platform::GameObject* holder = Create("Holder");
    holder->transform()->SetLocalScale({2, 2, 2});
    Projectile* arrow = Arrow();
    arrow->Fire(1, 1, true, holder);
    // Keeping the world pose under a holder of scale 2 makes the local scale 0.5, so Reset has to
    // handle both the parent and the scale.
    arrow->transform()->SetParent(holder->transform(), true);
    arrow->m_OnBow = true;
    arrow->Reset();
    EXPECT_EQ(arrow->transform()->parent(), nullptr);
    EXPECT_TRUE(arrow->m_isStopped);
    EXPECT_FALSE(arrow->m_OnBow);
    EXPECT_EQ(arrow->m_FireByObject.Get(), nullptr);
    EXPECT_EQ(arrow->m_PulledValue, 1);
    EXPECT_TRUE(arrow->rigidBody()->isKinematic());
    EXPECT_FALSE(arrow->rigidBody()->useGravity());
    EXPECT_FALSE(arrow->trail()->emitting);
    EXPECT_EQ(arrow->trail()->positionCount(), 0);
    // The inherited world scale of 1 (the local was 0.5 under the holder) is cancelled.
    EXPECT_NEAR(arrow->transform()->lossyScale().x, 1, 1e-5f);
    // Resting: the dispawn routine of the last flight is gone.
    RunFor(5.5f);
    EXPECT_TRUE(arrow->gameObject()->activeSelf());
}

// The low draw gives only 20 m/s, so within a second gravity bends the path clearly. The dot
// product of 1 means the arrow points along its current velocity, not its launch direction.
TEST_F(ProjectileTest, AFiredArrowTurnsAlongItsVelocityUnderGravity) {
    auto* arrow =
        Arrow<Projectile>({0, 5, 0}, {0, 0, 1}, [](Projectile& p) { p.useGravity = true; });
    arrow->Fire(0.2f, 1, true, nullptr);
    EXPECT_TRUE(arrow->trail()->emitting);
    RunFor(1);
    const Vector3 v = arrow->rigidBody()->velocity();
    EXPECT_LT(v.y, -5);
    const Vector3 f = arrow->transform()->forward();
    EXPECT_NEAR(platform::math::Dot(f, platform::math::Normalize(v)), 1, 1e-3f);
}

TEST_F(ProjectileTest, AnArrowLetGoByTheHandDropsAsANonPlayerShot) {
    auto* scoring = Create("Scoring")->AddComponent<ScoringManager>();
    scoring->m_CurrentComboValue = 5;
    scoring->m_ComboDecreaseCooldown = 1000;
    Ground();
    auto* arrow =
        Arrow<Projectile>({0, 1, 0}, {0, 0, 1}, [](Projectile& p) { p.useGravity = true; });
    arrow->gameObject()->AddComponent<platform::xr::Grabbable>();
    Frame();  // Start takes the grabbable
    ASSERT_TRUE(arrow->m_Grabbable);
    // No hand holds the grabbable, so on the next frame the arrow sees a grab that has ended and
    // launches itself.
    arrow->m_HasBeenGrabbed = true;  // as after a frame in the hand
    Frame();
    EXPECT_FALSE(arrow->m_HasBeenGrabbed);
    EXPECT_FALSE(arrow->m_FiredByPlayer);
    // The pull is tiny, so gravity rather than launch speed brings the arrow down. That is why
    // this arrow turns on useGravity, which the fixture leaves off.
    EXPECT_FLOAT_EQ(arrow->m_PulledValue, 0.002f);
    EXPECT_TRUE(arrow->rigidBody()->useGravity());
    ASSERT_TRUE(RunUntilStopped(arrow));
    EXPECT_FLOAT_EQ(scoring->m_CurrentComboValue, 5);
    // Handed to the bow instead: kept still.
    Projectile* nocked = Arrow({5, 1, 0}, {0, 0, 1});
    nocked->gameObject()->AddComponent<platform::xr::Grabbable>();
    Frame();
    nocked->m_HasBeenGrabbed = true;
    // The same ended grab as above, but m_OnBow blocks the drop: the grab flag stays set and the
    // arrow remains stopped.
    nocked->m_OnBow = true;
    Frames(3);
    EXPECT_TRUE(nocked->m_HasBeenGrabbed);
    EXPECT_TRUE(nocked->m_isStopped);
}

TEST(ExtensionMethodsRemapTest, MapsLinearlyWithoutClamping) {
    EXPECT_FLOAT_EQ(ExtensionMethods::Remap(0.5f, 0, 1, 0, 1), 0.5f);
    EXPECT_FLOAT_EQ(ExtensionMethods::Remap(1, 0, 1, 0, 1.5f), 1.5f);
    // An input beyond the source range is extrapolated: 2 on 0..1 maps to 2 * 1.5 = 3 on 0..1.5.
    EXPECT_FLOAT_EQ(ExtensionMethods::Remap(2, 0, 1, 0, 1.5f), 3);
}

}  // namespace
}  // namespace gatehold::test

namespace gatehold::test {
namespace {

// Keeps the errors whose file path begins with the prefix, as text. Passing 0 to rfind allows a
// match only at the start, so the same words deeper in a path do not count.
std::vector<std::string> ErrorsUnder(const platform::LoadErrors& errors,
                                     const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : errors)
        if (e.file.rfind(prefix, 0) == 0) out.push_back(e.ToString());
    return out;
}

// Checks the whole content directory but looks only at these two folders, so an error elsewhere
// does not fail this test.
TEST(ProjectileContentTest, TheShippedArrowAndEffectTemplatesAreClean) {
    const platform::ContentCheckResult result = platform::CheckContent(GATEHOLD_CONTENT_DIR);
    EXPECT_THAT(ErrorsUnder(result.errors, "prefabs/arrows/"), ::testing::IsEmpty());
    EXPECT_THAT(ErrorsUnder(result.errors, "prefabs/fx/"), ::testing::IsEmpty());
}

TEST(ProjectileContentTest, AProjectileTemplateWithoutATipIsReported) {
    TempDir dir;
    // Works on a copy, so the bad template is never written into the shared fixtures.
    std::filesystem::copy(std::filesystem::path(GATEHOLD_TEST_FIXTURES) / "content", dir.path(),
                          std::filesystem::copy_options::recursive);
    // The stream is a temporary that closes at the end of this statement, so the template is fully
    // on disk before the check reads it.
    std::ofstream(dir.path() / "prefabs/arrow_no_tip.json", std::ios::binary | std::ios::trunc)
        << R"({ "name": "Arrow", "components": [ { "type": "Projectile", "m_damage": 3 } ] })";
    const platform::ContentCheckResult result = platform::CheckContent(dir.path().string());
    EXPECT_FALSE(result.ok());
    // ElementsAre with one matcher demands exactly one error for this file, and that error must
    // name the field.
    EXPECT_THAT(ErrorsUnder(result.errors, "prefabs/arrow_no_tip.json"),
                ::testing::ElementsAre(::testing::HasSubstr("m_tip")));
}

}  // namespace
}  // namespace gatehold::test
