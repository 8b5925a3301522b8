// The wave director and its starter driven frame by frame: no spawner is registered, so every
// spawn attempt logs one error naming its spawner, which is how these tests see when rows fire.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Enemies/EnemySpawner.h"
#include "Enemies/EnnemyManager.h"
#include "SceneManagement/MainSceneManager.h"
#include "core/SaveSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/object/GameObject.h"
#include "platform/render/Material.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/Store.h"
#include "scoring/ScoringLinks.h"
#include "scoring/UIPlayers.h"
#include "support/ContentFixture.h"
#include "support/GameWorld.h"
#include "support/LogCount.h"
#include "waves/WaveDefinitionNXT.h"
#include "waves/WaveStarter.h"
#include "waves/WavesManagerTwo.h"

using namespace platform;

namespace gatehold::test {
namespace {

// About 0.028 s of slack: a timer can be observed only at a frame boundary, so a check just before
// and just after a deadline needs this margin on both sides.
constexpr float kTol = 2.0f / 72.0f;  // two frames of the fixture

// Tests fill `def` through Row or EmptyWave, then call Build, whose one frame runs the director's
// start-up. After that Hit begins a wave and RunFor or RunUntil moves the clock. The wave flags
// are statics of WavesManagerTwo, so they are read without the `director` pointer.
class DirectorTest : public GameWorldTest {
  protected:
    std::shared_ptr<WaveDefinitionNXT> def = std::make_shared<WaveDefinitionNXT>();
    std::shared_ptr<Material> portal = std::make_shared<Material>();
    WavesManagerTwo* director = nullptr;
    WaveStarter* starter = nullptr;
    GameObject* closeFx = nullptr;

    // Appends a row with one enemy of kind 0 to `spawner` in wave `wave`.
    void Row(int wave, const std::string& spawner, float delay) {
        // Reaching a later index creates the waves before it as empty ones: Row(2, ...) on an
        // empty list leaves waves 0 and 1 without spawners.
        while (static_cast<int>(def->m_Waves.size()) <= wave)
            def->m_Waves.emplace_back();
        SpawnerSubWave& grid = def->m_Waves[static_cast<size_t>(wave)].m_Spawners[spawner];
        // The first of nine slots holds kind 0 and -1 leaves a slot empty. The row and its delay
        // are pushed together, so entry i of one list belongs to entry i of the other.
        grid.m_WavesRows.push_back(WaveRow{{0, -1, -1, -1, -1, -1, -1, -1, -1}});
        grid.m_inBetweenLinesDelays.push_back(delay);
    }
    void EmptyWave() { def->m_Waves.emplace_back(); }

    void Build(bool endless = false) {
        // Saved before the frame at the end of Build, because the director picks up endless mode
        // when it starts.
        SaveSystem::SetBoolean("EndlessActive", endless);
        Create("Enemies")->AddComponent<EnnemyManager>();
        director = Create("Director")->AddComponent<WavesManagerTwo>();
        director->m_LevelDef = RecordRef<WaveDefinitionNXT>(def, "test/waves");
        director->m_PortalMaterial = RecordRef<Material>(portal, "test/portal");
        // These two decide which saved flags a win touches: nova_EndlessUnlocked becomes true and
        // LevelLock_2 becomes false.
        director->m_LevelID = LevelTagID::nova;
        director->LevelToUnlock = "LevelLock_2";
        GameObject* s = Create("Starter");
        starter = s->AddComponent<WaveStarter>();
        closeFx = Create("Close", s->transform());
        starter->m_FX_Close.push_back(closeFx);
        // The link goes both ways: a hit on the starter reaches the director through m_Manager,
        // and the director hides, shows and re-arms the starter through m_Starter. Both are set
        // before the first frame.
        director->m_Starter = starter;
        starter->m_Manager = director;
        Frame();  // Start: endless mode and closed portals
    }
    // Damage is the signal that begins a wave, so one point with no source transform is enough.
    void Hit() { starter->OnDamageTaken(1, nullptr, DamageType::Basic, {}); }
    float Now() { return engine().time().time; }
    // Row puts a single enemy in a row, so the number of these errors equals the number of rows
    // fired for that spawner.
    int Spawns(const std::string& spawner) {
        return CountLogged(log(), "Trying to spawn enemy on non defined spawner : " + spawner);
    }
    int Logged(const std::string& text) { return CountLogged(log(), text); }
    // Seconds of game time until `pred` holds (fails the test on a timeout).
    float TimeUntil(const std::function<bool()>& pred, float timeout = 30) {
        // On a timeout the expectation fails but the elapsed time is still returned, so the
        // calling test goes on to its own comparison. The result is a whole number of frames,
        // hence kTol in the callers.
        const float t0 = Now();
        EXPECT_TRUE(RunUntil(pred, timeout));
        return Now() - t0;
    }
};

// A row's delay is served after it: 0.5 s part the two rows of wave 0 and 2 s follow the second.
// With the 3 s countdown, hit to end takes about 3 + 0.5 + 2 = 5.5 s. Wave 1 exists so that ending
// wave 0 does not finish the level.
TEST_F(DirectorTest, OneWaveRunsCountdownSpawningClearingAndBackToIdle) {
    Row(0, "a", 0.5f);
    Row(0, "a", 2.0f);
    Row(1, "a", 0.5f);
    Build();
    // _Off is 1 for a closed portal and 0 for a fully open one.
    EXPECT_FLOAT_EQ(portal->GetFloat("_Off"), 1);

    Hit();
    const float hitAt = Now();
    // The two flags cover different phases: m_IsWaveStarted is already set during the countdown,
    // while WaveIsRunning waits until spawning begins.
    EXPECT_TRUE(WavesManagerTwo::m_IsWaveStarted);
    EXPECT_FALSE(WavesManagerTwo::WaveIsRunning);
    EXPECT_EQ(Logged("Begin Wave !"), 1);
    // The starter hides itself about 0.1 s after the hit, not in the same frame.
    RunFor(0.1f + kTol);
    EXPECT_FALSE(starter->gameObject()->activeSelf());

    ASSERT_TRUE(RunUntil([] { return WavesManagerTwo::WaveIsRunning; }, 5));
    EXPECT_NEAR(Now() - hitAt, 3.0f, kTol);
    EXPECT_EQ(Spawns("a"), 0);  // the routine's wait of 0 still yields to the next frame
    Frame();
    EXPECT_EQ(Spawns("a"), 1);
    EXPECT_NEAR(TimeUntil([&] { return Spawns("a") == 2; }), 0.5f, kTol);
    const float lastRow = Now();
    // Half a second into the opening the value is between its ends, and another half second later
    // it is 0, so the fade takes about one second.
    EXPECT_GT(portal->GetFloat("_Off"), 0);
    EXPECT_LT(portal->GetFloat("_Off"), 1);
    RunFor(0.5f + kTol);
    EXPECT_FLOAT_EQ(portal->GetFloat("_Off"), 0);
    EXPECT_FALSE(director->isWaveOver);

    // The last row's 2 s are served before the routine counts out; with nobody alive the wave
    // truly ends in the same frame.
    ASSERT_TRUE(RunUntil([&] { return director->isWaveOver; }, 5));
    EXPECT_NEAR(Now() - lastRow, 2.0f, kTol);
    EXPECT_FALSE(WavesManagerTwo::WaveIsRunning);
    EXPECT_FALSE(WavesManagerTwo::m_IsWaveStarted);
    EXPECT_EQ(director->m_CurrentWaveID, 1);
    EXPECT_TRUE(starter->gameObject()->activeSelf());
    EXPECT_TRUE(starter->m_IsActive);
    // Closing takes a second too, counted from the end of the wave.
    RunFor(1.0f + kTol);
    EXPECT_FLOAT_EQ(portal->GetFloat("_Off"), 1);
}

TEST_F(DirectorTest, AnEmptyWaveEndsInTheFrameAfterSpawningBegins) {
    EmptyWave();
    // A second wave keeps the empty one from being the last, so its end is an ordinary end and not
    // a win.
    Row(1, "a", 1);
    Build();
    Hit();
    ASSERT_TRUE(RunUntil([] { return WavesManagerTwo::WaveIsRunning; }, 5));
    EXPECT_FALSE(director->isWaveOver);
    // The spawning routine yields once before it looks at its rows. With no rows to serve and
    // nobody alive, that next frame both finishes spawning and ends the wave.
    Frame();
    EXPECT_TRUE(director->isWaveOver);
    EXPECT_FALSE(WavesManagerTwo::WaveIsRunning);
    EXPECT_EQ(director->m_CurrentWaveID, 1);
}

// With three defined waves, index 7 gives 7 mod 3 = 1 as the base wave and 7 / 3 = 2 copies of the
// last wave on top. So w1 fires once, last twice and w0 not at all.
TEST_F(DirectorTest, EndlessWaveSevenOverThreeReplaysWaveOneWithTwoCopiesOfTheLast) {
    Row(0, "w0", 1);
    Row(1, "w1", 1);
    Row(2, "last", 1);
    Build(true);
    director->m_CurrentWaveID = 7;
    WaveDirectorLink::WaveState state;
    const WaveDirectorLink& link = WaveDirectorLink::Current();
    // CurrentWave is tested before the call because the link may have no function set, as it does
    // once the director is destroyed.
    ASSERT_TRUE(link.CurrentWave && link.CurrentWave(state));
    EXPECT_EQ(state.currentWave, 7);
    EXPECT_TRUE(state.endless);

    Hit();
    ASSERT_TRUE(RunUntil([] { return WavesManagerTwo::WaveIsRunning; }, 5));
    Frame();
    EXPECT_EQ(Spawns("w0"), 0);
    EXPECT_EQ(Spawns("w1"), 1);
    EXPECT_EQ(Spawns("last"), 1);  // the first copy starts with the base wave
    // The second copy is due 3 s after the first. The clock stops one kTol short of that, then
    // moves to one kTol past it.
    RunFor(3.0f - kTol);
    EXPECT_EQ(Spawns("last"), 1);
    RunFor(2 * kTol);
    EXPECT_EQ(Spawns("last"), 2);
    ASSERT_TRUE(RunUntil([] { return !WavesManagerTwo::WaveIsRunning; }, 10));
    EXPECT_EQ(Spawns("last"), 2);
    // The index keeps counting up in endless mode and does not wrap round to the length of the
    // wave list.
    EXPECT_EQ(director->m_CurrentWaveID, 8);
    EXPECT_TRUE(starter->m_IsActive);
}

// Adds what a level's end touches: registered sounds, the jingles and a locked next level. Wins
// and losses can then be counted in the audio log and read from the store.
class DirectorLevelTest : public DirectorTest {
  protected:
    void ThreeWaves() {
        LoadErrors errors;
        // The lengths are in seconds. The voice line starts 3.5 s after a wave's end and lasts 2.4
        // s, so it is over at 5.9 s, just inside the 6 s that the win test waits.
        ASSERT_TRUE(AudioSystem::Get().LoadRegistryFromText(
            R"({"WaveEnd": {"length": 2}, "Voice_BuyTime": {"length": 2.4},
                "Countdown": {"length": 0.5}, "WaveStart": {"length": 1},
                "Victory": {"length": 4}, "Defeat": {"length": 4}})",
            "sounds.json", errors));
        for (int w = 0; w < 3; ++w)
            Row(w, "a", 0.25f);
        // Build comes before the sound names because the director does not exist until then.
        Build();
        director->m_SoundWaveCountDown.SetName("Countdown");
        director->m_SoundEndWave.SetName("WaveEnd");
        director->m_SoundBuyTime.SetName("Voice_BuyTime");
        auto* jingles = Create("Jingles")->AddComponent<UIPlayers>();
        // The jingle player's own opening sound and voice are switched off, so the plays counted
        // later come from wave ends, wins and defeats.
        jingles->ShouldPlayBegin = false;
        jingles->PlayVoice = false;
        jingles->Systems.resize(3);
        jingles->m_SoundsUI = {SoundEffect("WaveStart"), SoundEffect("Victory"),
                               SoundEffect("Defeat")};
        // The next level starts out locked. Without this the lock would read false from the
        // beginning, and the check that a win clears it would prove nothing.
        store().SetInt("LevelLock_2", 1);
    }
    static int Plays(const std::string& name) {
        int n = 0;
        for (const auto& e : AudioSystem::Get().Log().Events(AudioLogEntry::Event::Play))
            n += e.name == name;
        return n;
    }
    // Returns in the frame the index advances, so whatever is timed from the wave's end, such as
    // the voice line or the scene change, is still to come. A failed ASSERT leaves this helper but
    // not the calling test.
    void PlayWave(int index) {
        Hit();
        ASSERT_TRUE(RunUntil([&] { return director->m_CurrentWaveID == index + 1; }, 10));
    }
};

TEST_F(DirectorLevelTest, TheLastTrueEndWinsTheLevel) {
    ThreeWaves();
    for (int w = 0; w < 3; ++w) {
        PlayWave(w);
        EXPECT_EQ(Plays("WaveEnd"), w + 1);
        EXPECT_EQ(Plays("Victory"), w == 2 ? 1 : 0) << "the win jingle, after the last wave only";
        // The voice line comes 3.5 s after an end and lasts 2.4 s: waited out, so none overlaps.
        RunFor(6.0f);
        EXPECT_EQ(Plays("Voice_BuyTime"), w < 2 ? w + 1 : 2) << "no buy-time line after the last";
    }
    EXPECT_EQ(director->m_CurrentWaveID, 3);
    EXPECT_EQ(store().GetInt("PrisonerNB"), 1);
    EXPECT_TRUE(SaveSystem::RequestBoolean("nova_EndlessUnlocked"));
    EXPECT_FALSE(SaveSystem::RequestBoolean("LevelLock_2"));
    // Saved, not only written: the file holds the win.
    EXPECT_FALSE(store().HasPendingChanges());
    {
        // A second, read-only store opened on the same file shows what is on disk and not what the
        // running store holds in memory.
        auto saved = Store::Open(tempDir() / Store::kFileName, Store::Access::ReadOnly);
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->GetInt("PrisonerNB"), 1);
        EXPECT_EQ(saved->GetInt("nova_EndlessUnlocked"), 1);
        EXPECT_EQ(saved->GetInt("LevelLock_2"), 0);
    }
    // The gate cannot also lose a level already won.
    EXPECT_FALSE(WavesManagerTwo::TryEndLevel());

    // Armed again, but nothing is left to begin; no switcher here, so the change is skipped.
    EXPECT_TRUE(starter->m_IsActive);
    // The fourth log line comes from this hit: the starter accepts it and logs, but index 3 is
    // past the three waves and the director starts nothing.
    Hit();
    EXPECT_EQ(Logged("Begin Wave !"), 4);
    EXPECT_FALSE(WavesManagerTwo::m_IsWaveStarted);
    // Longer than the six seconds between a win and its scene change, so a win booked a second
    // time would show in the counter.
    RunFor(6.5f);
    EXPECT_EQ(store().GetInt("PrisonerNB"), 1);
}

TEST_F(DirectorLevelTest, AWonLevelLeavesForItsTransitionSceneSixSecondsLater) {
    ContentFixture files;
    files.Scene("HUB_01", R"({"objects": [{"name": "Hub"}]})");
    // The content has to be in place before the switch, since HUB_01 is looked up by name when it
    // loads.
    SceneManager::Get().UseContent(files.content());
    auto* switcher = Create("Scenes")->AddComponent<MainSceneManager>();
    ThreeWaves();
    auto hub = std::make_shared<SceneDefinition>();
    hub->m_Scene = "HUB_01";
    director->m_TransitionScene = RecordRef<SceneDefinition>(hub, "test/hub");
    for (int w = 0; w < 3; ++w)
        PlayWave(w);
    // PlayWave returned in the frame of the win, so the six seconds start here. The first check
    // falls one kTol before the deadline and the second two kTol after it.
    RunFor(6.0f - kTol);
    EXPECT_FALSE(switcher->isLoadingScene);
    RunFor(3 * kTol);
    EXPECT_TRUE(switcher->isLoadingScene);
    // The switch fades to black for a second before the hub loads.
    ASSERT_TRUE(RunUntil([] { return SceneManager::Get().activeScene()->name() == "HUB_01"; },
                         MainSceneManager::kFadeTime + 0.2f));
}

TEST_F(DirectorTest, ADebugLoopingWaveRepeatsUntilReleased) {
    Row(0, "a", 0.5f);
    def->m_Waves[0].m_DebugLooping = true;
    Build();
    Hit();
    ASSERT_TRUE(RunUntil([] { return WavesManagerTwo::WaveIsRunning; }, 5));
    // One pass takes about 0.5 s, so 2.1 s hold around four. Asking for three leaves room for the
    // frames spent between passes.
    RunFor(2.1f);
    EXPECT_GE(Spawns("a"), 3);
    EXPECT_FALSE(director->isWaveOver);
    EXPECT_EQ(director->m_CurrentWaveID, 0);
    // Passing true releases the loop. The wave then ends normally and m_DebugWaveLoop reads false
    // afterwards.
    director->SetDebugLoop(true);
    ASSERT_TRUE(RunUntil([&] { return director->m_CurrentWaveID == 1; }, 2));
    EXPECT_FALSE(director->m_DebugWaveLoop);
}

TEST_F(DirectorLevelTest, ALevelAlreadyLostEndsNoWaveTakesNoWinAndBeginsNoWave) {
    ThreeWaves();
    PlayWave(0);
    PlayWave(1);
    Hit();
    ASSERT_TRUE(RunUntil([] { return WavesManagerTwo::WaveIsRunning; }, 5));
    // Takes the one claim on the level's end before the director can, which is how a defeat blocks
    // a later win.
    ASSERT_TRUE(WavesManagerTwo::TryEndLevel());  // the gate falls during the last wave
    // Two waves have already ended with this sound, so the check compares with a count taken now
    // and not with zero.
    const int endSounds = Plays("WaveEnd");
    // The wave's rows run out and nobody is left alive, during the defeat's blast: the wave
    // neither ends nor re-arms the starter.
    RunFor(5.0f);
    EXPECT_EQ(director->m_CurrentWaveID, 2);
    EXPECT_FALSE(director->isWaveOver);
    EXPECT_EQ(Plays("WaveEnd"), endSounds);
    EXPECT_FALSE(starter->gameObject()->activeSelf());
    EXPECT_FALSE(store().HasKey("PrisonerNB"));
    EXPECT_FALSE(SaveSystem::RequestBoolean("nova_EndlessUnlocked"));
    EXPECT_TRUE(SaveSystem::RequestBoolean("LevelLock_2"));

    director->m_IsEndless = true;  // even with waves left to run
    const int countdowns = Plays("Countdown");
    // Called directly because the starter is hidden and cannot pass on a hit.
    director->BeginCurrentWave();
    RunFor(1.0f);
    EXPECT_EQ(Plays("Countdown"), countdowns) << "no countdown begins";
}

TEST_F(DirectorTest, ANegativeWaveIndexBeginsNoWave) {
    // Set in code (loading repairs it): the first wave once read before the wave list.
    Row(0, "a", 0.5f);
    Build();
    director->m_CurrentWaveID = -1;
    Hit();
    RunFor(5);
    EXPECT_FALSE(WavesManagerTwo::WaveIsRunning);
    EXPECT_EQ(Spawns("a"), 0);
    EXPECT_EQ(Logged("Wave index -1 is negative; no wave begins"), 1);
}

// The conditions are tried one at a time. The undo matters because the cases share one starter and
// the same statics: a block left in place would hide a later case that fails to block.
TEST_F(DirectorTest, HitsAreIgnoredWhileTheStarterMayNotBeginAWave) {
    Row(0, "a", 1);
    Build();
    struct Case {
        const char* name;
        std::function<void()> set, undo;
    };
    const std::vector<Case> cases{
        {"wave running", [] { WavesManagerTwo::WaveIsRunning = true; },
         [] { WavesManagerTwo::WaveIsRunning = false; }},
        {"countdown", [] { WavesManagerTwo::m_IsWaveStarted = true; },
         [] { WavesManagerTwo::m_IsWaveStarted = false; }},
        {"disarmed", [&] { starter->SetLockActive(false); }, [&] { starter->SetLockActive(true); }},
        {"debug lock", [&] { starter->SetDebugLock(false); }, [&] { starter->SetDebugLock(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        Hit();
        // An accepted hit would hide the starter after about 0.1 s, so by 0.2 s a wrongly accepted
        // one is visible.
        RunFor(0.2f);
        EXPECT_EQ(Logged("Begin Wave !"), 0);
        EXPECT_TRUE(starter->gameObject()->activeSelf());
        c.undo();
    }
    EXPECT_FALSE(WavesManagerTwo::WaveIsRunning);
}

TEST_F(DirectorTest, TwoHitsInOneStepStartOneCountdown) {
    Row(0, "a", 1);
    Build();
    Hit();
    // The starter is still shown at this point, since it hides 0.1 s later. What stops the second
    // hit is the started flag that the first one set.
    Hit();
    EXPECT_EQ(Logged("Begin Wave !"), 1);
    ASSERT_TRUE(RunUntil([] { return WavesManagerTwo::WaveIsRunning; }, 5));
    // The row's delay is 1 s, so a single routine fires once in this half second; a second
    // countdown would add another spawn.
    RunFor(0.5f);
    EXPECT_EQ(Spawns("a"), 1);
}

TEST_F(DirectorTest, ADefinitionWithoutWavesBeginsNothingEvenInEndlessMode) {
    Build(true);
    Hit();
    // Outlasts the 3 s countdown, so a wave that began by mistake would be running by now. With no
    // waves there is no base wave to pick, endless or not.
    RunFor(4);
    EXPECT_FALSE(WavesManagerTwo::m_IsWaveStarted);
    EXPECT_FALSE(WavesManagerTwo::WaveIsRunning);
}

TEST_F(DirectorTest, DestroyingTheDirectorMidWaveClearsItsStatics) {
    // The long delay keeps the wave running until the director is destroyed.
    Row(0, "a", 5);
    Build();
    Hit();
    ASSERT_TRUE(RunUntil([] { return WavesManagerTwo::WaveIsRunning; }, 5));
    // Sets m_LevelEnded as well, so that its check below sees a real reset. Statics outlive the
    // object, and values left set would carry over into the next level.
    WavesManagerTwo::TryEndLevel();
    Destroy(director->gameObject());
    Frame();
    EXPECT_FALSE(WavesManagerTwo::WaveIsRunning);
    EXPECT_FALSE(WavesManagerTwo::m_IsWaveStarted);
    EXPECT_FALSE(WavesManagerTwo::m_LevelEnded);
    EXPECT_EQ(WavesManagerTwo::m_Instance.Get(), nullptr);
    EXPECT_EQ(WaveDirectorLink::Current().CurrentWave, nullptr);
}

// The hide is timed when the mesh is disarmed and falls due between 1 s and 2.5 s later. It has to
// go by the starter's state at that moment, or it would switch off the effects of a starter armed
// again in between.
TEST_F(DirectorTest, TheDelayedHideOfClosingEffectsSparesAnArmedStarter) {
    Row(0, "a", 1);
    Build();
    struct Case {
        const char* name;
        bool armedBeforeHide;
        bool fxShownAfter;
    };
    for (const Case c : {Case{"still disarmed", false, false}, Case{"armed again", true, true}}) {
        SCOPED_TRACE(c.name);
        starter->gameObject()->SetActive(false);
        starter->gameObject()->SetActive(true);  // shown, as at the end of spawning
        starter->SetLockMeshActive(false);
        RunFor(1);
        if (c.armedBeforeHide)
            starter->SetLockMeshActive(true);
        else
            closeFx->SetActive(true);  // the hide must still come while disarmed
        RunFor(1.5f);
        EXPECT_EQ(closeFx->activeSelf(), c.fxShownAfter);
    }
}

}  // namespace
}  // namespace gatehold::test

namespace gatehold::test {
namespace {

TEST_F(DirectorTest, AtStartEverySpawnerKeyTheLevelLacksIsLoggedPerWave) {
    // Registered before Build, because the comparison of wave keys with the level's spawners
    // happens in the director's first frame.
    Create("Spawner")->AddComponent<EnemySpawner>()->SpawnerIdentifier = "a";
    Row(0, "a", 1);
    Row(0, "gone", 1);
    // The same missing key in a second wave must bring its own message, so the report goes by wave
    // and not once per key.
    Row(1, "gone", 1);
    Row(1, "a", 1);
    Build();
    const auto missing = [](int wave) {
        return "Wave " + std::to_string(wave) +
               " names spawner \"gone\", which this level lacks; its rows will not spawn";
    };
    EXPECT_EQ(Logged(missing(0)), 1);
    EXPECT_EQ(Logged(missing(1)), 1);
    // No log entry at all may name the spawner that exists.
    for (const auto& e : log().entries)
        EXPECT_EQ(e.text.find("spawner \"a\""), std::string::npos) << e.text;
}

}  // namespace
}  // namespace gatehold::test
