/*
 * Follows the ultimate from gaining charge through its start and firing to each way it can end.
 * Charge rules are checked by direct calls, while starts, grabs and shots go through the scripted
 * hands of the base world. Those tests make a manager, run a frame so that it starts, set the
 * charge by hand and then script input for the current frame. Setting the charge comes after the
 * first frame and after score awards, because awards add charge of their own. The last tests cover
 * endings other than the timer and managers with incomplete data.
 */
#include <cmath>

#include "core/StatisticsKeys.h"
#include "scoring/UltWorld.h"

namespace gatehold::test {
namespace {

using platform::GameObject;
using platform::Vector3;

class UltManagerTest : public UltWorld {};

TEST_F(UltManagerTest, ChargeAddsUpToAFullChargeAndThePlaysReadySoundOnReachingIt) {
    struct Case {
        UltType type;
        float start, add, charge;
        size_t ready;
    } cases[] = {
        {UltType::Crossbow, 99, 1, 100, 1},      // reaching 100
        {UltType::Crossbow, 100, 5, 100, 0},     // already full
        {UltType::Crossbow, 40, 20000, 100, 1},  // the development key, clamped
        {UltType::Crossbow, 50, -60, 0, 0},      // never below 0
        {UltType::None, 99, 1, 100, 0},          // no ultimate: silent
    };
    for (const Case& c : cases) {
        UltManager* u = MakeManager(c.type);
        u->m_currentCharge = c.start;
        // Plays are counted over the whole test, so each case compares against the count before
        // its own call.
        const size_t before = Plays("UltReady");
        EXPECT_EQ(u->AddUltCharge(c.add), c.charge) << c.start << " + " << c.add;
        EXPECT_EQ(Plays("UltReady") - before, c.ready) << c.start << " + " << c.add;
        // Each case gets a fresh manager, and the frame lets the old one go before the next is
        // made.
        platform::Destroy(u->gameObject());
        Frame();
    }
}

TEST_F(UltManagerTest, ChargeFromAScoreIsItsPlaceBetweenTheStepsAndAnEmptySpanChangesNothing) {
    UltManager* u = MakeManager();
    u->m_LastUltStep = 1000;
    u->m_NextUltStep = 2000;
    // (1500 - 1000) / (2000 - 1000) is half the span, so 50. A score of 500 would give -50 and
    // 2500 would give 150; both are clamped to the range 0 to 100.
    EXPECT_EQ(u->UpdateUltCharge(1500), 50);
    EXPECT_EQ(u->UpdateUltCharge(500), 0);
    // Every call that lands on a full charge plays the ready sound.
    EXPECT_EQ(u->UpdateUltCharge(2500), 100);
    EXPECT_EQ(u->UpdateUltCharge(2000), 100);
    EXPECT_EQ(Plays("UltReady"), 2u);

    // No span (a level without an ultimate, a step of 0): the charge stays, never NaN.
    u->m_currentCharge = 30;
    // Equal steps would divide by zero, so the method must return the charge it already has. The
    // second pair shows that the width of the span matters, not whether the steps are 0.
    u->m_LastUltStep = u->m_NextUltStep = 0;
    EXPECT_EQ(u->UpdateUltCharge(10000), 30);
    u->m_LastUltStep = u->m_NextUltStep = 1000;
    EXPECT_EQ(u->UpdateUltCharge(10000), 30);
    EXPECT_FALSE(std::isnan(u->m_UltCharge()));
}

TEST_F(UltManagerTest, EveryScoreAwardAndUltSoulChargesTheUltimateAndTheDisplayShowsIt) {
    UltManager* u = MakeManager();
    scoring->m_UltGainPerEnemyDeath = 2;
    Frame();
    // The gain is per award and does not depend on the points: 30 points and 0 points add 2 each,
    // which makes 4.
    ScoringManager::AddScorePoints(30);
    ScoringManager::AddScorePoints(0);  // still an award for the charge
    EXPECT_EQ(u->m_UltCharge(), 4);
    RunFor(1);
    EXPECT_FLOAT_EQ(ultBars[0]->fillAmount(), 0.04f);
    EXPECT_FALSE(boltObject->activeSelf());
    // An ult soul goes through the same link.
    ASSERT_TRUE(UltChargeLink::AddUltCharge);
    // 4 + 96 fills the charge exactly. The link must be set before it is called, and the call's
    // result is dereferenced to read the new charge.
    EXPECT_EQ(*UltChargeLink::AddUltCharge(96), 100);
    // Another award, so that the display takes up the full charge; the 2 it adds are clamped away.
    ScoringManager::AddScorePoints(0);
    EXPECT_TRUE(boltObject->activeSelf());
}

TEST_F(UltManagerTest, BothSticksStartTheUltimateOnlyWhenItIsFullReadyAndNotRunning) {
    struct Case {
        const char* what;
        UltType type;
        float charge;
        bool bothSticks;
        bool starts;
    } cases[] = {
        {"full, both sticks", UltType::Crossbow, 100, true, true},
        {"one stick", UltType::Crossbow, 100, false, false},
        {"not full", UltType::Crossbow, 99.5f, true, false},
        {"no ultimate", UltType::None, 100, true, false},
    };
    for (const Case& c : cases) {
        UltManager* u = MakeManager(c.type);
        // The manager starts in this frame, so the charge is set only afterwards.
        Frame();
        u->m_currentCharge = c.charge;
        if (c.bothSticks)
            BothSticks(frame());
        else
            script.Press(When::Frame(frame()), Controller::Right, Button::Thumbstick);
        Frames(2);
        EXPECT_EQ(u->m_IsUsingUlt, c.starts) << c.what;
        if (c.type == UltType::None) {
            EXPECT_FALSE(u->m_RightUlt) << "no weapon is made";
        }
        // Takes the manager away even if its ultimate is running, so that the next case begins
        // with free hands.
        platform::Destroy(u->gameObject());
        // The one-stick case never releases its stick. Without this, the next case would begin
        // with a stick held down and no new press.
        script.Release(When::Frame(frame()), Controller::Both, Button::Thumbstick);
        Frames(2);
    }

    // Already running: a second press starts nothing new (the charge, reset to the award's
    // gain, is kept).
    UltManager* u = MakeManager();
    Frame();
    u->m_currentCharge = 100;
    BothSticks(frame());
    Frames(2);
    ASSERT_TRUE(u->m_IsUsingUlt);
    // A second start would empty the charge again, so finding 100 afterwards proves that the press
    // was ignored.
    u->m_currentCharge = 100;
    BothSticks(frame());
    Frames(2);
    EXPECT_EQ(u->m_currentCharge, 100);
}

TEST_F(UltManagerTest, AnUltimateLocksTheHandsOnTwoFiringWeaponsAndHandsThemBackAtTheEnd) {
    // A bow in the right hand from the start.
    GameObject* bow = Create("Bow");
    bow->transform()->SetPosition(kRightHand);
    // The bow lies where the right hand is and the grip is pressed from frame 0, so the first
    // frame already takes it.
    bow->AddComponent<platform::xr::Grabbable>();
    script.Press(When::Frame(0), Controller::Right, Button::HandTrigger);
    UltManager* u = MakeManager(UltType::Crossbow, 15, 1000);
    Frame();
    ASSERT_EQ(right->grabbedObject(), bow->GetComponent<platform::xr::Grabbable>());
    ASSERT_TRUE(u->m_RightUlt && u->m_LeftUlt);
    EXPECT_FALSE(u->m_RightUlt->activeSelf()) << "made put away";

    // Gives the score a value above 0, so the step recorded at the end can be told from its
    // default.
    ScoringManager::AddScorePoints(400);
    u->m_currentCharge = 100;
    BothSticks(frame());
    Frame();
    ASSERT_TRUE(u->m_IsUsingUlt);
    EXPECT_EQ(u->m_UltCharge(), 1) << "emptied, then the start's award";
    EXPECT_EQ(u->SpecialMessage(), UltManager::kSpecialMessage);
    EXPECT_FALSE(right->isHolding()) << "the bow is dropped";
    // While canRelease is false, the hands cannot let go of what they take. The end of the
    // ultimate must set it back, or the player could never drop anything again.
    EXPECT_FALSE(right->canRelease);
    EXPECT_FALSE(left->canRelease);
    // Plain pointers are enough here: at a timed end the weapons are switched off, not destroyed,
    // and they are read again after it.
    GameObject* rw = u->m_RightUlt.Get();
    GameObject* lw = u->m_LeftUlt.Get();
    EXPECT_TRUE(rw->activeSelf());
    EXPECT_EQ(rw->transform()->parent(), rightSocket);
    EXPECT_EQ(lw->transform()->parent(), leftSocket);
    EXPECT_GE(rw->transform()->localScale().x, 0.1f);
    EXPECT_LT(rw->transform()->localScale().x, 0.5f) << "grows from a tenth";
    // The first ultimate materialises too.
    RunFor(0.5f);
    EXPECT_NEAR(rw->transform()->localScale().x, 1.0f, 1e-4f);
    // The template starts at 1, so a value between the limits shows the dissolve still under way
    // when the growth is already finished.
    const float amount = WeaponMaterial(rw)->GetFloat("_Amount");
    EXPECT_GT(amount, 0.05f);
    EXPECT_LT(amount, 0.95f);

    // Both hands take their weapon (the right hand away from the dropped bow first); the right
    // one fires at once, then every 0.5 s.
    script.SetPose(When::Frame(frame()), platform::xr::TrackedNode::RightHand,
                   {kRightHand + Vector3(0, 0, 0.08f), {}});
    Frame();
    // The right grip has been down since frame 0, so it has to open before it can close on the
    // weapon.
    Grip(frame(), Controller::Right);
    Grip(frame(), Controller::Left);
    // Room for the release, the press one frame later and the grab itself.
    Frames(3);
    ASSERT_EQ(right->grabbedObject(), rw->GetComponent<platform::xr::Grabbable>());
    ASSERT_EQ(left->grabbedObject(), lw->GetComponent<platform::xr::Grabbable>());
    const int shotsBefore =
        GameplayStatistics::GetIntValue(StatisticsKeyName(StatisticsKeys::ArrowsShot));
    IndexTrigger(frame(), Controller::Right, true);
    Frame();
    EXPECT_EQ(Out(bolts), 1);
    Frame();
    EXPECT_FLOAT_EQ(platform::xr::XrInput::Get().VibrationOf(Controller::Right).amplitude, 0.6f)
        << "the right hand feels it";
    EXPECT_EQ(Plays("UltFire"), 1u);
    // Shots at 0, 0.5 and 1.0 s make 3.
    RunFor(1.0f);
    EXPECT_EQ(GameplayStatistics::GetIntValue(StatisticsKeyName(StatisticsKeys::ArrowsShot)) -
                  shotsBefore,
              3);
    // Now both: each weapon on its own timer.
    IndexTrigger(frame(), Controller::Left, true);
    // The right weapon adds shots at 1.5 and 2.0 s; the left fires at once and then twice more. 3
    // + 2 + 3 = 8.
    RunFor(1.0f);
    EXPECT_EQ(GameplayStatistics::GetIntValue(StatisticsKeyName(StatisticsKeys::ArrowsShot)) -
                  shotsBefore,
              8);

    // The end, 15 s after the start: hands free and empty, weapons away, the next step set.
    RunFor(12.0f);
    // About 14.6 s have passed since the start: 0.5 + 1 + 1 + 12 and a few single frames. The next
    // 0.6 s cross the 15 s mark.
    EXPECT_TRUE(u->m_IsUsingUlt);
    RunFor(0.6f);
    EXPECT_FALSE(u->m_IsUsingUlt);
    EXPECT_TRUE(right->canRelease);
    EXPECT_TRUE(left->canRelease);
    EXPECT_FALSE(right->isHolding());
    EXPECT_FALSE(left->isHolding());
    EXPECT_FALSE(rw->activeSelf());
    EXPECT_FALSE(lw->activeSelf());
    // The next charge is measured from the score at the end, so points made during the ultimate do
    // not count towards it. 500 points later the charge would stand at half.
    EXPECT_EQ(u->m_LastUltStep, ScoringManager::GetCurretnScore());
    EXPECT_EQ(u->m_NextUltStep, u->m_LastUltStep + 1000);
    EXPECT_FALSE(u->SpecialMessage());
    EXPECT_NEAR(
        GameplayStatistics::GetFloatValue(StatisticsKeyName(StatisticsKeys::TimeUltimateActive)),
        15.0f, 0.05f);
}

TEST_F(UltManagerTest, AWeaponWithoutAMuzzleTakesNoProjectile) {
    UltManager* u = MakeManager();
    Frame();
    auto* gun = u->m_RightUlt->GetComponent<Ultimate>();
    gun->m_MunitionSocket = nullptr;
    RunFor(0.5f);  // the pool fills
    // The number of bolts out is taken before firing, so the check below compares against it and
    // not against 0.
    const int out = Out(bolts);
    gun->Fire();
    // Fired twice on purpose: the message must still appear only once.
    gun->Fire();
    EXPECT_EQ(Out(bolts), out);
    EXPECT_EQ(Logged("Ultimate without a munition socket"), 1);
}

TEST_F(UltManagerTest, LeavingTheLevelDuringAnUltimateHandsTheRigBackFree) {
    UltManager* u = MakeManager();
    Frame();
    u->m_currentCharge = 100;
    BothSticks(frame());
    Frame();
    Grip(frame(), Controller::Right);
    Frames(3);
    ASSERT_TRUE(right->isHolding());
    // Refs are copied out because the manager goes with its level. They turn false once their
    // object is destroyed, where a plain pointer would dangle.
    platform::Ref<GameObject> rw = u->m_RightUlt;
    platform::Ref<GameObject> lw = u->m_LeftUlt;

    // The rig lives outside the level and its sockets hold the weapons, so unloading the scene
    // must also clear what the manager placed in the rig.
    engine().UnloadSceneNow(*level);
    Frame();
    EXPECT_TRUE(right->canRelease);
    EXPECT_TRUE(left->canRelease);
    EXPECT_FALSE(right->isHolding());
    EXPECT_FALSE(rw) << "the weapon held in the rig is gone with the level";
    EXPECT_FALSE(lw);
    EXPECT_TRUE(rightSocket->children().empty());
    EXPECT_TRUE(leftSocket->children().empty());
}

TEST_F(UltManagerTest, BothWeaponsCarriedAwayEndTheUltimateAtOnce) {
    UltManager* u = MakeManager();
    Frame();
    u->m_currentCharge = 100;
    BothSticks(frame());
    Frame();
    // Detaching keeps the world position, so the weapon only leaves its place with the next line,
    // almost 10 units from the hand.
    u->m_RightUlt->transform()->SetParent(nullptr, true);
    u->m_RightUlt->transform()->SetPosition({10, 0, 0});
    Frame();
    EXPECT_FALSE(u->m_RightUlt->activeSelf());
    EXPECT_TRUE(u->m_IsUsingUlt) << "one weapon left";
    u->m_LeftUlt->transform()->SetParent(nullptr, true);
    u->m_LeftUlt->transform()->SetPosition({-10, 0, 0});
    // With the second weapon gone too, the ultimate ends long before its 15 s.
    Frame();
    EXPECT_FALSE(u->m_IsUsingUlt);
    EXPECT_TRUE(right->canRelease);
}

TEST_F(UltManagerTest, AnUltimateWithoutItsEntryOrWeaponDisablesTheManagerWithOneMessage) {
    UltManager* shortList = MakeManager(UltType::GrenadeLauncher);
    // The list is indexed by type. Two entries cover None and Crossbow, so GrenadeLauncher has
    // none. Both lists are changed before the first frame, since the manager checks them when it
    // starts.
    shortList->m_Ults.resize(2);
    UltManager* noWeapon = MakeManager(UltType::Crossbow);
    noWeapon->m_Ults[1].ultTemplate = platform::Template();
    Frame();
    EXPECT_FALSE(shortList->enabled());
    EXPECT_FALSE(noWeapon->enabled());
    EXPECT_FALSE(shortList->m_RightUlt);
    EXPECT_EQ(Logged("UltManager: no entry for the ultimate"), 1);
    EXPECT_EQ(Logged("UltManager: the ultimate Crossbow has no weapon"), 1);
    // A full charge and both sticks would start a working manager; a disabled one must ignore
    // them.
    noWeapon->m_currentCharge = 100;
    BothSticks(frame());
    Frames(2);
    EXPECT_FALSE(noWeapon->m_IsUsingUlt);
}

}  // namespace
}  // namespace gatehold::test
