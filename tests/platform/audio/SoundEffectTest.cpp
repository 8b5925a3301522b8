/*
 * Checks playback rules frame by frame: when a sound instance ends, when its finished callback
 * fires, what pause and volume affect, and what reaches the audio log and the run record. Tests
 * play through SoundEffect, keep the returned SoundHandle, step the engine with Frame, Frames,
 * RunFor or RunToEnd, then read the handle or the log. One second is 72 frames, so expected ends
 * are exact frame numbers. Two parameterized suites run one scenario over a table, for end times
 * and for ways of ending.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "AudioFixture.h"
#include "platform/audio/AudioListener.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/RunRecord.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "support/Process.h"

namespace gatehold::test {
namespace {

using namespace platform;
using Event = AudioLogEntry::Event;
using ::testing::HasSubstr;

// --- The clock --------------------------------------------------------------------------------

struct EndCase {
    // Becomes the test's name suffix, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    const char* sound;
    float pitch;
    float delay;
    int frames;  // after the frame of the play
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of EndCase.
// Without it a failure prints the struct as raw bytes.
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class SoundEnd : public AudioTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SoundEnd, EndsOnTheFirstFrameWhoseTimeReachesDelayPlusLengthOverPitch) {
    const EndCase& c = GetParam();
    // Moves off frame 0, so that an end counted from the start of the run instead of from the play
    // would fail.
    Frames(5);
    SoundHandle h = SoundEffect(c.sound).PlayAt({0, 0, 0}, c.delay, 1, c.pitch);
    ASSERT_TRUE(h.IsPlaying());
    // Stops one frame short of the expected end, so the next Frame() separates an early end from a
    // late one.
    Frames(c.frames - 1);
    EXPECT_TRUE(h.IsPlaying()) << "ended early";
    Frame();
    EXPECT_FALSE(h.IsPlaying()) << "ended late";
}

// Frames are (delay + length / pitch) * 72, rounded up. Shot lasts 1 s: at pitch 2 after a 0.5 s
// delay that is 36 + 36 = 72, while scaling the delay too would give 54.
const EndCase kEnds[] = {
    {"OneSecond", "Shot", 1, 0, 72},
    {"RoundsUpToWholeFrames", "Short", 1, 0, 58},
    {"DoublePitchPlaysTwiceAsFast", "Shot", 2, 0, 36},
    {"HalfPitchPlaysHalfAsFast", "Shot", 0.5f, 0, 144},
    {"DelayIsNotScaledByPitch", "Shot", 2, 0.5f, 36 + 36},
};
INSTANTIATE_TEST_SUITE_P(Cases, SoundEnd, ::testing::ValuesIn(kEnds),
                         [](const auto& info) { return std::string(info.param.name); });

// Plays "Shot" once, from Update or from LateUpdate (after the audio update).
class FramePlayer : public Component {
  public:
    bool late = false;
    // Serial 0 means nothing has been played yet, which keeps each component to a single play.
    SoundHandle handle;
    void Update() override {
        if (!late && handle.serial() == 0) handle = SoundEffect("Shot").Play();
    }
    void LateUpdate() override {
        if (late && handle.serial() == 0) handle = SoundEffect("Shot").Play();
    }
};

TEST_F(AudioTest, APlayCountsFromItsFrameWhereverInTheFrameItIsMade) {
    auto* early = Create("Early")->AddComponent<FramePlayer>();
    auto* late = Create("Late")->AddComponent<FramePlayer>();
    late->late = true;
    Frame();
    ASSERT_TRUE(early->handle.IsPlaying() && late->handle.IsPlaying());
    // RunToEnd gives the number of the frame the sound ended on, here 73. The late play came after
    // that frame's audio update, yet it must be over by the same frame, not one later.
    EXPECT_EQ(RunToEnd(early->handle), 1 + 72);
    EXPECT_FALSE(late->handle.IsPlaying());
}

TEST_F(AudioTest, SoundsRunOnAudioTimeSoTimeScaleZeroDoesNotHoldThem) {
    Time::SetTimeScale(0);
    SoundHandle h = SoundEffect("Shot").Play();
    EXPECT_EQ(RunToEnd(h), 72);
}

TEST_F(AudioTest, LoopNeverEndsByItselfAndItsTimeWraps) {
    SoundHandle h = SoundEffect("Hum").Play();
    int finished = 0;
    h.OnFinished([&] { ++finished; });
    Frames(72 * 5 + 36);  // 5.5 s of a 2 s loop
    ASSERT_TRUE(h.IsPlaying());
    // Two whole loops take 4 s, which leaves 1.5 s of the third.
    EXPECT_NEAR(h.time(), 1.5f, 1e-3f);
    EXPECT_EQ(finished, 0);
    h.Stop();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(h.IsPlaying());
}

// --- The finished notification ------------------------------------------------------------------

// Every way an instance can end. The sound follows "Emitter" in scene "Level".
struct FinishCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*end)(SoundHandle h, GameObject& emitter);
    bool firesInsideTheCall;  // else it fires in a later frame
};

void PrintTo(const FinishCase& c, std::ostream* os) {
    *os << c.name;
}

class FinishedOnce : public AudioTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishedOnce, FiresExactlyOnceAndTheSoundCanPlayAgain) {
    const FinishCase& c = GetParam();
    // The emitter gets a scene of its own, so that the SceneUnloaded case can remove it while the
    // fixture's scene stays loaded.
    Scene* level =
        SceneManager::Get().LoadSceneFromText("Level", R"({"objects": [{"name": "Emitter"}]})");
    ASSERT_NE(level, nullptr);
    GameObject* emitter = level->FindByPath("Emitter");
    SoundEffect voice("Voice");
    voice.AttachTo(emitter->transform());
    SoundHandle h = voice.Play();
    Ref<GameObject> node = emitter;
    int calls = 0;
    bool nodeReadable = false;
    // The callback refers to locals of this test, so the sound has to finish before the body
    // returns. RunFor(3) below sees to that for the endings that come in a later frame.
    ASSERT_TRUE(h.OnFinished([&] {
        ++calls;
        nodeReadable = node != nullptr;
        EXPECT_FALSE(voice.IsPlaying());  // finished before its callback runs
    }));

    c.end(h, *emitter);
    EXPECT_EQ(calls, c.firesInsideTheCall ? 1 : 0);
    // Voice lasts 1.5 s, so 3 s covers its natural end and also leaves time for a wrong second
    // notification to show up.
    RunFor(3);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(h.IsPlaying());
    // An unload must finish the sounds before it destroys the objects they follow. A node removed
    // by Destroy is already gone when its sound finishes, so nothing is promised there.
    if (c.firesInsideTheCall) {
        EXPECT_TRUE(nodeReadable);
    }
    h.Stop();
    EXPECT_EQ(calls, 1);

    // A voice-line rule built on the notification is never left blocked.
    SoundEffect next("Voice");
    EXPECT_TRUE(next.Play().IsPlaying());
}

// StopByName goes through a separate SoundEffect object: Stop() reaches instances by the name of
// the sound, not by the object that played them.
const FinishCase kFinishes[] = {
    {"NaturalEnd", [](SoundHandle, GameObject&) {}, false},
    {"StopByHandle", [](SoundHandle h, GameObject&) { h.Stop(); }, true},
    {"StopByName", [](SoundHandle, GameObject&) { SoundEffect("Voice").Stop(); }, true},
    {"FollowedNodeDestroyed", [](SoundHandle, GameObject& e) { Destroy(&e); }, false},
    {"SceneUnloaded", [](SoundHandle, GameObject&) { SceneManager::Get().UnloadSceneNow("Level"); },
     true},
};
INSTANTIATE_TEST_SUITE_P(Cases, FinishedOnce, ::testing::ValuesIn(kFinishes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioTest, DestroyedNodeEndsItsSoundAtTheFirstUpdateAfterItIsGone) {
    GameObject* emitter = Create("Emitter");
    emitter->transform()->SetPosition({1, 2, 3});
    SoundEffect shot("Shot");
    shot.AttachTo(emitter->transform());
    SoundHandle h = shot.Play();
    int64_t finishedAt = -1;
    h.OnFinished([&] { finishedAt = frame(); });
    Frame();
    Destroy(emitter);  // between frames: gone at the end of the next one
    Frame();
    // The audio update of frame 2 still finds the node, so the sound can end on frame 3 at the
    // earliest.
    EXPECT_TRUE(h.IsPlaying());
    Frame();
    EXPECT_EQ(finishedAt, 3);
    ASSERT_EQ(audioLog().size(), 2u);
    EXPECT_EQ(audioLog().back().event, Event::Stop);
    // The node no longer exists, so this has to be the last position taken while it did.
    EXPECT_EQ(audioLog().back().position, Vector3(1, 2, 3));
}

TEST_F(AudioTest, SoundsFollowingNothingFinishWhenTheWorldGoesAway) {
    int finished = 0;
    // Hum loops and Voice waits 5 s, and no frame is run here, so both callbacks can only come
    // from the unload itself.
    SoundEffect("Hum").Play().OnFinished([&] { ++finished; });
    SoundEffect("Voice").PlayDelayed(5).OnFinished([&] { ++finished; });
    // The fixture's scene is the only one loaded: unloading it ends the world.
    engine().UnloadSceneNow(scene());
    EXPECT_EQ(finished, 2);
}

TEST_F(AudioTest, CallbacksMayPlayTheirOwnSoundAgainAndStopOthers) {
    SoundEffect voice("Voice");
    SoundHandle hum = SoundEffect("Hum").Play();
    int lines = 0;
    // Needs a std::function because the lambda names itself. It holds itself and the other locals
    // by reference, so they must outlive the last callback: three lines take 4.5 s, well inside
    // the 10 s run.
    std::function<void()> chain = [&] {
        ++lines;
        hum.Stop();
        if (lines < 3) voice.Play().OnFinished(chain);
    };
    voice.Play().OnFinished(chain);
    RunFor(10);
    EXPECT_EQ(lines, 3);
    EXPECT_FALSE(hum.IsPlaying());
    // 1.5 s lines back to back: each counts from the frame its predecessor ended on.
    const auto plays = audioLog().Events(Event::Play);
    // Plays 0 and 1 are Hum and the first line, both on frame 0. The callbacks add plays 2 and 3,
    // 108 frames apart.
    ASSERT_EQ(plays.size(), 4u);
    EXPECT_EQ(plays[2].frame, 108);
    EXPECT_EQ(plays[3].frame, 216);
}

TEST_F(AudioTest, HandlesNeverNameALaterInstanceOfTheirRecord) {
    SoundHandle first = SoundEffect("Short").Play();
    RunToEnd(first);
    Frame();  // the record returns to the pool
    SoundHandle second = SoundEffect("Short").Play();
    // One record served both plays, so the index alone cannot tell them apart and the old handle
    // must be recognized as stale.
    EXPECT_EQ(audio().PoolSize(), 1u);
    EXPECT_EQ(first.index(), second.index());
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_FALSE(first.OnFinished([] {}));
    first.Stop();
    EXPECT_TRUE(second.IsPlaying());
}

// --- Delay, pause, volume -----------------------------------------------------------------------

TEST_F(AudioTest, DelayedPlayIsPlayingAtOnceAndLoggedWhenItStarts) {
    SoundHandle h = SoundEffect("Shot").PlayAt({4, 0, 2}, 0.5f);
    EXPECT_TRUE(h.IsPlaying());
    EXPECT_TRUE(audioLog().empty());
    // The delay is 36 frames. After 35 the sound counts as playing but has not started, so its
    // time is 0 and nothing is logged.
    Frames(35);
    EXPECT_TRUE(audioLog().empty());
    EXPECT_EQ(h.time(), 0);
    Frame();
    ASSERT_EQ(audioLog().size(), 1u);
    EXPECT_EQ(audioLog()[0].frame, 36);
    EXPECT_EQ(audioLog()[0].position, Vector3(4, 0, 2));

    // Stopped inside its delay, a sound was never heard: no log line, but it does finish.
    int finished = 0;
    SoundHandle late = SoundEffect("Shot").PlayDelayed(1);
    late.OnFinished([&] { ++finished; });
    Frames(10);
    late.Stop();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(audioLog().size(), 1u);
}

TEST_F(AudioTest, ListenerPauseHoldsEverySoundThatDoesNotIgnoreIt) {
    SoundHandle held = SoundEffect("Short").Play();
    SoundHandle heldDelay = SoundEffect("Short").PlayDelayed(0.5f);
    SoundHandle byRegistry = SoundEffect("Click").Play();
    SoundEffect override("Short");
    // Set on this effect alone: the plain Short played above stays held. Click gets no such call,
    // yet must run through the pause as well.
    override.SetIgnorePause(true);
    SoundHandle byPlay = override.Play();
    Frames(18);  // 0.25 s
    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::pause());
    const float heldAt = held.time();
    RunFor(2);
    EXPECT_TRUE(held.IsPlaying());
    EXPECT_FLOAT_EQ(held.time(), heldAt);
    EXPECT_TRUE(heldDelay.IsPlaying());
    EXPECT_FALSE(byRegistry.IsPlaying());
    EXPECT_FALSE(byPlay.IsPlaying());

    AudioListener::SetPause(false);
    const int64_t resumed = frame();
    // 18 of its 58 frames had played, so 40 remain. This sound must be run out first: it ends
    // before heldDelay, and RunToEnd moves the clock for both.
    EXPECT_EQ(RunToEnd(held), resumed + 58 - 18);
    // 0.25 s of its delay had passed before the pause.
    EXPECT_EQ(RunToEnd(heldDelay), resumed + 18 + 58);
}

TEST_F(AudioTest, MasterVolumeScalesWhatIsHeardNotWhatIsPlayed) {
    AudioListener::SetVolume(0.5f);
    SoundHandle h = SoundEffect("Shot").PlayAt({0, 0, 0}, 0, 0.5f);
    EXPECT_FLOAT_EQ(h.volume(), 0.4f);  // registry 0.8 x play 0.5
    EXPECT_FLOAT_EQ(h.audibleVolume(), 0.2f);
    EXPECT_FLOAT_EQ(audioLog().back().volume, 0.4f);
    EXPECT_FLOAT_EQ(audioLog().back().audibleVolume, 0.2f);
    // The master volume is clamped to 0..1, and a sound that is already playing follows the change
    // at once.
    AudioListener::SetVolume(2);
    EXPECT_EQ(AudioListener::volume(), 1);
    EXPECT_FLOAT_EQ(h.audibleVolume(), 0.4f);
    AudioListener::SetVolume(-1);
    EXPECT_EQ(h.audibleVolume(), 0);
}

TEST_F(AudioTest, EffectSettingsApplyToLaterPlaysAndMultiplyThePlayArguments) {
    SoundEffect bump("Shot");
    bump.SetVolume(0.5f);
    bump.SetPitch(2);
    // The pitch multiplies in the same way as the volume: 2 x 0.5 = 1.
    SoundHandle h = bump.PlayAt({0, 0, 0}, 0, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(h.volume(), 0.8f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(audioLog().back().pitch, 1);
    bump.SetPitch(0);  // a sound must always end: the pitch has a floor
    EXPECT_EQ(bump.pitch(), AudioSystem::kMinPitch);
    bump.SetVolume(3);
    EXPECT_EQ(bump.volume(), 1);
}

// --- The log and the run record ---------------------------------------------------------------

TEST_F(AudioTest, LogHoldsEveryPlayAndStopButNoNaturalEnd) {
    Frames(3);
    GameObject* bow = Create("Bow");
    bow->transform()->SetPosition({0, 1, 0});
    SoundEffect shot("Shot");
    SoundHandle a = shot.PlayAt({1, 2, 3}, 0, 0.5f, 1.5f);
    SoundEffect hum("Hum");
    hum.AttachTo(bow->transform());
    SoundHandle b = hum.Play();
    // At pitch 1.5 the 1 s sound takes 48 frames and ends on frame 51, adding no log entry.
    RunToEnd(a);
    bow->transform()->SetPosition({0, 1, 5});
    Frame();
    b.Stop();

    ASSERT_EQ(audioLog().size(), 3u);
    const AudioLogEntry& play = audioLog()[0];
    EXPECT_EQ(play.event, Event::Play);
    EXPECT_EQ(play.name, "Shot");
    EXPECT_EQ(play.frame, 3);
    EXPECT_FLOAT_EQ(play.time, 3 * kFrame);
    EXPECT_EQ(play.position, Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(play.volume, 0.4f);
    EXPECT_FLOAT_EQ(play.pitch, 1.5f);
    EXPECT_EQ(play.handle, a);
    EXPECT_EQ(audioLog()[1].name, "Hum");
    EXPECT_EQ(audioLog()[1].position, Vector3(0, 1, 0));
    const AudioLogEntry& stop = audioLog()[2];
    EXPECT_EQ(stop.event, Event::Stop);
    EXPECT_EQ(stop.handle, b);
    EXPECT_EQ(stop.frame, 3 + 48 + 1);
    EXPECT_EQ(stop.position, Vector3(0, 1, 5));  // where the followed node is now
    // A sound that follows nothing and was played without a position has none.
    SoundEffect("Voice").Play();
    EXPECT_EQ(audioLog().back().position, std::nullopt);
}

TEST_F(AudioTest, LogIsARingThatDropsTheOldest) {
    // With room for two, the third play pushes out Shot, but total() still counts it.
    audio().Log().SetCapacity(2);
    for (const char* name : {"Shot", "Short", "Voice"})
        SoundEffect(name).Play();
    ASSERT_EQ(audioLog().size(), 2u);
    EXPECT_EQ(audioLog().total(), 3u);
    EXPECT_EQ(audioLog()[0].name, "Short");
    EXPECT_EQ(audioLog()[1].name, "Voice");
}

TEST_F(AudioTest, RunRecordGetsASoundLinePerPlayAndStop) {
    const auto path = tempDir() / "run.jsonl";
    {
        // The block ends the record's life before the file is read. SetCurrent(nullptr) comes
        // first, so that no pointer to a dead record stays behind.
        RunRecord record(path.string());
        RunRecord::SetCurrent(&record);
        Frame();
        SoundHandle h = SoundEffect("Shot").PlayAt({1, 0, 2});
        Frame();
        h.Stop();
        SoundEffect("Voice").Play();
        RunRecord::SetCurrent(nullptr);
    }
    const std::vector<std::string> lines =
        gatehold::test::SplitLines(gatehold::test::ReadText(path));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_THAT(lines[0], HasSubstr(R"("type":"sound")"));
    EXPECT_THAT(lines[0], HasSubstr(R"("frame":1)"));
    EXPECT_THAT(lines[0], HasSubstr(R"("event":"play","name":"Shot","pos":[1.0,0.0,2.0])"));
    EXPECT_THAT(lines[1], HasSubstr(R"("frame":2)"));
    EXPECT_THAT(lines[1], HasSubstr(R"("event":"stop","name":"Shot")"));
    EXPECT_THAT(lines[2], HasSubstr(R"("name":"Voice","pos":null)"));
}

// --- Unknown and unset sounds
// ---------------------------------------------------------------------

TEST_F(AudioTest, UnknownNamePlaysNothingAndWarnsOncePerName) {
    SoundEffect missing("Gatehit");
    EXPECT_TRUE(missing.IsSet());
    EXPECT_FALSE(missing.IsValid());
    EXPECT_FALSE(missing.Play().IsPlaying());
    EXPECT_FALSE(missing.PlayAt({0, 0, 0}, 1).IsPlaying());
    EXPECT_FALSE(SoundEffect("Other").Play().OnFinished([] {}));
    EXPECT_FALSE(missing.IsPlaying());
    missing.Stop();
    // Two names were missing, Gatehit and Other, so there are two warnings however often each was
    // tried.
    EXPECT_EQ(log().Count(LogLevel::Warning), 2);
    EXPECT_TRUE(
        log().Contains("Sound \"Gatehit\" is not in the sound registry", LogLevel::Warning));
    EXPECT_TRUE(audioLog().empty());
    EXPECT_EQ(audio().PlayingCount(), 0);

    // An unset effect is simply no sound.
    SoundEffect unset;
    EXPECT_FALSE(unset.IsValid());
    EXPECT_FALSE(unset.Play().IsPlaying());
    EXPECT_EQ(log().Count(LogLevel::Warning), 2);
}

TEST_F(AudioTest, ValidityFollowsTheRegistryOfTheCurrentEngine) {
    SoundEffect shot("Shot");
    // Looks the name up now, so that the reload below has a kept index to invalidate.
    EXPECT_TRUE(shot.IsValid());
    EXPECT_FLOAT_EQ(shot.length(), 1.0f);
    LoadErrors errors;
    ASSERT_TRUE(audio().LoadRegistryFromText(R"({"Boom": {"length": 2}})", "other.json", errors));
    EXPECT_FALSE(shot.IsValid());  // the cached index belonged to the old registry
    shot.SetName("Boom");
    EXPECT_TRUE(shot.IsValid());
}

}  // namespace
}  // namespace gatehold::test
