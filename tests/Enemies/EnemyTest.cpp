// The enemy model: set-up, typed damage and its rewards, slows, jumps, and the death that ends in
// the pool.
#include <gtest/gtest.h>

#include "Enemies/EnemyRewards.h"
#include "Enemies/Flying_Enemy.h"
#include "Enemies/GoryManager.h"
#include "core/GameplayStatistics.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Text.h"
#include "platform/scene/ContentCheck.h"
#include "scoring/ScoringManager.h"
#include "scoring/Wallet.h"
#include "support/EnemyFixture.h"

using namespace platform;

namespace gatehold::test {
namespace {

// Lays the line and fills the pools in its constructor, so each test body can call Spawn at once.
// GoogleTest builds a new fixture object for each test.
class EnemyTest : public EnemyArena {
  protected:
    EnemyTest() {
        MakeLine();
        WarmAll();
    }
    // Dereferences the lookup unchecked, so the enemy must have an Animator somewhere in its
    // hierarchy.
    static Animator& AnimatorOf(Enemies::EnemyDefault& e) {
        return *e.GetComponentInChildren<Animator>();
    }
    // Needs a life bar; a test that clears m_LifeBar must not call this.
    static float BarLevel(Enemies::EnemyDefault& e) {
        return e.m_LifeBar->material()->GetFloat("_HealthLevel");
    }
    // Compares addresses, and pooled copies are reused, so the answer is about the copy's present
    // life, not a particular spawn.
    bool InLiveList(Enemies::Base_Enemy* e) const {
        for (const auto& r : manager->ActiveEnemies)
            if (r == e) return true;
        return false;
    }
    // The texts of the floating damage numbers on show.
    std::vector<std::string> DamageTexts() const {
        std::vector<std::string> out;
        // Copies that went back to the pool are skipped, as they may still hold the text of an
        // earlier hit.
        for (const auto& copy : PoolOf("FloatingText")->pool)
            if (copy && copy->activeSelf()) out.push_back(copy->GetComponent<Text>()->text);
        return out;
    }
};

// The numbers passed to Spawn are health, money and speed, with the bonus before the speed; each
// is checked against the field it ends up in.
TEST_F(EnemyTest, SetUpAppliesTheRecordAndJoinsTheLiveList) {
    auto* e = Spawn("Enemy_CBT2", 12, 5, BonusType::money, 2.5f);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_Health(), 12);
    EXPECT_EQ(e->m_MaxHealth(), 12);
    EXPECT_EQ(e->m_MoneyGiven(), 5);
    EXPECT_EQ(e->m_Bonus, BonusType::money);
    EXPECT_TRUE(e->m_myAgent()->enabled());
    EXPECT_EQ(e->m_myAgent()->speed, 2.5f);
    EXPECT_EQ(e->m_InitialAgentSpeed, 2.5f);
    EXPECT_TRUE(InLiveList(e));
    EXPECT_FALSE(e->m_LifeBar->enabled());
    EXPECT_EQ(BarLevel(*e), 1);
    EXPECT_EQ(ActiveIn("Fx_EnemySpawn"), 1);
}

// A 10-health enemy hit twice by the player: the second hit kills it and pays.
TEST_F(EnemyTest, TwoPlayerHitsOnATenHealthEnemy) {
    struct Case {
        int money;
        int paid;
    };
    // A record without money pays the enemy's starting health, here 10; a record with money pays
    // exactly that, here 7.
    for (const Case c : {Case{0, 10}, Case{7, 7}}) {
        SCOPED_TRACE(c.money);
        // Only the reward recorder is reset between the cases. Statistics and the sound log run
        // on, which is why they are compared with the counts taken below.
        rewards = {};
        const int hitsBefore = GameplayStatistics::GetIntValue("EnemysHit");
        const int killsBefore = GameplayStatistics::GetIntValue("BlobsheadKilled");
        const int soundsBefore = Plays("EnemyHit");
        auto* e = Spawn("Enemy_CBT2", 10, c.money);
        Frame();

        // OnDamageTaken has no argument for who fired, so the attacker is announced before each
        // hit.
        e->GetHitByPlayer();
        e->OnDamageTaken(4, nullptr, DamageType::Basic, {1, 1, 3});
        EXPECT_EQ(e->m_Health(), 6);
        EXPECT_TRUE(AnimatorOf(*e).IsTriggerSet("GetHit"));
        EXPECT_EQ(AnimatorOf(*e).GetFloat("HitSpeed"), e->m_HitAnimSpeed);
        EXPECT_FLOAT_EQ(rewards.combo, 0.2f);
        EXPECT_EQ(Plays("EnemyHit"), soundsBefore + 1);
        EXPECT_TRUE(e->m_LifeBar->enabled());
        // The bar is read half a second after the hit, when it must have settled at 6 / 10 = 0.6.
        RunFor(0.55f);
        EXPECT_FLOAT_EQ(BarLevel(*e), 0.6f);

        e->GetHitByPlayer();
        e->OnDamageTaken(6, nullptr, DamageType::Basic, {1, 1, 3});
        EXPECT_TRUE(e->_isToDie);
        EXPECT_FALSE(InLiveList(e));
        EXPECT_EQ(rewards.score, 10);
        EXPECT_EQ(rewards.money, c.paid);
        // The first hit gives 0.2 and the kill gives m_ComboValue instead of a second 0.2.
        EXPECT_FLOAT_EQ(rewards.combo, 0.2f + e->m_ComboValue);
        EXPECT_EQ(GameplayStatistics::GetIntValue("BlobsheadKilled"), killsBefore + 1);
        EXPECT_EQ(GameplayStatistics::GetIntValue("EnemysHit"), hitsBefore + 2);
        EXPECT_EQ(Plays("EnemyHit"), soundsBefore + 1) << "a killing hit plays no hit sound";
        for (const auto& col : e->m_colliders)
            EXPECT_FALSE(col->enabled());
        // Wait for the body to leave before the next case spawns its own enemy.
        EXPECT_TRUE(RunUntil([&] { return !e->gameObject()->activeSelf(); }, 5));
    }
}

// The last hit decides the pay: the player's first 4 points earn nothing once the tower deals the
// final 6. The kill is still counted, and the bonus still releases a soul, worth 10 although the
// record carries no money.
TEST_F(EnemyTest, ATowerKillAfterAPlayerHitCountsButDoesNotPay) {
    auto* e = Spawn("Enemy_CBT2", 10, 0, BonusType::explosiveArrow);
    e->GetHitByPlayer();
    e->OnDamageTaken(4, nullptr, DamageType::Basic, {});
    e->GetHitByNonPlayer();
    e->OnDamageTaken(6, nullptr, DamageType::Basic, {});
    EXPECT_EQ(rewards.score, 0);
    EXPECT_EQ(rewards.money, 0);
    EXPECT_EQ(GameplayStatistics::GetIntValue("BlobsheadKilled"), 1);
    ASSERT_EQ(rewards.souls.size(), 1u);
    EXPECT_EQ(rewards.souls[0].pool, "Soul");
    EXPECT_EQ(rewards.souls[0].value, 10);
    EXPECT_EQ(rewards.souls[0].bonus, BonusType::explosiveArrow);
}

TEST_F(EnemyTest, AKillWithoutASpawnCountsUnderTheKindsName) {
    // A copy taken from its pool by hand, never set up by a spawn.
    GameObject* copy = PoolOf("Enemy_CBT2")->GetObject();
    ASSERT_NE(copy, nullptr);
    auto* e = copy->GetComponent<Enemies::Base_Enemy>();
    // No record was applied to this copy, so health is set by hand; 5 damage then kills it
    // exactly.
    e->health = e->maxHealth = 5;
    e->OnDamageTaken(5, nullptr, DamageType::Basic, {});
    ASSERT_TRUE(e->_isToDie);
    EXPECT_EQ(GameplayStatistics::GetIntValue("BlobsheadKilled"), 1);
    EXPECT_EQ(GameplayStatistics::GetIntValue(""), 0);
}

TEST_F(EnemyTest, APlayerKillPaysTheLevelsScoringAndWallet) {
    Enemies::EnemyRewards::Current() = {};  // the level's own managers, not the recorders
    Create("Score")->AddComponent<ScoringManager>();
    Create("Wallet")->AddComponent<Wallet>();
    // Gives the two new managers a frame to start before their opening amounts are read.
    Frame();
    const float money = Wallet::GetMoneyAmount();
    const float score = ScoringManager::GetCurretnScore();
    // Without money in the record the wallet must grow by the 10 health. For the score only a rise
    // is required.
    auto* e = Spawn("Enemy_CBT2", 10, 0);
    e->GetHitByPlayer();
    e->OnDamageTaken(10, nullptr, DamageType::Basic, {});
    EXPECT_EQ(Wallet::GetMoneyAmount(), money + 10);
    EXPECT_GT(ScoringManager::GetCurretnScore(), score);
}

// The mark comes from the source's tag on the first hit and outlives it: 10 - 3 leaves 7, and the
// 9 from an untagged source kills, yet still shows no number and brings no combo, score, money or
// kill count.
TEST_F(EnemyTest, ANoScoreSourceMarksTheEnemyForTheRestOfItsLife) {
    auto* e = Spawn("Enemy_Small", 10, 3, BonusType::none);
    GameObject* gate = Create("GateBlast");
    gate->tag = "NoScore";
    e->GetHitByPlayer();
    e->OnDamageTaken(3, gate->transform(), DamageType::Explosive, {});
    EXPECT_TRUE(e->noScore);
    EXPECT_TRUE(DamageTexts().empty());
    e->GetHitByPlayer();
    e->OnDamageTaken(9, nullptr, DamageType::Basic, {0, 0, 1});  // plain source, still marked
    EXPECT_TRUE(DamageTexts().empty());
    EXPECT_EQ(rewards.comboCalls, 0);
    EXPECT_EQ(rewards.score, 0);
    EXPECT_EQ(rewards.money, 0);
    EXPECT_EQ(GameplayStatistics::GetIntValue("SnickerKilled"), 0);
    EXPECT_TRUE(rewards.souls.empty()) << "no bonus, no soul";
}

TEST_F(EnemyTest, DamageNumbersRoundHalvesToEven) {
    struct Case {
        float damage;
        const char* shown;
    };
    // The two halves go to the even neighbour, 2.5 down to 2 and 3.5 up to 4. Damage of 0.4 still
    // shows a number, "0".
    for (const Case c : {Case{2.5f, "2"}, Case{3.5f, "4"}, Case{0.4f, "0"}, Case{7.6f, "8"}}) {
        auto* e = Spawn("Enemy_CH_Brawler01", 100);
        e->OnDamageTaken(c.damage, nullptr, DamageType::Basic, {0, 1, 2});
        EXPECT_EQ(DamageTexts(), std::vector<std::string>{c.shown}) << c.damage;
        // DamageTexts returns every number on show, so the old one must fade before the next case
        // can expect exactly one.
        RunUntil([&] { return DamageTexts().empty(); }, 10);
        // With 100 health the enemy survives the hit and has to be put away by hand.
        e->gameObject()->SetActive(false);
    }
}

// XHit is the share of the hit direction along the body's right and YHit the share along its
// forward, so a hit from straight ahead gives (0, 1). The enemy has 100 health and takes 1 per
// hit, so it lives through all of them.
TEST_F(EnemyTest, HitDirectionIsMeasuredInTheBodysFrame) {
    auto* e = Spawn("Enemy_CBT2", 100);
    Frame();
    const Vector3 at = e->m_TargetTransform->position();
    const Vector3 right = e->m_Display->right();
    const Vector3 fwd = e->m_Display->forward();
    GameObject* source = Create("Tower");
    source->transform()->SetPosition(at - fwd * 5.0f);
    struct Case {
        const char* what;
        Transform* from;
        Vector3 impact;
        float x, y;
    };
    // A non-zero impact point is used even when a source is given: in the second case the source
    // stands behind, but the impact 3 ahead gives (0, 1). A zero impact counts as none, so the
    // third case falls back to the source and gives (0, -1).
    const Case cases[] = {
        {"impact to the right", nullptr, at + right * 2.0f, 1, 0},
        {"impact wins over the source", source->transform(), at + fwd * 3.0f, 0, 1},
        {"source behind", source->transform(), {0, 0, 0}, 0, -1},
    };
    for (const Case& c : cases) {
        e->OnDamageTaken(1, c.from, DamageType::Basic, c.impact);
        EXPECT_NEAR(AnimatorOf(*e).GetFloat("XHit"), c.x, 1e-4f) << c.what;
        EXPECT_NEAR(AnimatorOf(*e).GetFloat("YHit"), c.y, 1e-4f) << c.what;
    }
    // Start from the opposite value, so that the 1 expected below can only come from the next hit.
    AnimatorOf(*e).SetFloat("YHit", -1);
    // With neither source nor impact point the hit is logged and treated as coming from the front.
    e->OnDamageTaken(1, nullptr, DamageType::Basic, {0, 0, 0});
    EXPECT_TRUE(log().Contains("No damage From ", LogLevel::Info));
    EXPECT_EQ(AnimatorOf(*e).GetFloat("YHit"), 1);
    EXPECT_EQ(AnimatorOf(*e).GetFloat("XHit"), 0);
}

// Each divisor applies to the spawn speed of 4, not to the slowed one: after 2 and then 4 the
// speed is 4 / 4 = 1, not 4 / 8. The shorter second slow does not cut the 3 seconds of the first.
TEST_F(EnemyTest, SlowsDoNotStackAndBadDivisorsAreIgnored) {
    auto* e = Spawn("Enemy_CBT2", 100, 0, BonusType::none, 4);
    auto* fx = e->m_SlowFx.Get();
    e->OnSlowEffect(2, 3);
    e->OnSlowEffect(4, 1);
    EXPECT_EQ(e->m_myAgent()->speed, 1);
    EXPECT_TRUE(fx->isPlaying());
    // A zero or negative divisor must change neither the speed nor the time left; had its 10
    // seconds been taken, the recovery checked below would come too late.
    for (const float bad : {0.0f, -2.0f}) {
        e->OnSlowEffect(bad, 10);
        EXPECT_EQ(e->m_myAgent()->speed, 1) << bad;
    }
    RunFor(2.9f);
    EXPECT_EQ(e->m_myAgent()->speed, 1);
    // Now 3.1 s in, just past the first slow's 3 s.
    RunFor(0.2f);
    EXPECT_EQ(e->m_myAgent()->speed, 4);
    EXPECT_FALSE(fx->isEmitting());
}

TEST_F(EnemyTest, ASpawnEndsTheSlowOfThePreviousLife) {
    auto* e = Spawn("Enemy_CBT2", 1, 0, BonusType::none, 4);
    e->OnSlowEffect(2, 30);
    // Almost all of the 30 seconds are still left when the copy goes back.
    e->gameObject()->SetActive(false);  // back to the pool mid-slow
    auto* again = Spawn("Enemy_CBT2", 1, 0, BonusType::none, 4);
    ASSERT_EQ(again, e) << "the pool hands out the first free copy";
    EXPECT_EQ(e->m_SlowEffectLeft, 0);
    EXPECT_FALSE(e->m_SlowFx->isEmitting());
    // Running on shows that no remainder of the old slow touches the new life's speed.
    RunFor(1);
    EXPECT_EQ(e->m_myAgent()->speed, 4);
}

TEST_F(EnemyTest, AKillInMidJumpLandsAtOnceAndSkipsTheSplat) {
    auto* e = Spawn("Enemy_Small", 5);
    const float ground = e->m_InitialTTOffset.y;
    // An expired timer makes the enemy jump in the next frame, without waiting for the random
    // delay.
    e->m_jumpTimer = 0;
    Frame();  // the jump starts
    ASSERT_TRUE(e->m_IsJumping);
    RunFor(0.1f);
    EXPECT_GT(e->m_TargetTransform->localPosition().y, ground + 0.1f);
    // Counted before the kill, so that only the landing it causes makes the difference.
    const int landFx = ActiveIn("Fx_EnemyLand");
    // The lethal hit completes the jump within this call: the checks below run without another
    // frame.
    e->OnDamageTaken(10, nullptr, DamageType::Basic, {0, 1, 0});
    EXPECT_FLOAT_EQ(e->m_TargetTransform->localPosition().y, ground);
    EXPECT_FALSE(e->m_IsJumping);
    EXPECT_EQ(ActiveIn("BloodSplat"), 0);
    EXPECT_EQ(ActiveIn("Fx_EnemyLand"), landFx + 1) << "the completed jump lands";
}

TEST_F(EnemyTest, AJumpRisesAndFallsBackAndTheNextIsDrawnFromItsHeight) {
    auto* e = Spawn("Enemy_DeathDrop", 50);
    const float ground = e->m_InitialTTOffset.y;
    e->m_jumpTimer = 0;
    Frame();
    ASSERT_TRUE(e->m_IsJumping);
    // Take-off shows itself once, as either the sound or the effect, so the sum is checked.
    EXPECT_EQ(Plays("EnemyJump") + ActiveIn("Fx_EnemyJump"), 1) << "take-off effect";
    // h in [2, 4]: the next jump comes h/3 + [5, 10] s later; the arc lasts h/3 s.
    EXPECT_GE(e->m_jumpTimer, 2.0f / 3 + 5 - 0.02f);
    EXPECT_LE(e->m_jumpTimer, 4.0f / 3 + 10);
    float top = ground;
    // The longest arc, for h = 4, lasts 4/3 s, so 2 s is enough for any draw.
    ASSERT_TRUE(RunUntil(
        [&] {
            top = std::max(top, e->m_TargetTransform->localPosition().y);
            return !e->m_IsJumping;
        },
        2));
    // Heights are sampled once per frame and can miss the peak, hence the 0.1 of slack below the
    // lowest h of 2.
    EXPECT_GE(top, ground + 1.9f);
    EXPECT_LE(top, ground + 4.01f);
    EXPECT_FLOAT_EQ(e->m_TargetTransform->localPosition().y, ground);
    EXPECT_EQ(ActiveIn("Fx_EnemyLand"), 1);
}

TEST_F(EnemyTest, ADyingEnemyIsSilentAndStaysOnTheGround) {
    auto* e = Spawn("Enemy_Small", 5);
    e->m_AmbientSound = SoundEffect("GateBump");
    // Equal bounds fix the random pause at 0.1 s, so 0.35 s has room for at least two sounds.
    e->m_AbmientSoundRandomTime = {0.1f, 0.1f};
    e->m_AmbientSoundCounter = 0;
    RunFor(0.35f);
    EXPECT_GE(Plays("GateBump"), 2) << "alive, it grumbles";
    // An explosive death without a tumble lasts until the death state ends.
    e->GetComponent<Enemies::GoryManager>()->m_RagdollChance = 0;
    e->OnDamageTaken(10, nullptr, DamageType::Explosive, {0, 1, 0});
    const int grumbles = Plays("GateBump");
    // A living enemy would jump after 0.05 s; the second that follows must pass without a jump or
    // a new ambient sound.
    e->m_jumpTimer = 0.05f;
    RunFor(1);
    ASSERT_TRUE(e->gameObject()->activeSelf());
    EXPECT_EQ(Plays("GateBump"), grumbles);
    EXPECT_FALSE(e->m_IsJumping);
}

TEST_F(EnemyTest, AFlyingEnemyBobsAroundItsOwnHeight) {
    auto* e = dynamic_cast<Enemies::Flying_Enemy*>(Spawn("Enemy_Flying", 5));
    ASSERT_NE(e, nullptr);
    Frame();
    const float base = e->m_InitialPos.y;
    EXPECT_NEAR(base, 2.5f, 0.5f + 1e-4f);
    float lo = 100, hi = -100;
    // The loop must span a whole sine period, about 6.28 s, or hi - lo would not reach 2.
    for (int i = 0; i < 72 * 7; ++i) {
        Frame();
        const float y = e->m_Visual->localPosition().y;
        // The bob follows the level clock around the height stored for this enemy, not the time
        // since its spawn.
        EXPECT_NEAR(y, base + std::sin(Time::timeSinceLevelLoad()), 1e-4f);
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    EXPECT_NEAR(hi - lo, 2, 0.01f);
}

TEST_F(EnemyTest, ATemplateWithoutOptionalPoolsOrSoundsWorks) {
    auto* e = Spawn("Enemy_Small", 5);
    e->gameObject()->SetActive(false);
    // Every copy is stripped, so it does not matter which one the next spawn hands out.
    for (auto& c : PoolOf("Enemy_Small")->pool) {
        auto* d = c->GetComponent<Enemies::EnemyDefault>();
        d->m_HitText = {};
        d->m_Soul = {};
        d->m_SpawnFX = {};
        d->m_JumpFx = {};
        d->m_LandFx = {};
        d->hitSound = {};
        d->m_AmbientSound = {};
        d->m_JumpSound = {};
        d->m_LifeBar = {};
        d->m_SlowFx = {};
    }
    // A bonus is set so that the death reaches the soul step with no soul pool to draw from.
    e = Spawn("Enemy_Small", 5, 0, BonusType::ult);
    e->m_jumpTimer = 0;
    RunFor(0.2f);
    e->OnSlowEffect(2, 1);
    // The first hit leaves 3 health and the second kills, so both the wounded and the dying path
    // run without the optional parts.
    e->OnDamageTaken(2, nullptr, DamageType::Basic, {0, 1, 1});
    e->OnDamageTaken(5, nullptr, DamageType::Basic, {0, 1, 1});
    EXPECT_TRUE(RunUntil([&] { return !e->gameObject()->activeSelf(); }, 5));
    // Missing parts must also pass without an error in the log, not merely without a crash.
    EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

// The enemies' animator controllers, with the rest of the shipped content, load cleanly.
TEST(AnimatorEnemyContent, PassesTheContentCheck) {
    const auto result = platform::CheckContent(GATEHOLD_CONTENT_DIR);
    for (const auto& e : result.errors)
        ADD_FAILURE() << e.ToString();
}

}  // namespace
}  // namespace gatehold::test
