// The tutorial's steps: how a flag weighs its checks, how the manager steps through its flags and
// categories, the end of the tutorial, and each kind of check against a small fixture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneManagement/MainSceneManager.h"
#include "SceneManagement/SceneDefinition.h"
#include "Weapons/BulletShooter.h"
#include "Weapons/WeaponSwapPoint.h"
#include "core/GameplayStatistics.h"
#include "hub/PauseManager.h"
#include "interaction/PlayerHandsManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/SceneManager.h"
#include "platform/xr/Grabbable.h"
#include "scoring/UltManager.h"
#include "support/ContentFixture.h"
#include "support/GameWorld.h"
#include "support/LogCount.h"
#include "tutorial/FlagCheckGameplayStat.h"
#include "tutorial/FlagCheckGunShootAndReload.h"
#include "tutorial/FlagCheckIsSoundPlaying.h"
#include "tutorial/FlagCheckIsUltiActive.h"
#include "tutorial/FlagCheckObjectGrabbed.h"
#include "tutorial/FlagCheckSimpleBool.h"
#include "tutorial/FlagCheckWait.h"
#include "tutorial/FlagCheckWaitForAllDead.h"
#include "tutorial/FlagCheckWaveEnd.h"
#include "tutorial/FlagCheckWaveStarted.h"
#include "tutorial/FlagCheckWeaponBought.h"
#include "tutorial/FlagDefinition.h"
#include "tutorial/TutorialManager.h"
#include "waves/WavesManagerTwo.h"

using namespace platform;

namespace gatehold::test {
namespace {

// A check with a fixed answer that counts its evaluations.
class FixedCheck : public FlagCheck {
  public:
    // Read afresh at each evaluation, so a test can flip the answer between two frames.
    bool result = false;
    // Tells a check that ran and failed from one that was not asked at all, which the flag's state
    // alone would not show.
    int evaluations = 0;
    bool PerformCheck() override {
        ++evaluations;
        return result;
    }
};

// The tests fill this by position, so the order of the fields matters: {false, true} is a failing
// optional check, {true, false, true} a passing complete-if-cleared one, and {true, false, false,
// true} a passing skip.
struct CheckSpec {
    bool passes;
    bool optional = false;
    bool complete = false;
    bool skip = false;
};

// Builds a small tutorial in the scene and records what its flags do. MakeTutorial fills `flags`
// in the order of the categories, so index i is the flag named F plus i; checks are added
// afterwards and the test activates the root last.
class TutorialTest : public GameWorldTest {
  protected:
    // Both values are static and outlive the scene, so a test that sets them would otherwise leave
    // a running wave or a paused game to the next one.
    ~TutorialTest() override {
        WavesManagerTwo::WaveIsRunning = false;
        PauseManager::m_GameIsPaused = false;
    }

    // A manager whose children are flags named after `categories`' positions.
    TutorialManager* MakeTutorial(const std::vector<std::string>& categories) {
        GameObject* root = Create("Tutorial");
        // The root stays inactive while it is being built, so the manager and its flags do not
        // start before the test has added the checks. Each test has to activate it itself.
        root->SetActive(false);
        auto* manager = root->AddComponent<TutorialManager>();
        for (size_t i = 0; i < categories.size(); ++i) {
            GameObject* child = Create("Flag" + std::to_string(i), root->transform());
            auto* flag = child->AddComponent<FlagDefinition>();
            flag->Flag = "F" + std::to_string(i);
            flag->Category = categories[i];
            // The index is captured by value because the loop variable is gone by the time the
            // event fires. All flags write into the one list, so the order between different flags
            // can be compared too.
            flag->EventsBegin.AddListener(
                [this, i] { events.push_back("begin F" + std::to_string(i)); });
            flag->EventsEnd.AddListener(
                [this, i] { events.push_back("end F" + std::to_string(i)); });
            // Appended, not replaced: a test that builds a second tutorial must clear `flags`
            // first, or index 0 still means the first one.
            flags.push_back(flag);
        }
        return manager;
    }
    FixedCheck* AddCheck(FlagDefinition* flag, const CheckSpec& s) {
        // The check goes on the flag's own object. The order of the AddCheck calls counts, because
        // the flag weighs its checks one after the other.
        auto* c = flag->gameObject()->AddComponent<FixedCheck>();
        c->result = s.passes;
        c->isOptional = s.optional;
        c->CompleteIfCleared = s.complete;
        c->isSkip = s.skip;
        return c;
    }
    GameObject* Flag(int i) { return flags[static_cast<size_t>(i)]->gameObject(); }

    std::vector<FlagDefinition*> flags;
    std::vector<std::string> events;
};

// The expected results fit a running verdict that starts out passed: a failing required check
// turns it to failed, an optional one turns it back to passed. Failing then optional therefore
// ends passed, while optional then failing ends failed. A passing complete-if-cleared check
// overrides the verdict, and a skip is noted apart from it.
TEST_F(TutorialTest, AFlagWeighsItsChecksInOrder) {
    struct Case {
        const char* name;
        std::vector<CheckSpec> checks;
        // The value IsFlagCleared has before the first frame, as if something other than the
        // checks had cleared the flag.
        bool externallyCleared;
        bool clears;
        // Expected apart from `clears`, since a passing skip check marks the flag even while
        // another check still holds it back.
        bool skipsRest;
    };
    const Case cases[] = {
        {"one failing", {{false}}, false, false, false},
        {"all passing", {{true}, {true}}, false, true, false},
        {"an optional after a failing one excuses it",
         {{false}, {false, true}},
         false,
         true,
         false},
        {"an optional first excuses only itself", {{false, true}, {false}}, false, false, false},
        {"an optional first that fails", {{false, true}, {true}}, false, true, false},
        {"a passing complete-if-cleared wins", {{false}, {true, false, true}}, false, true, false},
        {"a failing complete-if-cleared does not",
         {{false, false, true}, {false}},
         false,
         false,
         false},
        {"a passing skip marks the category even if the flag waits",
         {{true, false, false, true}, {false}},
         false,
         false,
         true},
        {"a passing skip on a clearing flag", {{true, false, false, true}}, false, true, true},
        {"cleared from outside", {{false}}, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flags of the previous case were destroyed with their manager, so these pointers must
        // go before new ones are appended.
        flags.clear();
        // The two categories differ on purpose: when the first flag clears with its skip mark set,
        // the second one is not skipped with it, and CurrentFlag is 1 for any clearing case.
        TutorialManager* manager = MakeTutorial({"A", "B"});
        std::vector<FixedCheck*> checks;
        for (const CheckSpec& s : c.checks)
            checks.push_back(AddCheck(flags[0], s));
        // A failing check holds the second flag, so the manager cannot run past index 1.
        AddCheck(flags[1], {false});
        flags[0]->IsFlagCleared = c.externallyCleared;
        manager->gameObject()->SetActive(true);
        Frame();
        for (FixedCheck* check : checks)
            EXPECT_EQ(check->evaluations, 1) << "every check runs, whatever came before";
        EXPECT_EQ(manager->CurrentFlag, c.clears ? 1 : 0);
        EXPECT_EQ(flags[0]->IsFlagCleared, c.clears);
        EXPECT_EQ(flags[0]->SkipRestIfCleared, c.skipsRest);
        // The old tutorial is removed and a frame run before the next case builds its own, so two
        // managers are not at work side by side.
        Destroy(manager->gameObject());
        Frame();
    }
}

// Flags 0 to 2 share one category and 3 and 4 another. When flag 0 clears with its skip check
// passed, the manager ends flags 1 and 2 without beginning them and goes on at 3.
TEST_F(TutorialTest, TheManagerStepsOverSkippedCategoriesAndBeginsTheNextFlagTwice) {
    TutorialManager* manager = MakeTutorial({"Bow", "Bow", "Bow", "Towers", "Towers"});
    // This one check is both the skip mark and the sole condition of the flag, so turning its
    // result to true clears the flag and skips the category in the same frame.
    FixedCheck* first = AddCheck(flags[0], {false, false, false, true});
    // Shifted by one against `flags`: later[0] belongs to F1, later[2] to F3 and later[3] to F4.
    std::vector<FixedCheck*> later;
    for (int i = 1; i < 5; ++i)
        later.push_back(AddCheck(flags[static_cast<size_t>(i)], {false}));
    manager->gameObject()->SetActive(true);
    EXPECT_EQ(events, std::vector<std::string>{"begin F0"}) << "the first flag begins once";
    for (int i = 1; i < 5; ++i)
        EXPECT_FALSE(Flag(i)->activeSelf()) << "only the first flag stays active";

    Frame();
    EXPECT_EQ(manager->CurrentFlag, 0) << "the skip check passed, the flag waits for the rest";
    // Drops the "begin F0" from the activation, so the next comparison holds just what the step
    // itself fired.
    events.clear();
    first->result = true;
    Frame();
    EXPECT_EQ(manager->ClearedCategories, std::vector<std::string>{"Bow"});
    // Skipped flags still fire their end event although they never began, so listeners on
    // EventsEnd must cope with that. The repeated begin of F3 is expected behaviour here, unlike
    // the single begin of the first flag.
    EXPECT_EQ(events,
              (std::vector<std::string>{"end F0", "end F1", "end F2", "begin F3", "begin F3"}));
    EXPECT_EQ(manager->CurrentFlag, 3);
    EXPECT_FALSE(Flag(0)->activeSelf());
    EXPECT_FALSE(Flag(1)->activeSelf());
    EXPECT_FALSE(Flag(2)->activeSelf());
    EXPECT_TRUE(Flag(3)->activeSelf());
    EXPECT_EQ(later[0]->evaluations + later[1]->evaluations, 0) << "skipped flags never run";
    EXPECT_EQ(later[2]->evaluations, 0) << "activated after the updates: first checked next frame";
    Frame();
    EXPECT_EQ(later[2]->evaluations, 1);

    // The last flag: the sequence ends with it, and what cleared is kept with its time.
    later[2]->result = true;
    // One flag clears per frame: F3 is cleared here and F4 activated, but F4 gets its own first
    // evaluation in the next frame.
    Frame();
    later[3]->result = true;
    Frame();
    EXPECT_TRUE(manager->SequenceEnded());
    EXPECT_EQ(manager->CurrentDefinition(), nullptr);
    // Skipped flags are recorded as well, so the list has five entries for five flags and its
    // index matches the flag's number.
    ASSERT_EQ(manager->clearedFlags().size(), 5u);
    EXPECT_EQ(manager->clearedFlags()[1].flag, "F1");
    EXPECT_TRUE(manager->clearedFlags()[1].skipped);
    EXPECT_FALSE(manager->clearedFlags()[4].skipped);
    // F0 cleared in the second frame and F4 in the fifth, so the times differ by three frames and
    // the strict comparison holds.
    EXPECT_GT(manager->clearedFlags()[4].time, manager->clearedFlags()[0].time);
}

// A flag with no checks has nothing that could pass, so the manager stays on it until ClearFlag is
// called, for example from an event.
TEST_F(TutorialTest, AFlagWithoutChecksWarnsEachFrameUntilAnEventClearsIt) {
    TutorialManager* manager = MakeTutorial({"A", "B"});
    AddCheck(flags[1], {false});
    manager->gameObject()->SetActive(true);
    flags[0]->IsFlagCleared = true;  // has no say without checks
    Frames(3);
    EXPECT_EQ(CountLogged(log(), "No Flag Cheker Found For Flag [F0]"), 3);
    EXPECT_EQ(manager->CurrentFlag, 0);
    // ClearFlag moves the manager on inside the call; no frame runs before the next expectation.
    flags[0]->ClearFlag();
    EXPECT_EQ(manager->CurrentFlag, 1);
}

// The check passes and the flag marks itself cleared, yet there is no manager to tell. The message
// appears once although two frames run.
TEST_F(TutorialTest, AFlagOutsideATutorialSaysSoAndNeverAdvances) {
    GameObject* lone = Create("Lone");
    auto* flag = lone->AddComponent<FlagDefinition>();
    flag->Flag = "Lone";
    AddCheck(flag, {true});
    Frames(2);
    EXPECT_TRUE(flag->IsFlagCleared);
    EXPECT_EQ(CountLoggedStartingWith(log(), "Flag [Lone] has no TutorialManager"), 1);
}

TEST_F(TutorialTest, TheEndStoresTheKeyAndRequestsTheHubATenthOfASecondLater) {
    // Supplies an empty hub scene from test content, which must be in use before the delayed
    // request looks for it.
    ContentFixture files;
    files.Scene("HUB_01", R"({"objects": []})");
    SceneManager::Get().UseContent(files.content());
    auto* switcher = Create("Scenes")->AddComponent<MainSceneManager>();
    switcher->LoadWorldScene = false;
    TutorialManager* manager = MakeTutorial({"A"});
    // The record is made in memory and handed over by shared pointer, so no record file is needed.
    auto hub = std::make_shared<SceneDefinition>();
    hub->m_Scene = "HUB_01";
    manager->HUB_LEVEL = RecordRef<SceneDefinition>(hub, "");
    manager->gameObject()->SetActive(true);
    Frame();

    // Called directly, so the end is tested without clearing the flag, which has no checks here.
    // The key is stored within the call; just the scene request is delayed.
    manager->OnTutorialEnd();
    EXPECT_EQ(store().GetString("TutorialDone"), "Yes");
    EXPECT_FALSE(store().HasPendingChanges()) << "written to disk at once";
    // 0.09 s is still short of the 0.1 s delay; the further 0.02 s below makes 0.11 s and passes
    // it.
    RunFor(0.09f);
    EXPECT_FALSE(switcher->isLoadingScene);
    RunFor(0.02f);
    EXPECT_TRUE(switcher->isLoadingScene);
    // Loading takes more than the frame that requests it, so the test runs on until the switcher
    // is done, for 5 s at most.
    ASSERT_TRUE(RunUntil([&] { return !switcher->isLoadingScene; }, 5));
    EXPECT_EQ(SceneManager::Get().activeScene()->name(), "HUB_01");
}

// ---------------------------------------------------------------------------------------------
// The kinds of check, each on a flag object of its own.

class FlagCheckTest : public TutorialTest {
  protected:
    // The check stands alone, without a FlagDefinition, and the test calls PerformCheck itself.
    // The object's name "Flag" also appears in the log message that the voice check test counts.
    template <class T>
    T* Make() {
        GameObject* flag = Create("Flag");
        return flag->AddComponent<T>();
    }
};

TEST_F(FlagCheckTest, AStatisticCheckReadsTheLevelsValueAndLatches) {
    Create("Stats")->AddComponent<GameplayStatistics>();
    struct Case {
        GameplayStatistics::StatType type;
        StatisticsKeys key;
        bool before;
        bool after;
    };
    auto* ints = Make<FlagCheckGameplayStat>();
    // StatisticType is left at its default, which is the integer kind, so iAmount is the value
    // compared.
    ints->KeysToCheck = StatisticsKeys::ArrowsShot;
    ints->iAmount = 3;
    auto* floats = Make<FlagCheckGameplayStat>();
    floats->KeysToCheck = StatisticsKeys::ChargedArrowTime;
    floats->StatisticType = GameplayStatistics::StatType::Float;
    floats->fAmount = 0.5f;
    auto* bools = Make<FlagCheckGameplayStat>();
    bools->KeysToCheck = StatisticsKeys::BowGrabbed;
    bools->StatisticType = GameplayStatistics::StatType::Bool;
    EXPECT_FALSE(ints->PerformCheck()) << "absent reads 0";
    EXPECT_FALSE(floats->PerformCheck());
    EXPECT_FALSE(bools->PerformCheck());
    // The statistics are written by string and read through the enumerator of the same name, so
    // the two spellings have to agree.
    GameplayStatistics::IncrementValue("ArrowsShot", 2);
    GameplayStatistics::IncrementValue("ChargedArrowTime", 0.25f);
    EXPECT_FALSE(ints->PerformCheck());
    EXPECT_FALSE(floats->PerformCheck());
    GameplayStatistics::IncrementValue("ArrowsShot", 1);
    // 0.25 is exact in binary, so two of them give exactly 0.5 and the check is met at its limit
    // without a rounding error.
    GameplayStatistics::IncrementValue("ChargedArrowTime", 0.25f);
    GameplayStatistics::SetValue("BowGrabbed", true);
    EXPECT_TRUE(ints->PerformCheck()) << "at the amount";
    EXPECT_TRUE(floats->PerformCheck());
    EXPECT_TRUE(bools->PerformCheck());
    // Back below the amount of 3: a check that read the value again would now fail.
    GameplayStatistics::SetValue("ArrowsShot", 0);
    GameplayStatistics::SetValue("BowGrabbed", false);
    EXPECT_TRUE(ints->PerformCheck()) << "latched";
    EXPECT_TRUE(bools->PerformCheck()) << "latched";
}

TEST_F(FlagCheckTest, TheVoiceCheckWaitsForTheLineAndThePauseButNotForAMute) {
    LoadErrors errors;
    AudioSystem::Get().LoadRegistryFromText(R"({"Line": {"length": 1}})", "sounds.json", errors);
    GameObject* root = Create("Root");
    auto* src = root->AddComponent<AudioSource>();
    src->playOnAwake = false;
    src->clip = SoundEffect("Line");
    // The source is on the parent, so the check has to look upwards from its own object to find
    // it.
    GameObject* flag = Create("Flag", root->transform());
    auto* check = flag->AddComponent<FlagCheckIsSoundPlaying>();
    src->Play();
    Frame();  // the check finds its source
    EXPECT_FALSE(check->PerformCheck()) << "the line plays";

    // A muted player: the game runs, every sound is held, and the line would never end.
    AudioListener::SetPause(true);
    EXPECT_TRUE(check->PerformCheck());
    AudioListener::SetPause(false);

    // The first check has passed and stays passed, so the pause needs a fresh one.
    auto* paused = Create("Flag2", root->transform())->AddComponent<FlagCheckIsSoundPlaying>();
    Frame();
    PauseManager::m_GameIsPaused = true;
    AudioListener::SetPause(true);
    // The line is 1 s long and would have ended by now, but the paused listener holds it. Once
    // both pauses are lifted, the same 1.5 s is enough to finish it.
    RunFor(1.5f);
    EXPECT_FALSE(paused->PerformCheck()) << "never while the game is paused";
    PauseManager::m_GameIsPaused = false;
    AudioListener::SetPause(false);
    RunFor(1.5f);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(paused->PerformCheck());
    src->Play();
    EXPECT_TRUE(paused->PerformCheck()) << "latched";

    auto* lone = Make<FlagCheckIsSoundPlaying>();
    Frame();
    EXPECT_TRUE(lone->PerformCheck()) << "no source: it passes";
    EXPECT_EQ(CountLogged(log(), "FlagCheckIsSoundPlaying on Flag has no audio source; it passes"),
              1);
}

TEST_F(FlagCheckTest, GrabAndGunChecksReadWhatTheHandsHold) {
    auto* hands = Create("Rig")->AddComponent<PlayerHandsManager>();
    auto held = [&](const char* name) { return Create(name)->AddComponent<xr::Grabbable>(); };
    auto* grab = Make<FlagCheckObjectGrabbed>();
    grab->m_HandsManager = hands;
    grab->m_GrabbedObjectNameContains = "Bow";
    auto* gunCheck = Make<FlagCheckGunShootAndReload>();
    gunCheck->m_HandsManager = hands;

    EXPECT_FALSE(grab->PerformCheck()) << "nothing held";
    // The name is matched by part, so the "(Clone)" suffix does no harm. This check does not
    // latch: it fails again as soon as an arrow is held instead.
    hands->m_GrabbedObject = held("Bow(Clone)");
    EXPECT_TRUE(grab->PerformCheck());
    hands->m_GrabbedObject = held("Arrow");
    EXPECT_FALSE(grab->PerformCheck());

    // A holder named like a gun carries no gun: nothing to read, nothing copied.
    hands->m_GrabbedObject = held("GunHolder");
    EXPECT_FALSE(gunCheck->PerformCheck());
    xr::Grabbable* gunGrab = held("Gun_Pistol(Clone)");
    auto* gun = gunGrab->gameObject()->AddComponent<Weapons::BulletShooter>();
    // The marks are read from the gun in the hand, so it has to be held when PerformCheck runs;
    // after that the check keeps them itself.
    hands->m_GrabbedObject = gunGrab;
    gun->_shotOnce = true;
    EXPECT_FALSE(gunCheck->PerformCheck()) << "shot, not reloaded";
    gun->_reloadedOnce = true;
    EXPECT_TRUE(gunCheck->PerformCheck());
    hands->m_GrabbedObject = nullptr;
    EXPECT_TRUE(gunCheck->PerformCheck()) << "the marks stay once the gun is put away";

    auto* lone = Make<FlagCheckObjectGrabbed>();
    EXPECT_TRUE(lone->PerformCheck()) << "no hands manager: it passes";
}

TEST_F(FlagCheckTest, WaitAndWorldChecks) {
    auto* wait = Make<FlagCheckWait>();
    wait->WaitTime = 0.49f;
    // 35 frames of 1/72 s come to 0.486 s, just short of 0.49 s; the 36th makes 0.5 s.
    for (int i = 0; i < 35; ++i) {
        Frame();
        EXPECT_FALSE(wait->PerformCheck()) << i;
    }
    Frame();
    EXPECT_TRUE(wait->PerformCheck()) << "36 frames of 1/72 s pass 0.49 s";
    Frame();
    EXPECT_TRUE(wait->PerformCheck()) << "latched";
    auto* restarted = Make<FlagCheckWait>();
    restarted->WaitTime = 0.05f;
    // Even two whole frames would come to about 0.028 s, below the 0.05 s wait, so the check has
    // not latched when it is switched off.
    restarted->PerformCheck();
    restarted->PerformCheck();
    restarted->gameObject()->SetActive(false);
    restarted->gameObject()->SetActive(true);
    EXPECT_EQ(restarted->_timeCount, 0) << "the count starts again on activation";

    auto* started = Make<FlagCheckWaveStarted>();
    auto* ended = Make<FlagCheckWaveEnd>();
    // Both checks read the same static value and answer in opposite ways. Neither latches, as the
    // second round shows.
    WavesManagerTwo::WaveIsRunning = true;
    EXPECT_TRUE(started->PerformCheck());
    EXPECT_FALSE(ended->PerformCheck());
    WavesManagerTwo::WaveIsRunning = false;
    EXPECT_FALSE(started->PerformCheck());
    EXPECT_TRUE(ended->PerformCheck());

    auto* dead = Make<FlagCheckWaitForAllDead>();
    EXPECT_TRUE(dead->PerformCheck()) << "no enemy manager";

    auto* simple = Make<FlagCheckSimpleBool>();
    EXPECT_FALSE(simple->PerformCheck());
    simple->SetTrue();
    EXPECT_TRUE(simple->PerformCheck());

    auto* inUse = Make<FlagCheckIsUltiActive>();
    auto* notInUse = Make<FlagCheckIsUltiActive>();
    notInUse->Inverted = true;
    EXPECT_FALSE(inUse->PerformCheck()) << "no ultimate in the scene";
    EXPECT_TRUE(notInUse->PerformCheck());
    // Created after both checks have already answered once, so they must notice an ultimate that
    // appears later.
    auto* ult = Create("Ult")->AddComponent<UltManager>();
    ult->m_IsUsingUlt = true;
    EXPECT_TRUE(inUse->PerformCheck());
    EXPECT_FALSE(notInUse->PerformCheck());

    auto* bought = Make<FlagCheckWeaponBought>();
    auto* point = Create("Swap")->AddComponent<Weapons::WeaponSwapPoint>();
    bought->m_SwapPoint = point;
    EXPECT_FALSE(bought->PerformCheck());
    point->m_Bought = true;
    EXPECT_TRUE(bought->PerformCheck());
}

}  // namespace
}  // namespace gatehold::test
