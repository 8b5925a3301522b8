/*
 * Exercises the boss's body in a small simulated world: hits on weak points and body, the hit
 * flash, the choice of towers to strike, and the animation events. The fixture builds the boss and
 * its towers, and the tests move time forward by frames. Effects that wait for an update, such as
 * destruction, bone following and flashes, are checked after a frame has run, whereas damage and
 * tower picks are checked at once. Boss health, weak points and the current target are reached
 * through the shared data object.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "boss/BossWorld.h"
#include "core/ObjectPool.h"
#include "platform/render/Text.h"
#include "platform/runtime/Random.h"

namespace gatehold::test {
namespace {

using platform::GameObject;
using platform::Vector3;

class BossBodyTest : public BossWorld {
  protected:
    // The texts of the floating numbers now shown, oldest copy first.
    std::vector<std::string> Numbers() const {
        // Reads the numbers back from the object pool named Text. Inactive copies are skipped,
        // since a pool keeps used copies for later.
        std::vector<std::string> out;
        const Ref<ObjectPool>* pool = PoolManager::Instance()->Pools.Find("Text");
        for (const auto& copy : (*pool)->pool)
            if (copy && copy->activeSelf())
                out.push_back(copy->GetComponent<platform::Text>()->text);
        return out;
    }
    float FlashAmount() const { return data->m_BossMaterial->GetFloat("_FlashAmount"); }
    // The method above can already use this alias, because member function bodies are compiled as
    // if the class were complete.
    template <class T>
    using Ref = platform::Ref<T>;
};

// The hand survives the 4 and breaks on the 7 that follows. The boss then loses 4 + 7 + 15 = 26 in
// all, the break's 15 being a separate number on screen.
TEST_F(BossBodyTest, ABreakingShotCostsItsDamageAndTheBreakAndShowsBothNumbers) {
    MakeBoss();
    BossWeakPoint* hand = WeakPoint(WP::HandLeft);
    // Nothing exposed yet: the weak points have no health and take no hits.
    hand->OnDamageTaken(8, nullptr, DamageType::Basic, {0, 0, 0});
    EXPECT_EQ(data->m_BossCurrentHP, kMaxHP);
    EXPECT_EQ(hand->m_MaxHP, kHandHP);
    EXPECT_EQ(WeakPoint(WP::Head)->m_ExplosionDamage, kHeadBreak);

    data->WeakpointsActivation(true);
    hand->OnDamageTaken(4, nullptr, DamageType::Basic, {0, 0, 0});
    EXPECT_FALSE(data->m_GotHitHard);
    EXPECT_EQ(data->m_BossCurrentHP, kMaxHP - 4);
    // The breaking shot: its own damage, then the break's.
    hand->OnDamageTaken(7, nullptr, DamageType::Basic, {0, 0, 0});
    EXPECT_TRUE(data->m_GotHitHard);
    EXPECT_EQ(data->m_BossCurrentHP, kMaxHP - 4 - 7 - kHandBreak);
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"4", "7", "15"}));
    EXPECT_EQ(Out("Fx_Break"), 1);
    // A broken weak point ignores further hits until the next activation refills it.
    data->m_GotHitHard = false;
    hand->OnDamageTaken(7, nullptr, DamageType::Basic, {0, 0, 0});
    EXPECT_FALSE(data->m_GotHitHard);
    EXPECT_EQ(data->m_BossCurrentHP, kMaxHP - 26);
    // Switching the weak points off also leaves the hand at full health again.
    data->WeakpointsActivation(false);
    EXPECT_EQ(hand->_currentHP, kHandHP);
}

// 500 and 0.1 cost 2 each, so neither the amount nor the damage type matters for the body. The
// numbers show 2.5 as 2 and 3.5 as 4, each going to the nearest even integer.
TEST_F(BossBodyTest, BodyHitsCostTwoWhateverTheyDealAndNumbersRoundHalvesToEven) {
    MakeBoss();
    body->OnDamageTaken(500, nullptr, DamageType::Explosive, {0, 0, 0});
    body->OnDamageTaken(0.1f, nullptr, DamageType::Ulti, {0, 0, 0});
    EXPECT_EQ(data->m_BossCurrentHP, kMaxHP - 4);
    data->DamageBoss(2.5f, 0.1f);
    data->DamageBoss(3.5f, 0.1f);
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"2", "2", "2", "4"}));
}

TEST_F(BossBodyTest, ASecondHitRestartsTheFlashFromWhereItStands) {
    MakeBoss();
    Frame();
    data->DamageBoss(1, 0.5f);
    RunFor(0.6f);  // past the top, on its way down
    const float during = FlashAmount();
    // The flash must stand strictly between its ends; at 0 a restart from the current value would
    // look the same as one from the beginning.
    ASSERT_GT(during, 0.2f);
    ASSERT_LT(during, 1.0f);
    data->DamageBoss(1, 0.5f);
    Frame();
    EXPECT_GE(FlashAmount(), during) << "from the current value up again, not from 0";
    RunFor(0.9f);
    // 0.9 seconds after the second hit is about 1.5 after the first. By 1.2 seconds after the
    // second hit the flash has to be gone.
    EXPECT_GT(FlashAmount(), 0) << "the first flash would be over by now";
    RunFor(0.3f);
    EXPECT_EQ(FlashAmount(), 0);
}

TEST_F(BossBodyTest, TheBossPicksValidTowersOnlyAndNeverTheSameTwiceInARow) {
    MakeBoss();
    BossTargetTower* a = Tower({10, 0, 20}, 0);
    BossTargetTower* b = Tower({-10, 0, 20}, 0);
    BossTargetTower* plain = Tower({0, 0, 30}, 0, true, false);
    BossTargetTower* unbuilt = Tower({0, 0, 40}, 0, false, false);
    BossTargetTower* out = Tower({5, 0, 40}, 0);
    // The long time keeps this tower out for the whole test.
    out->GetComponent<TowerHandler>()->DeactivateTower(1000);
    EXPECT_FALSE(plain->IsValidTarget());
    EXPECT_FALSE(unbuilt->IsValidTarget());
    EXPECT_FALSE(out->IsValidTarget());
    // A fixed seed makes the picks the same in each run.
    engine().random().Seed(7);
    std::vector<BossTargetTower*> picks;
    for (int i = 0; i < 8; ++i)
        picks.push_back(data->PickTargetTower());
    // With two valid towers and no repeats, the eight picks have to alternate between them.
    for (size_t i = 0; i < picks.size(); ++i) {
        EXPECT_TRUE(picks[i] == a || picks[i] == b) << i;
        if (i > 0) {
            EXPECT_NE(picks[i], picks[i - 1]) << i;
        }
    }
    EXPECT_TRUE(b->_CurrentFX || a->_CurrentFX) << "the chosen tower shows its marker";

    // The last chosen is the only valid one: no pick, and it stays the last chosen.
    BossTargetTower* last = picks.back();
    (last == a ? b : a)->GetComponent<TowerHandler>()->DeactivateTower(1000);
    EXPECT_EQ(data->PickTargetTower(), nullptr);
    EXPECT_EQ(data->m_CurrentTargetedTower(), last);

    // A point that goes away leaves the registry and is never chosen.
    const size_t registered = BossTargetTower::m_Targets.size();
    platform::Destroy(out->gameObject());
    Frame();
    EXPECT_EQ(BossTargetTower::m_Targets.size(), registered - 1);
    // The reference has to read as empty once its object is destroyed, which takes effect with the
    // frame that follows.
    platform::Ref<BossTargetTower> gone = a;
    platform::Destroy(a->gameObject());
    Frame();
    EXPECT_FALSE(gone);
    // Ending the countdown makes b valid again with the next frame, in case it was the one knocked
    // out above.
    b->GetComponent<TowerHandler>()->_deactivationCounter = 0;
    Frame();  // back
    // If b was the last choice it may not be repeated and nothing is picked; otherwise the last
    // choice was a, now destroyed, and b is free.
    EXPECT_EQ(data->PickTargetTower(), last == b ? nullptr : b);
}

TEST_F(BossBodyTest, TheBlowKnocksTheChosenTowerOutAndTheAnimationsEventsReachTheBoss) {
    MakeBoss();
    BossTargetTower* tower = Tower({10, 0, 20}, 0);
    // No tower chosen yet: the blow strikes nothing.
    body->HitTurret();
    EXPECT_FALSE(tower->GetComponent<TowerHandler>()->IsDeactivated);
    EXPECT_FALSE(log().Contains("Break Turret ! ", platform::LogLevel::Info));

    ASSERT_EQ(data->PickTargetTower(), tower);
    ASSERT_TRUE(tower->_CurrentFX);
    body->HitTurret();
    const TowerHandler* handler = tower->GetComponent<TowerHandler>();
    EXPECT_TRUE(handler->IsDeactivated);
    EXPECT_EQ(handler->_deactivationCounter, 20);
    EXPECT_FALSE(tower->_CurrentFX) << "the marker goes with the blow";
    EXPECT_TRUE(log().Contains("Break Turret ! ", platform::LogLevel::Info));
    EXPECT_FALSE(tower->IsValidTarget()) << "knocked out";

    data->WeakpointsActivation(true);
    body->TooLateToHit();
    EXPECT_TRUE(animator->GetBool("TooLateToHit"));
    EXPECT_FALSE(Exposed(WP::HandLeft));

    // The sound is started first, because a check that PopIn silences it would otherwise pass
    // without PopIn doing anything.
    data->m_OnAppearSounds.Play();
    int reallyAppeared = 0;
    data->m_OnBossReallyAppear.AddListener([&] { ++reallyAppeared; });
    body->PopIn();
    EXPECT_EQ(reallyAppeared, 1);
    EXPECT_FALSE(data->m_OnAppearSounds.IsPlaying());
}

TEST_F(BossBodyTest, WeakPointsFollowTheirBonesAfterTheUpdates) {
    MakeBoss();
    Frame();
    platform::Transform* bone = root->transform()->Find("Model/LeftBone");
    bone->SetPosition({3, 4, 5});
    // The bone was moved from outside, and one frame is enough for the weak point to reach it.
    Frame();
    EXPECT_EQ(WeakPoint(WP::HandLeft)->transform()->position(), Vector3(3, 4, 5));
    WeakPoint(WP::Head)->m_MatchingTarget = nullptr;
    // Drops earlier entries so that the count covers just the three frames that follow.
    log().Clear();
    Frames(3);
    int errors = 0;
    for (const auto& e : log().entries)
        if (e.text == "No target for Weakpoint has been set !") ++errors;
    EXPECT_EQ(errors, 3) << "every frame";
}

TEST_F(BossBodyTest, ABossWithoutWeakPointsOrAnimatorStatesDegradesWithOneWarning) {
    MakeBoss(false);
    int warnings = 0;
    for (const auto& e : log().entries)
        if (e.text.find("has no weak points") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
    Tower({10, 0, 20}, 0);
    data->BeginBoss();
    Frame();
    SurfaceToIdle();
    IdleToAttack();
    RunFor(kChargeTime + 0.1f);
    EXPECT_TRUE(Trigger("AttackTower")) << "it fights on";
    // The first boss has to leave before another is made; otherwise the second half would run with
    // two of them.
    platform::SceneManager::Get().UnloadSceneNow("BOSS");
    Frame();

    // An animator without the states the fight waits for: the boss never begins.
    MakeBoss();
    // The smallest controller that builds: one layer with a single state, whose name is none of
    // those the fight waits for.
    auto bare = std::make_shared<platform::AnimatorController>();
    bare->layers.emplace_back();
    bare->layers.back().name = "Base";
    bare->layers.back().states.emplace_back();
    bare->layers.back().states.back().name = "Default";
    ASSERT_TRUE(bare->Build());
    animator->SetController(platform::RecordRef<platform::AnimatorController>(bare, "bare.json"));
    log().Clear();
    // Beginning twice shows that the warning is logged once, not once per attempt.
    data->BeginBoss();
    data->BeginBoss();
    EXPECT_FALSE(data->m_BossBegin);
    EXPECT_EQ(log().Count(platform::LogLevel::Warning), 1);
    EXPECT_TRUE(log().Contains(
        "Boss Boss: its animator lacks the states Idle, Dissappear, Head_Down_Idle, Dead the fight "
        "waits for; the boss stays hidden",
        platform::LogLevel::Warning));
    // Twice the usual hidden time passes, so a boss that had merely been delayed would have
    // surfaced.
    RunFor(kHiddenTime * 2);
    EXPECT_EQ(State(), BossState::HiddenWaiting);
}

}  // namespace
}  // namespace gatehold::test
