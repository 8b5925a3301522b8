/*
 * Steps particle systems, trails and videos through exact numbers of frames and checks their
 * counts, clocks and stop behaviour. The world runs at 72 frames per second, so 36 frames are half
 * a second and the expected numbers follow from rate, lifetime and length. State changes such as
 * Play, Stop and activation show at once, while births, deaths, bursts and end events come with
 * the frames. Time scale is shared by the whole world: at zero it holds videos and ordinary
 * particle systems still.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/object/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PresentationSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/VideoPlayer.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

using namespace platform;

class RenderEffectsTest : public WorldTest {
  protected:
    // A system configured before it becomes active, as a template would give it.
    ParticleSystem* Effect(const std::string& name, const ParticleMainModule& main, float rate = 10,
                           Transform* parent = nullptr) {
        // The object is inactive while main and emission are filled in, so that activation at the
        // end finds the final playOnAwake and rate. Adding the component to an active object would
        // let it start with defaults.
        GameObject* go = Create(name, parent);
        go->SetActive(false);
        auto* p = go->AddComponent<ParticleSystem>();
        p->main = main;
        p->emission.rateOverTime = rate;
        go->SetActive(true);
        return p;
    }
    // Frames until `pred`, returning the frame count (-1 after `limit` frames).
    int FramesUntil(const std::function<bool()>& pred, int limit = 1000) {
        // The predicate is tested after each frame, never before the first, so the smallest result
        // is 1. A second call counts from where the previous one stopped.
        for (int i = 1; i <= limit; ++i) {
            Frame();
            if (pred()) return i;
        }
        return -1;
    }
};

ParticleMainModule Main(float duration, bool loop, float lifetime, bool playOnAwake = true) {
    ParticleMainModule m;
    m.duration = duration;
    m.loop = loop;
    m.startLifetime = lifetime;
    m.playOnAwake = playOnAwake;
    return m;
}

TEST_F(RenderEffectsTest, EmissionCountsFollowTimeAndLifetime) {
    ParticleSystem* p = Effect("Sparks", Main(5, true, 1), 10);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_EQ(p->particleCount(), 0);
    // At 10 per second the births fall 0.1 s apart, the first at 0.1 s, which gives 5 after half a
    // second.
    Frames(36);  // 0.5 s
    EXPECT_EQ(p->particleCount(), 5);
    Frames(36);  // 1 s: none has lived a whole second yet
    EXPECT_EQ(p->particleCount(), 10);
    Frames(144);  // 3 s: steady state, births and deaths balance
    EXPECT_EQ(p->particleCount(), 10);
    // 3 s at 10 per second is 30 born, of which 20 have outlived their one second. emittedCount
    // keeps the total, particleCount only the living.
    EXPECT_EQ(p->emittedCount(), 30);
    EXPECT_NEAR(p->time(), 3.0f, 1e-3f);
    Frames(144);  // past the 5 s cycle the loop goes on
    EXPECT_TRUE(p->isEmitting());
    // 36 + 36 + 144 + 144 frames make 360, exactly 5 s, so the clock has wrapped back to zero.
    EXPECT_NEAR(p->time(), 0.0f, 1e-3f);
}

TEST_F(RenderEffectsTest, OneShotStopsEmittingAtItsDurationAndStopsWhenTheLastParticleDies) {
    ParticleMainModule main = Main(1, false, 0.5f);
    main.stopAction = ParticleSystemStopAction::Disable;
    ParticleSystem* p = Effect("Impact", main, 20);
    const int emitEnd = FramesUntil([&] { return !p->isEmitting(); });
    // The duration of 1 s is 72 frames. With 20 births per second and a lifetime of 0.5 s, 10
    // particles are alive at that moment.
    EXPECT_EQ(emitEnd, 72);
    EXPECT_TRUE(p->isPlaying()) << "live particles keep it playing";
    EXPECT_EQ(p->particleCount(), 10);
    EXPECT_FLOAT_EQ(p->time(), 1.0f);
    const int stopped = FramesUntil([&] { return p->isStopped(); });
    EXPECT_EQ(stopped, 36) << "the last particle, born at 1 s, dies 0.5 s later";
    EXPECT_FALSE(p->gameObject()->activeSelf()) << "stop action Disable, the same frame";
}

TEST_F(RenderEffectsTest, BurstsFireOncePerCycle) {
    ParticleMainModule main = Main(1, true, 10);
    ParticleSystem* p = Effect("Pulse", main, 0);
    // Activation has already started the system, so it is stopped and cleared before the bursts
    // are set, and Play then begins a cycle at time 0. The lifetime of 10 s keeps every particle
    // alive, so the living count shows each burst.
    p->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    p->emission.bursts = {{0, 5}, {0.5f, 2}};
    p->Play();
    Frame();
    EXPECT_EQ(p->particleCount(), 5) << "a burst at 0 fires on the first advance";
    Frames(36);
    EXPECT_EQ(p->particleCount(), 7);
    Frames(35);  // 1 s: the second cycle begins
    EXPECT_EQ(p->particleCount(), 12);
    Frames(72 * 2);
    // 216 frames have run, 3 s in all. The burst of 5 fired at 0, 1, 2 and 3 s, the burst of 2 at
    // 0.5, 1.5 and 2.5 s: 20 + 6 = 26.
    EXPECT_EQ(p->emittedCount(), 5 * 4 + 2 * 3);
}

TEST_F(RenderEffectsTest, StopBehavioursPlayPauseAndDeactivation) {
    ParticleSystem* p = Effect("Smoke", Main(5, true, 1), 10);
    Frames(36);
    // The default Stop ends emission only. The youngest of the 5 particles was born at 0.5 s and
    // lives until 1.5 s, so the system still counts as playing at 1 s and is stopped after 36
    // frames more.
    p->Stop();
    EXPECT_FALSE(p->isEmitting());
    EXPECT_TRUE(p->isPlaying());
    EXPECT_TRUE(p->IsAlive());
    Frames(36);
    EXPECT_EQ(p->particleCount(), 5) << "no new particles after Stop";
    Frames(36);
    EXPECT_TRUE(p->isStopped());
    EXPECT_FALSE(p->IsAlive());

    p->Play();
    EXPECT_TRUE(p->isEmitting());
    Frames(36);
    p->Pause();
    Frames(72);
    EXPECT_EQ(p->particleCount(), 5) << "a paused system stands still";
    p->Play();
    EXPECT_TRUE(p->isPlaying());
    p->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(p->isStopped());
    EXPECT_EQ(p->particleCount(), 0);

    p->Play();
    Frames(10);
    // Deactivation acts like a stop with clear: no particles wait for the object to come back.
    p->gameObject()->SetActive(false);
    EXPECT_TRUE(p->isStopped());
    EXPECT_EQ(p->particleCount(), 0);
    p->gameObject()->SetActive(true);
    EXPECT_TRUE(p->isPlaying()) << "playOnAwake plays again on activation";
}

TEST_F(RenderEffectsTest, ChildrenFollowTheParentUnlessAskedNot) {
    ParticleSystem* parent = Effect("Fx", Main(5, true, 1, false), 10);
    ParticleSystem* child = Effect("Sparks", Main(5, true, 1, false), 10, parent->transform());
    ParticleSystem* hidden = Effect("Hidden", Main(5, true, 1, false), 10, parent->transform());
    hidden->gameObject()->SetActive(false);
    EXPECT_TRUE(parent->isStopped());
    EXPECT_TRUE(child->isStopped());

    // Passing false touches this system alone, while the default call reaches the systems below it
    // as well.
    parent->Play(false);
    EXPECT_TRUE(parent->isPlaying());
    EXPECT_TRUE(child->isStopped());
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    EXPECT_TRUE(hidden->isStopped()) << "systems below inactive objects are skipped";
    Frames(36);
    // The child is emptied first, so that IsAlive on the parent can only be true through the
    // parent's own particles.
    child->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(parent->IsAlive()) << "the parent alone keeps the effect alive";
    parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(parent->IsAlive());
}

TEST_F(RenderEffectsTest, StopActionsRunAfterThePassAndCallbackFires) {
    int calls = 0;
    ParticleMainModule main = Main(0.25f, false, 0.25f);
    main.stopAction = ParticleSystemStopAction::Callback;
    ParticleSystem* p = Effect("Ping", main, 8);
    // The callback is attached after activation but before any frame has run, so the stop cannot
    // be missed.
    p->onStopped = [&] { ++calls; };
    main.stopAction = ParticleSystemStopAction::Destroy;
    ParticleSystem* gone = Effect("Gone", main, 8);
    // The object is destroyed during the run, so it is watched through a Ref, which then tests
    // false; the raw pointer must not be used after that.
    const Ref<GameObject> goneObject(gone->gameObject());
    // Emission ends at 0.25 s and the last particle dies by 0.5 s, so one second leaves room for
    // both stop actions. The count of 1 shows that the callback does not repeat in later frames.
    RunFor(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(p->isStopped());
    EXPECT_FALSE(goneObject) << "stop action Destroy";
}

TEST_F(RenderEffectsTest, UnscaledSystemsRunWhilePausedOthersStand) {
    ParticleSystem* game = Effect("Game", Main(5, true, 5), 10);
    ParticleMainModule main = Main(5, true, 5);
    main.useUnscaledTime = true;
    ParticleSystem* menu = Effect("Menu", main, 10);
    Time::SetTimeScale(0);
    Frames(72);
    EXPECT_EQ(game->particleCount(), 0);
    EXPECT_EQ(menu->particleCount(), 10);
    Time::SetTimeScale(1);
}

TEST_F(RenderEffectsTest, TrailKeepsRecentPointsAndClears) {
    GameObject* arrow = Create("Arrow");
    auto* trail = arrow->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.1f;
    for (int i = 0; i < 36; ++i) {  // 0.5 s at 14.4 m/s: one point per frame
        // Each step of 0.2 is longer than minVertexDistance, so every frame adds a point.
        arrow->transform()->SetPosition(Vector3(0, 0, 0.2f * static_cast<float>(i + 1)));
        Frame();
    }
    EXPECT_EQ(trail->positionCount(), 36);
    Frame();  // standing still: no new point, the oldest expires
    EXPECT_EQ(trail->positionCount(), 35);
    EXPECT_FLOAT_EQ(trail->GetPosition(trail->positionCount() - 1).z, 7.2f);
    // The first point, at 0.2, has passed its half second, so the tail is now the second one, at
    // 0.4.
    EXPECT_FLOAT_EQ(trail->GetPosition(0).z, 0.4f);

    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = false;
    arrow->transform()->SetPosition(Vector3(5, 0, 0));
    Frame();
    EXPECT_EQ(trail->positionCount(), 0);

    trail->emitting = true;
    Frame();
    EXPECT_EQ(trail->positionCount(), 1);
    // Switching the object off and on drops the point just recorded, so a reused object draws no
    // line from its old place.
    arrow->SetActive(false);
    arrow->SetActive(true);
    EXPECT_EQ(trail->positionCount(), 0) << "a pooled arrow starts without a streak";
}

TEST_F(RenderEffectsTest, VideoEndsOnTheFrameItsLengthIsReached) {
    auto* video = Create("Intro")->AddComponent<VideoPlayer>();
    video->length = 1;
    video->Play();
    std::vector<int64_t> ends;
    video->AddLoopPointReached([&](VideoPlayer& v) {
        ends.push_back(Time::frameCount());
        // By the time listeners run, a video that does not loop has already stopped, while a
        // looping one still plays.
        EXPECT_EQ(v.isPlaying(), v.isLooping);
    });
    const int64_t start = Time::frameCount();
    Frames(100);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0] - start, 72);
    // The clock stays at the length after the end; the 28 frames left over add nothing.
    EXPECT_EQ(video->time(), 1.0);

    // Paused game time holds a video; a looping one reports every end.
    video->isLooping = true;
    const int id = video->AddLoopPointReached([&](VideoPlayer& v) { EXPECT_TRUE(v.isPlaying()); });
    video->Play();
    Time::SetTimeScale(0);
    Frames(100);
    EXPECT_EQ(video->time(), 0.0);
    Time::SetTimeScale(1);
    Frames(144);
    // One end from the first run plus two from 144 frames of looping a 1 s clip. The 100 frames at
    // time scale 0 added none.
    EXPECT_EQ(ends.size(), 3u);
    video->RemoveLoopPointReached(id);
    video->Stop();
    EXPECT_FALSE(video->isPlaying());
    EXPECT_EQ(video->time(), 0.0);
}

}  // namespace
}  // namespace gatehold::test
