/*
 * Drives the boss's state machine by time, damage and animation states, and checks which of them
 * move it, where to, and what else changes on the way. The scripted animator never leaves a state
 * by itself, so a test plays "Idle", "Dissappear", "Default" or "Dead" where the fight needs one,
 * and lets a frame pass for the machine to react. A boss is made after its towers, the fight is
 * begun, and one frame lets the machine start before the test goes on. Triggers stay set until a
 * test clears them, because no transition uses them up.
 */
#include <functional>

#include "boss/BossWorld.h"

namespace gatehold::test {
namespace {

using platform::Vector3;

class BossStateMachineTest : public BossWorld {
  protected:
    // A fresh boss with the fight begun and one valid tower, brought into `state` the way a
    // fight gets there.
    void BringTo(BossState state) {
        // A boss left by the row before goes first, since MakeBoss loads its scene under the same
        // name again. On the first call root is still null and there is nothing to unload.
        if (root) {
            platform::SceneManager::Get().UnloadSceneNow("BOSS");
            Frame();
        }
        // One tower serves all rows: it does not belong to the boss's scene, so it outlives each
        // boss. What a row does to it must be undone there.
        if (!tower) tower = Tower({10, 0, 20}, 180);
        MakeBoss();
        data->BeginBoss();
        Frame();
        if (state == BossState::HiddenWaiting) return;
        if (state == BossState::Dying) {
            data->DamageBoss(kMaxHP, 0.1f);
            return;
        }
        if (state == BossState::Appearing) {
            ASSERT_TRUE(RunUntil([&] { return State() == BossState::Appearing; }, kHiddenTime + 1));
            return;
        }
        SurfaceToIdle();
        if (state == BossState::Idle) return;
        IdleToAttack();
        if (state == BossState::Attacking) return;
        if (state == BossState::Dissapearing) {
            Anim("Dissappear");
            Frame();
            return;
        }
        // The new boss is in phase 1, where the left hand is the exposed one; breaking it
        // interrupts the attack.
        Shoot(WP::HandLeft, kHandHP);  // Damaged
        Frame();
    }

    BossTargetTower* tower = nullptr;
};

// Rows that expect the state they start from prove that the boss stays; the others prove an exit.
// The checks after the loop look at the boss of the last row, so the row that ends in "Dead" must
// stay last.
TEST_F(BossStateMachineTest, EveryStateLeavesByItsOwnExitsOnly) {
    struct Case {
        BossState from;
        const char* what;
        std::function<void()> act;
        BossState to;
    } cases[] = {
        {BossState::HiddenWaiting, "the fight has not begun",
         [&] {
             data->StopBoss();
             RunFor(10);
         },
         BossState::HiddenWaiting},
        {BossState::HiddenWaiting, "no tower can be chosen",
         [&] {
             // Knocked out (for good: no enemy is alive to run its counter down).
             tower->GetComponent<TowerHandler>()->DeactivateTower(1000);
             RunFor(kHiddenTime * 2 + 0.5f);
             // The rows share this tower, so its counter is cleared for the next row, which needs
             // a tower the boss can choose.
             tower->GetComponent<TowerHandler>()->_deactivationCounter = 0;
         },
         BossState::HiddenWaiting},
        {BossState::HiddenWaiting, "a tower is chosen", [&] { RunFor(kHiddenTime + 0.1f); },
         BossState::Appearing},
        {BossState::Appearing, "the animation is not in Idle yet", [&] { RunFor(2); },
         BossState::Appearing},
        {BossState::Appearing, "the animation reached Idle",
         [&] {
             Anim("Idle");
             Frame();
         },
         BossState::Idle},
        {BossState::Idle, "the idle time is not over", [&] { RunFor(kIdleTime - 0.2f); },
         BossState::Idle},
        {BossState::Idle, "the idle time is over", [&] { RunFor(kIdleTime + 0.1f); },
         BossState::Attacking},
        {BossState::Attacking, "charging", [&] { RunFor(kChargeTime + 1); }, BossState::Attacking},
        {BossState::Attacking, "the weak point broke",
         [&] {
             Shoot(WP::HandLeft, kHandHP);
             Frame();
         },
         BossState::Damaged},
        {BossState::Attacking, "the blow landed (Dissappear)",
         [&] {
             Anim("Dissappear");
             Frame();
         },
         BossState::Dissapearing},
        {BossState::Damaged, "the animation is still reacting", [&] { RunFor(2); },
         BossState::Damaged},
        {BossState::Damaged, "Dissappear",
         [&] {
             Anim("Dissappear");
             Frame();
         },
         BossState::Dissapearing},
        {BossState::Dissapearing, "Default",
         [&] {
             Anim("Default");
             Frame();
         },
         BossState::HiddenWaiting},
        {BossState::Dying, "the death animation runs", [&] { RunFor(2); }, BossState::Dying},
        {BossState::Dying, "Dead, and never an attack after it",
         [&] {
             Anim("Dead");
             Frame();
             // Five times the idle time: a living boss in Idle would have begun an attack long
             // before.
             RunFor(kIdleTime * 5);
         },
         BossState::Idle},
    };
    for (const Case& c : cases) {
        BringTo(c.from);
        // A failed ASSERT inside a helper returns only from that helper, so the state is checked
        // again here before the row acts.
        ASSERT_EQ(State(), c.from) << c.what;
        c.act();
        EXPECT_EQ(BossStateMachine::StateName(State()), BossStateMachine::StateName(c.to))
            << "from " << BossStateMachine::StateName(c.from) << ": " << c.what;
    }
    // After its death the boss is hidden for good, and its weak points are never exposed again.
    EXPECT_FALSE(root->transform()->Find("Model")->gameObject()->activeSelf());
    EXPECT_FALSE(data->m_BossBegin);
    EXPECT_FALSE(Exposed(WP::HandLeft));
}

TEST_F(BossStateMachineTest, DeathCutsInFromEveryStateAndOnlyOnce) {
    for (BossState from : {BossState::HiddenWaiting, BossState::Appearing, BossState::Idle,
                           BossState::Attacking, BossState::Damaged, BossState::Dissapearing}) {
        BringTo(from);
        ASSERT_EQ(State(), from);
        // Effects from earlier rows may still be active, so the checks below use the difference
        // from this count.
        const int explosions = Out("Fx_Explode");
        const float hp = data->m_BossCurrentHP;
        data->DamageBoss(hp + 5, 0.1f);
        EXPECT_EQ(State(), BossState::Dying) << BossStateMachine::StateName(from);
        EXPECT_TRUE(Trigger("IsDead"));
        // Later blows count and show, but never restart the death.
        animator->ResetTrigger("IsDead");
        data->DamageBoss(3, 0.1f);
        body->OnDamageTaken(50, nullptr, DamageType::Basic, {0, 0, 0});
        EXPECT_EQ(State(), BossState::Dying);
        // The trigger was cleared before these two blows, so finding it set would mean that the
        // death had started again.
        EXPECT_FALSE(Trigger("IsDead"));
        // The first blow took 5 more than was left, which gives -5; the blow of 3 leads to -8, and
        // the 50 on the body takes off 2 more.
        EXPECT_FLOAT_EQ(data->m_BossCurrentHP, -10);
        Frame();
        EXPECT_EQ(Out("Fx_Explode") - explosions, 1) << "one explosion routine";
        RunFor(1);
        // The data has three target positions and a pause of 0.3 seconds: the first explosion
        // comes at once, the other two after about 0.3 and 0.6 seconds, well inside this second.
        EXPECT_EQ(Out("Fx_Explode") - explosions, 3) << "three positions";
    }
}

TEST_F(BossStateMachineTest, BreakingAHandFlipsThePhaseAndTheRightHandLowersTheHead) {
    // Two towers, because the boss surfaces three times here and does not take the same tower
    // twice in a row.
    Tower({10, 0, 20}, 180);
    Tower({-10, 0, 20}, 180);
    MakeBoss();
    data->BeginBoss();
    Frame();
    SurfaceToIdle();
    IdleToAttack();
    // Phase 1: the left hand glows.
    EXPECT_TRUE(Exposed(WP::HandLeft));
    EXPECT_FALSE(Exposed(WP::HandRight));
    EXPECT_FALSE(Exposed(WP::Head));
    RunFor(1);
    Shoot(WP::HandLeft, kHandHP);
    Frame();
    ASSERT_EQ(State(), BossState::Damaged);
    EXPECT_TRUE(Trigger("GetHitHard"));
    EXPECT_FALSE(data->IsHeadDown) << "no head down in phase 1";
    EXPECT_FALSE(Exposed(WP::Head));
    // The charge stopped: no blow, even long after its time.
    RunFor(kChargeTime + 1);
    EXPECT_FALSE(Trigger("AttackTower"));
    Anim("Dissappear");
    Frame();
    EXPECT_EQ(data->m_CurrentPhase, BossPhase::Phase_2);
    EXPECT_TRUE(animator->GetBool("IsPhase2"));
    EXPECT_EQ(animator->GetFloat("IsRightHanded"), 1);
    Anim("Default");
    Frame();

    // Phase 2: the right hand glows; breaking it lowers the head, which glows in turn.
    SurfaceToIdle();
    IdleToAttack();
    EXPECT_TRUE(Exposed(WP::HandRight));
    EXPECT_FALSE(Exposed(WP::HandLeft));
    Shoot(WP::HandRight, kHandHP);
    Frame();
    ASSERT_EQ(State(), BossState::Damaged);
    EXPECT_TRUE(data->IsHeadDown);
    EXPECT_TRUE(Exposed(WP::Head));
    EXPECT_FALSE(Exposed(WP::HandRight));
    // Head-down time counts only in Head_Down_Idle.
    RunFor(kHeadDownTime + 0.5f);
    EXPECT_FALSE(Trigger("HeadNoDamage"));
    Anim("Head_Down_Idle");
    Frame();
    Shoot(WP::Head, kHeadHP);
    Frame();
    EXPECT_TRUE(Trigger("HeadDownDamage"));
    EXPECT_FALSE(Exposed(WP::Head));
    Anim("Dissappear");
    Frame();
    EXPECT_EQ(data->m_CurrentPhase, BossPhase::Phase_1);
    EXPECT_FALSE(data->IsHeadDown);
    Anim("Default");
    Frame();

    // A blow that lands resets the phase, whichever it was.
    data->IncrementBossPhase();
    SurfaceToIdle();
    IdleToAttack();
    EXPECT_TRUE(Exposed(WP::HandRight));
    RunFor(kChargeTime + 0.1f);
    EXPECT_TRUE(Trigger("AttackTower"));
    EXPECT_TRUE(animator->GetBool("TooLateToHit"));
    EXPECT_FALSE(Exposed(WP::HandRight)) << "too late: nothing glows";
    Anim("Dissappear");
    Frame();
    EXPECT_EQ(State(), BossState::Dissapearing);
    EXPECT_EQ(data->m_CurrentPhase, BossPhase::Phase_1);
}

TEST_F(BossStateMachineTest, TheHeadComesBackUpWhenItsTimeIsOverUnbroken) {
    Tower({10, 0, 20}, 180);
    MakeBoss();
    data->BeginBoss();
    // Starting in phase 2 spares the test a whole first round, as breaking the left hand in phase
    // 1 does not lower the head.
    data->IncrementBossPhase();
    Frame();
    SurfaceToIdle();
    IdleToAttack();
    Shoot(WP::HandRight, kHandHP);
    Frame();
    Anim("Head_Down_Idle");
    // 1.7 of the 2 seconds pass here, and the next run takes the total to 2.2.
    RunFor(kHeadDownTime - 0.3f);
    EXPECT_FALSE(Trigger("HeadNoDamage"));
    RunFor(0.5f);
    EXPECT_TRUE(Trigger("HeadNoDamage"));
    EXPECT_FALSE(Exposed(WP::Head));
}

TEST_F(BossStateMachineTest, AppearancesMoveTheBossToTheTowerAndPlayTheirSoundsTheOtherWayRound) {
    BossTargetTower* a = Tower({10, 0, 20}, 135);
    BossTargetTower* b = Tower({-10, 0, 20}, 225);
    MakeBoss();
    data->BeginBoss();
    Frame();
    auto plays = [](const char* name) {
        size_t n = 0;
        for (const auto& e :
             platform::AudioSystem::Get().Log().Events(platform::AudioLogEntry::Event::Play))
            if (e.name == name) ++n;
        return n;
    };
    SurfaceToIdle();
    BossTargetTower* first = data->m_CurrentTargetedTower();
    // Either tower may be picked, so the test goes by the one the boss chose.
    ASSERT_TRUE(first == a || first == b);
    EXPECT_NEAR(
        platform::math::Distance(root->transform()->position(), first->transform()->position()), 0,
        1e-4f);
    EXPECT_NEAR(root->transform()->eulerAngles().y, first->BossSpawnAngle, 0.01f);
    EXPECT_EQ(plays("AppearAgain"), 1u) << "the very first appearance";
    EXPECT_EQ(plays("AppearFirst"), 0u);
    EXPECT_TRUE(data->FirstAppeared);
    IdleToAttack();
    Anim("Dissappear");
    Frame();
    Anim("Default");
    Frame();
    SurfaceToIdle();
    EXPECT_NE(data->m_CurrentTargetedTower(), first) << "never the same tower twice in a row";
    EXPECT_EQ(plays("AppearFirst"), 1u);
}

TEST_F(BossStateMachineTest, AMissingStateComponentIsReportedAndNeverEntered) {
    Tower({10, 0, 20}, 180);
    // The component is left out of the scene data, and the error is already logged before the
    // first frame.
    MakeBoss(true, "BossDamagedState");
    EXPECT_TRUE(log().Contains(
        "BossStateMachine: no component for the state Damaged; the boss never enters it",
        platform::LogLevel::Error));
    data->BeginBoss();
    Frame();
    SurfaceToIdle();
    IdleToAttack();
    // The break asks for a state the machine cannot enter, and the refusal must leave the current
    // state untouched.
    Shoot(WP::HandLeft, kHandHP);
    Frame();
    EXPECT_EQ(State(), BossState::Attacking) << "stays where it was";
    EXPECT_TRUE(log().Contains(
        "BossStateMachine: cannot enter Damaged (no state component); staying in Attacking",
        platform::LogLevel::Error));
}

}  // namespace
}  // namespace gatehold::test
