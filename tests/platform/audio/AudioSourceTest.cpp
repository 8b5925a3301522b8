/*
 * Plays AudioSource components on live objects, steps the world frame by frame and checks the
 * outcome through the source, its instance handle and the audio log. The first test starts
 * playback by activating the object; the later ones call Play on sources that would otherwise stay
 * silent. Expected end frames are absolute frame counts, so frames run earlier in the same test
 * are part of the sum.
 */
#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/object/GameObject.h"

namespace gatehold::test {
namespace {

using namespace platform;
using Event = AudioLogEntry::Event;

class AudioSourceTest : public AudioTest {
  protected:
    // An active object with a source of `clip` that does not play on its own.
    AudioSource* Speaker(const char* clip) {
        GameObject* go = Create("Speaker");
        auto* source = go->AddComponent<AudioSource>();
        source->clip = SoundEffect(clip);
        // A new source has playOnAwake set, as the first test shows, so it is cleared here to
        // leave the start to the test.
        source->playOnAwake = false;
        return source;
    }
};

TEST_F(AudioSourceTest, PlayOnAwakePlaysOnEveryActivationAndDeactivationStops) {
    GameObject* go = Create("Radio");
    // Inactive before the source is added, so the clip is in place when the first activation plays
    // it.
    go->SetActive(false);
    auto* source = go->AddComponent<AudioSource>();
    source->clip = SoundEffect("Hum");
    EXPECT_FALSE(source->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    Frames(36);
    EXPECT_NEAR(source->time(), 0.5f, 1e-4f);
    go->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0);
    go->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0);  // from the start again
    const auto plays = audioLog().Events(Event::Play);
    const auto stops = audioLog().Events(Event::Stop);
    EXPECT_EQ(plays.size(), 2u);
    EXPECT_EQ(stops.size(), 1u);
    // A source without loop plays a looping registry sound once: looping is the source's.
    EXPECT_EQ(RunToEnd(source->handle()), 36 + 144);
}

TEST_F(AudioSourceTest, PauseHoldsTheClipAndUnPauseGoesOn) {
    AudioSource* source = Speaker("Short");
    source->Play();
    Frames(18);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->handle().IsPlaying());  // held, not finished
    Frames(100);
    EXPECT_NEAR(source->time(), 0.25f, 1e-4f);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    // The 18 frames before the pause used 0.25 s and the 100 paused frames nothing. The remaining
    // 0.55 s take 39.6 frames, rounded up to 40, counted from frame 118.
    EXPECT_EQ(RunToEnd(source->handle()), 118 + 40);
}

TEST_F(AudioSourceTest, ListenerPauseHoldsSourcesUnlessTheyIgnoreIt) {
    AudioSource* music = Speaker("Short");
    AudioSource* menu = Speaker("Short");
    menu->ignoreListenerPause = true;
    music->Play();
    menu->Play();
    AudioListener::SetPause(true);
    // 72 frames outlast the 58 that Short needs, so menu ends by itself while music has not moved
    // from 0.
    Frames(72);
    EXPECT_TRUE(music->isPlaying());  // paused by the listener, still playing
    EXPECT_EQ(music->time(), 0);
    EXPECT_FALSE(menu->isPlaying());
}

TEST_F(AudioSourceTest, FieldsApplyLiveWhilePlaying) {
    AudioSource* source = Speaker("Shot");
    source->Play();
    Frame();
    source->volume = 0.5f;
    source->pitch = 2;
    source->mute = false;
    Frame();
    // The registry volume of Shot, 0.8, times the 0.5 of the source.
    EXPECT_FLOAT_EQ(source->handle().volume(), 0.4f);
    // Mute silences the instance without holding it: the clip keeps advancing towards the end
    // frame checked below.
    source->mute = true;
    Frame();
    EXPECT_EQ(source->handle().volume(), 0);
    // 2 frames at pitch 1, then pitch 2: 1 s of clip is done after 2 + 35 frames.
    EXPECT_EQ(RunToEnd(source->handle()), 2 + 35);

    source->loop = true;
    source->Play();
    // At pitch 2 the clip lasts half a second, so a source still playing after 5 s must have
    // looped.
    RunFor(5);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsAndStopByNameLeavesSourcesAlone) {
    AudioSource* source = Speaker("Shot");
    source->Play();
    const SoundHandle first = source->handle();
    Frames(10);
    source->Play();
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_EQ(source->time(), 0);
    // Stopping by name does not reach the instance owned by the source and logs nothing, which
    // keeps the log at four entries below.
    SoundEffect("Shot").Stop();
    EXPECT_FALSE(SoundEffect("Shot").IsPlaying());
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    ASSERT_EQ(audioLog().size(), 4u);  // play, stop (restart), play, stop
    EXPECT_EQ(audioLog()[1].event, Event::Stop);
    EXPECT_EQ(audioLog()[3].event, Event::Stop);
}

TEST_F(AudioSourceTest, DestroyingTheSourceOrItsObjectEndsTheInstance) {
    AudioSource* a = Speaker("Hum");
    AudioSource* b = Speaker("Hum");
    a->Play();
    b->Play();
    // The handles are copied while the sources still exist. One frame of a 2 s clip is far too
    // short for a natural end, so only the destruction can have finished them.
    const SoundHandle ha = a->handle(), hb = b->handle();
    Destroy(a);
    Destroy(b->gameObject());
    Frame();
    EXPECT_FALSE(ha.IsPlaying());
    EXPECT_FALSE(hb.IsPlaying());
    EXPECT_EQ(audio().PlayingCount(), 0);
}

TEST_F(AudioSourceTest, SpatialBlendGivesThePositionOfTheObject) {
    AudioSource* flat = Speaker("Shot");
    AudioSource* placed = Speaker("Shot");
    placed->transform()->SetPosition({3, 0, 1});
    placed->spatialBlend = 1;
    flat->transform()->SetPosition({9, 9, 9});
    flat->Play();
    placed->Play();
    ASSERT_EQ(audioLog().size(), 2u);
    // Shot is spatial in the registry, yet flat logs no position: the spatialBlend of the source
    // decides.
    EXPECT_EQ(audioLog()[0].position, std::nullopt);
    EXPECT_EQ(audioLog()[1].position, Vector3(3, 0, 1));
}

TEST_F(AudioSourceTest, DisabledSourceOrUnknownClipPlaysNothing) {
    AudioSource* off = Speaker("Shot");
    off->SetEnabled(false);
    off->Play();
    EXPECT_FALSE(off->isPlaying());
    AudioSource* typo = Speaker("Shoot");
    typo->Play();
    typo->Play();
    EXPECT_FALSE(typo->isPlaying());
    // Two plays of the unknown name give one warning, and the disabled source adds none.
    EXPECT_EQ(log().Count(LogLevel::Warning), 1);
    EXPECT_TRUE(audioLog().empty());
}

}  // namespace
}  // namespace gatehold::test
