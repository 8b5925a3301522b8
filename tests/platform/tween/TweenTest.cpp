/*
 * Covers the life of single tweens: timing, delay, loops, seeking, killing, destroyed targets,
 * lookup by target or id, and reuse of their records. Tests create tweens through the tween
 * functions, keep the returned handles, advance the engine and then check target values, callback
 * counts and handle state. Handles may outlive their tweens, and several tests depend on a stale
 * one reading as inactive. Two ways of advancing are used: Step for exact frames of 0.125 s, and
 * the base class's Frame and Frames, of which 72 make up a second in these tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tweens.h"
#include "support/World.h"

using namespace platform;

namespace {

class TweenTest : public gatehold::test::WorldTest {
  protected:
    // Exactly representable, so elapsed times below are exact.
    static constexpr float kStep = 0.125f;
    // Times that are multiples of 0.125 s fall exactly on a frame, so event counts can be compared
    // without a tolerance.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine().Frame(kStep);
    }
    int FrameNo() { return static_cast<int>(engine().time().frameCount); }
    static float X(GameObject* go) { return go->transform()->localPosition().x; }
};

// Gives the tests a component with a plain value to tween, so a setter can write into memory that
// goes away with its GameObject.
class Holder : public Component {
  public:
    float value = 0;
};

TEST_F(TweenTest, AOneSecondMoveEndsOnTheFrameThatUsesUpItsDuration) {
    struct Case {
        float frameTime;
        int endFrame;
    };
    // 0.02f is a little below 0.02 and 1/72.f a little above 1/72: both must end on time.
    const Case cases[] = {{1.0f / 72, 72}, {1.0f / 90, 90}, {1.0f / 60, 60}, {0.02f, 50}};
    // Adding up inexact frame times can leave the sum a hair below 1 s on the last frame. The
    // tween still has to finish on frame 50 for 0.02f, not on 51.
    for (const Case& c : cases) {
        GameObject* go = Create("Box");
        int frames = 0, completedAt = -1;
        Tween t = tween::Move(*go->transform(), {10, 0, 0}, 1.0f).OnComplete([&] {
            completedAt = frames;
        });
        // The limit of 200 frames ends the loop when the callback never fires. The counter goes up
        // before the engine runs, so the callback records the number of the current frame.
        while (completedAt < 0 && frames < 200) {
            ++frames;
            engine().Frame(c.frameTime);
            // OutQuad at 0.5 is 0.75, which puts a move of 10 units at 7.5.
            if (frames == c.endFrame / 2) {  // halfway: the default ease is OutQuad
                EXPECT_NEAR(go->transform()->position().x, 7.5f, 2e-3f) << c.frameTime;
            }
            if (frames == c.endFrame - 1) {
                EXPECT_LT(go->transform()->position().x, 10.0f);
            }
        }
        EXPECT_EQ(completedAt, c.endFrame) << "frame time " << c.frameTime;
        // Exact equality: the last update has to land on the end value itself, without leftover
        // interpolation error.
        EXPECT_EQ(go->transform()->position(), Vector3(10, 0, 0));
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(TweenTest, DelayWaitsThenStartsFromWhereTheTargetIsAtThatMoment) {
    GameObject* go = Create("Box");
    int startedOn = -1, updates = 0;
    tween::LocalMoveX(*go->transform(), 1.0f, 0.5f)
        .SetDelay(0.5f)
        .SetEase(Ease::Linear)
        .OnStart([&] { startedOn = FrameNo(); })
        .OnUpdate([&] { ++updates; });
    Step(2);
    // The start value is read when the delay ends, not when the tween is created, so the move runs
    // from 2 to 1 and not from 0 to 1.
    go->transform()->SetLocalPosition({2, 0, 0});  // moved by someone else during the delay
    Step(1);
    EXPECT_EQ(startedOn, -1);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(X(go), 2.0f);
    Step(1);  // 0.5 s: the delay is over
    EXPECT_EQ(startedOn, 4);
    Step(2);
    // Frame 6 is 0.25 s into the 0.5 s move, halfway from 2 down to 1.
    EXPECT_FLOAT_EQ(X(go), 1.5f);
    Step(2);
    EXPECT_FLOAT_EQ(X(go), 1.0f);
    // Frames 4 to 8 make five updates: the frame on which the delay ends already counts, the
    // waiting frames do not.
    EXPECT_EQ(updates, 5);
}

TEST_F(TweenTest, LoopTypesRestartComeBackOrCarryOn) {
    struct Case {
        LoopType type;
        float atQuarter, atFirstQuarterOfLoop2, atEnd;
    };
    const Case cases[] = {
        {LoopType::Restart, 0.25f, 0.25f, 1.0f},
        {LoopType::Yoyo, 0.25f, 0.75f, 0.0f},
        {LoopType::Incremental, 0.25f, 1.25f, 2.0f},
    };
    // A quarter into the second loop Restart is at 0.25 again, Yoyo is coming back at 1 - 0.25 =
    // 0.75, and Incremental carries on from 1 to reach 1.25.
    for (const Case& c : cases) {
        GameObject* go = Create("Box");
        int steps = 0, completes = 0;
        tween::LocalMoveX(*go->transform(), 1.0f, 1.0f)
            .SetEase(Ease::Linear)
            .SetLoops(2, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completes; });
        Step(2);
        EXPECT_FLOAT_EQ(X(go), c.atQuarter) << int(c.type);
        Step(6);
        // Frame 8 is exactly the end of the first loop, so OnStepComplete has fired once while the
        // tween still runs.
        EXPECT_EQ(steps, 1) << int(c.type);
        Step(2);
        EXPECT_FLOAT_EQ(X(go), c.atFirstQuarterOfLoop2) << int(c.type);
        Step(6);
        EXPECT_FLOAT_EQ(X(go), c.atEnd) << int(c.type);
        EXPECT_EQ(steps, 2) << int(c.type);
        EXPECT_EQ(completes, 1) << int(c.type);
    }
}

TEST_F(TweenTest, InfiniteLoopsNeverCompleteAndCannotBeCompleted) {
    GameObject* go = Create("Spinner");
    int completes = 0, steps = 0;
    Tween t = tween::LocalMoveX(*go->transform(), 1.0f, 0.5f)
                  .SetLoops(-1, LoopType::Yoyo)
                  .OnStepComplete([&] { ++steps; })
                  .OnComplete([&] { ++completes; });
    // Backward loops count like forward ones: 10 s divided by 0.5 s per loop gives 20.
    Step(80);  // 10 s: 20 loops
    EXPECT_EQ(steps, 20);
    EXPECT_EQ(t.CompletedLoops(), 20);
    // A tween without an end reports -1 as its duration.
    EXPECT_EQ(t.Duration(), -1.0f);
    // With no last loop to jump to, Complete leaves the tween playing and fires nothing.
    t.Complete();
    Step();
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_EQ(completes, 0);
}

TEST_F(TweenTest, KillNeverFiresOnCompleteWhileCompletingDoes) {
    struct Case {
        const char* name;
        std::function<void(Tween&, GameObject&)> act;
        const char* callbacks;  // C = OnComplete, K = OnKill, in order
        float x;
    };
    const Case cases[] = {
        {"Kill()", [](Tween& t, GameObject&) { t.Kill(); }, "K", 0.75f},
        {"Kill(true)", [](Tween& t, GameObject&) { t.Kill(true); }, "CK", 1.0f},
        {"Complete()", [](Tween& t, GameObject&) { t.Complete(); }, "CK", 1.0f},
        {"KillAll(target)", [](Tween&, GameObject& g) { tween::KillAll(g); }, "K", 0.75f},
        {"KillAll(target, true)", [](Tween&, GameObject& g) { tween::KillAll(g, true); }, "CK",
         1.0f},
        {"CompleteAll(target)", [](Tween&, GameObject& g) { tween::CompleteAll(g); }, "CK", 1.0f},
    };
    // The action comes after 0.5 s, when OutQuad has brought x to 0.75. A plain kill leaves the
    // target there, whereas completing first moves it to 1. OnComplete comes before OnKill
    // whenever both fire.
    for (const Case& c : cases) {
        GameObject* go = Create("Box");
        std::string calls;
        Tween t = tween::LocalMoveX(*go->transform(), 1.0f, 1.0f)
                      .OnComplete([&] { calls += 'C'; })
                      .OnKill([&] { calls += 'K'; });
        Step(4);
        c.act(t, *go);
        EXPECT_EQ(calls, c.callbacks) << c.name;
        EXPECT_FALSE(t.IsActive()) << c.name;
        // Ten more frames would carry a living tween past its 1 s duration, so a second callback
        // or a further move would be seen here.
        Step(10);
        EXPECT_EQ(calls, c.callbacks) << c.name << ": nothing more after death";
        EXPECT_FLOAT_EQ(X(go), c.x) << c.name;
    }
}

TEST_F(TweenTest, SeekRewindAndRestartMoveSilently) {
    GameObject* go = Create("Box");
    int completes = 0, updates = 0;
    // Auto-kill is off so that the same handle can be rewound, restarted and completed several
    // times.
    Tween t = tween::LocalMoveX(*go->transform(), 1.0f, 1.0f)
                  .SetEase(Ease::Linear)
                  .SetAutoKill(false)
                  .OnUpdate([&] { ++updates; })
                  .OnComplete([&] { ++completes; });
    // Works before any frame has run: the tween takes its start value and writes the new position
    // within the call.
    t.Goto(0.25f);
    EXPECT_FLOAT_EQ(X(go), 0.25f);
    EXPECT_FALSE(t.IsPlaying()) << "Goto without andPlay pauses";
    Step(2);
    EXPECT_FLOAT_EQ(X(go), 0.25f);
    t.Play();
    // Play carries on from the sought time, so 0.25 s plus two steps gives 0.5.
    Step(2);
    EXPECT_FLOAT_EQ(X(go), 0.5f);
    EXPECT_FLOAT_EQ(t.ElapsedPercentage(), 0.5f);
    Step(4);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(t.IsActive()) << "auto-kill off keeps it";
    EXPECT_TRUE(t.IsComplete());
    // Rewinding puts back the start value and pauses, which is why the two steps that follow bring
    // no further updates.
    t.Rewind();
    EXPECT_EQ(X(go), 0.0f);
    EXPECT_FALSE(t.IsComplete());
    EXPECT_FALSE(t.IsPlaying());
    const int updatesBefore = updates;
    Step(2);
    EXPECT_EQ(updates, updatesBefore);
    t.Restart();
    Step(8);
    EXPECT_FLOAT_EQ(X(go), 1.0f);
    EXPECT_EQ(completes, 2);
    // Seeking back from the end clears the completed state, and with the second argument set the
    // tween plays on. Four steps later it completes for the third time.
    t.Goto(0.5f, true);
    EXPECT_FALSE(t.IsComplete());
    Step(4);
    EXPECT_EQ(completes, 3);
}

TEST_F(TweenTest, RealTimeTweensKeepMovingAtTimeScaleZero) {
    GameObject* game = Create("Game");
    GameObject* real = Create("Real");
    int gameUpdates = 0;
    bool gameCall = false, realCall = false;
    // Stops game time for all the tweens made below except those that ask for real time, through
    // SetUpdate(true) or the last argument of DelayedCall.
    Time::SetTimeScale(0);
    tween::LocalMoveX(*game->transform(), 1.0f, 1.0f).OnUpdate([&] { ++gameUpdates; });
    Tween r = tween::LocalMoveX(*real->transform(), 1.0f, 1.0f).SetUpdate(true);
    tween::DelayedCall(0.5f, [&] { gameCall = true; });
    tween::DelayedCall(
        0.5f, [&] { realCall = true; }, true);
    // 36 frames are half a second of real time: OutQuad is then at 0.75, and the delayed call of
    // 0.5 s is due.
    Frames(36);
    EXPECT_NEAR(X(real), 0.75f, 1e-3f);
    EXPECT_TRUE(realCall);
    EXPECT_EQ(X(game), 0.0f);
    EXPECT_EQ(gameUpdates, 0) << "a standing tween does not update";
    EXPECT_FALSE(gameCall);
    Frames(36);
    EXPECT_FALSE(r.IsActive());
    EXPECT_EQ(X(real), 1.0f);
    Time::SetTimeScale(1);
    // The game tween reaches 0.75 after another half second, which shows that it gained no time
    // during the 72 frames at scale zero.
    Frames(36);
    EXPECT_TRUE(gameCall);
    EXPECT_NEAR(X(game), 0.75f, 1e-3f);
}

TEST_F(TweenTest, DestroyedTargetKillsTheTweenWithoutOnCompleteOrTouchingIt) {
    GameObject* go = Create("Doomed");
    Holder* holder = go->AddComponent<Holder>();
    int kills = 0, completes = 0, sets = 0;
    Tween move =
        tween::Move(*go->transform(), {5, 0, 0}, 1.0f).OnComplete([&] { ++completes; }).OnKill([&] {
            ++kills;
        });
    // The setter writes into the component: after deletion that would be a use after free.
    Tween value = tween::To([holder] { return holder->value; },
                            [holder, &sets](float v) {
                                holder->value = v;
                                ++sets;
                            },
                            1.0f, 1.0f)
                      .SetTarget(holder)
                      .OnComplete([&] { ++completes; })
                      .OnKill([&] { ++kills; });
    Frames(10);
    // Deactivating is not destroying: the setter keeps running, for 10 + 2 = 12 calls so far.
    go->SetActive(false);
    Frames(2);
    EXPECT_TRUE(move.IsPlaying()) << "tweens keep running while the target is inactive";
    const int setsWhileAlive = sets;
    EXPECT_EQ(setsWhileAlive, 12);
    // Destroy only marks the object, so the tween gets one more update in the next frame, while
    // the component still exists. That is the single extra set counted below.
    Destroy(go);
    Frame();  // deleted at the end of this frame
    // Far more than the 1 s duration, so a tween that had survived would have completed and called
    // its setter again.
    Frames(100);
    EXPECT_EQ(kills, 2);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(sets, setsWhileAlive + 1) << "updated in the frame of Destroy, never after";
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(value.IsActive());
}

TEST_F(TweenTest, UnloadingASceneKillsItsTweensWhileTheObjectsStillExist) {
    GameObject* stays = Create("Stays");
    Scene& level = engine().CreateScene("LEVEL");
    engine().SetActiveScene(&level);
    // Created after the active scene was switched, so it belongs to the level, while the other
    // object stays behind in the first scene.
    GameObject* goes = Create("Goes");
    Ref<GameObject> ref(goes);
    bool targetAliveInOnKill = false;
    int completes = 0;
    tween::Move(*goes->transform(), {1, 0, 0}, 1.0f).OnComplete([&] { ++completes; }).OnKill([&] {
        // Samples the reference inside OnKill; true means that the tweens are killed before the
        // scene's objects are deleted.
        targetAliveInOnKill = static_cast<bool>(ref);
    });
    Tween kept = tween::Move(*stays->transform(), {1, 0, 0}, 1.0f);
    Frames(10);
    engine().UnloadSceneNow(level);
    EXPECT_TRUE(targetAliveInOnKill);
    EXPECT_FALSE(ref);
    // Only the tween in the remaining scene is left. It has had 10 frames and gets 70 more, enough
    // to pass its 72.
    EXPECT_EQ(tween::ActiveCount(), 1);
    Frames(70);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(kept.IsActive());
    EXPECT_EQ(stays->transform()->position(), Vector3(1, 0, 0));
}

TEST_F(TweenTest, ControlByTargetAndById) {
    GameObject* a = Create("A");
    GameObject* b = Create("B");
    Holder* h = a->AddComponent<Holder>();
    Tween moveA = tween::Move(*a->transform(), {1, 0, 0}, 1.0f);
    Tween valueA = tween::To([h] { return h->value; }, [h](float v) { h->value = v; }, 1.0f, 1.0f)
                       .SetTarget(a);
    // The sequence is found through the target of the move inside it and counts once, so the
    // nested move does not add to the number that KillAll returns.
    Sequence seqA = tween::NewSequence().Append(tween::LocalMoveY(*a->transform(), 1.0f, 1.0f));
    Tween moveB = tween::Move(*b->transform(), {2, 0, 0}, 1.0f);
    int fadeCompletes = 0, sevenCompletes = 0;
    Tween fade =
        tween::Virtual(0, 1, 1.0f, [](float) {}).SetId("fade").OnComplete([&] { ++fadeCompletes; });
    Tween seven =
        tween::Virtual(0, 1, 1.0f, [](float) {}).SetId(7).OnComplete([&] { ++sevenCompletes; });
    Frames(5);

    EXPECT_EQ(tween::KillAll(*a), 3) << "its transform's tween, its own, and a sequence on it";
    EXPECT_FALSE(moveA.IsActive());
    EXPECT_FALSE(valueA.IsActive());
    EXPECT_FALSE(seqA.IsActive());
    EXPECT_FALSE(tween::IsTweening(*a));
    EXPECT_TRUE(tween::IsTweening(*b));
    // Searching by GameObject also finds tweens on its transform, and the transform can be asked
    // for directly.
    EXPECT_TRUE(tween::IsTweening(*b->transform()));

    EXPECT_EQ(tween::PauseAll(*b), 1);
    Frames(5);
    const float paused = b->transform()->position().x;
    Frames(5);
    EXPECT_EQ(b->transform()->position().x, paused);
    EXPECT_EQ(tween::PlayAll(*b), 1);

    // The return value is the number of tweens reached, so an unknown id is no error and gives 0.
    // Ids may be strings or integers.
    EXPECT_EQ(tween::Kill("other"), 0);
    EXPECT_EQ(tween::Kill("fade"), 1);
    EXPECT_EQ(fadeCompletes, 0);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(tween::Complete(7), 1);
    EXPECT_EQ(sevenCompletes, 1);
    EXPECT_FALSE(seven.IsActive());

    // Completing works for a tween partway through its move: it jumps to the end position and
    // dies, after which none of the tweens made above is left.
    EXPECT_EQ(tween::CompleteAll(*b), 1);
    EXPECT_EQ(b->transform()->position(), Vector3(2, 0, 0));
    EXPECT_FALSE(moveB.IsActive());
    EXPECT_EQ(tween::ActiveCount(), 0);
}

TEST_F(TweenTest, CallbacksMayKillCompleteAndCreateTweensMidUpdate) {
    int secondUpdates = 0, thirdUpdates = 0, thirdCompletes = 0, spawnedStartFrame = -1;
    int selfKills = 0, selfCompletes = 0, selfUpdates = 0;
    // Declared before the tweens are made so that the lambdas can refer to handles which are
    // filled in later; the callbacks read them only once frames run.
    Tween second, third, self, spawned;
    Tween first = tween::Virtual(0, 1, 1.0f, [](float) {}).OnUpdate([&] {
        // Frame 1 updates all four tweens once. On frame 2 this callback runs first, as tweens
        // update in order of creation, and acts on two that are still waiting for their turn.
        if (FrameNo() != 2) return;
        second.Kill();
        third.Complete();
        spawned = tween::Virtual(0, 1, 1.0f, [](float) {}).OnStart([&] {
            spawnedStartFrame = FrameNo();
        });
    });
    second = tween::Virtual(0, 1, 1.0f, [](float) {}).OnUpdate([&] { ++secondUpdates; });
    third =
        tween::Virtual(0, 1, 1.0f, [](float) {}).OnUpdate([&] { ++thirdUpdates; }).OnComplete([&] {
            ++thirdCompletes;
        });
    self = tween::Virtual(0, 1, 1.0f, [](float) {})
               .OnUpdate([&] {
                   ++selfUpdates;
                   // Kills the tween from inside its own update, so its record has to stay usable
                   // until the callback has returned. No update may follow the third.
                   if (FrameNo() == 3) self.Kill();
               })
               .OnStepComplete([&] { ADD_FAILURE() << "killed tweens end no loop"; })
               .OnComplete([&] { ++selfCompletes; })
               .OnKill([&] { ++selfKills; });
    Frames(3);
    EXPECT_EQ(secondUpdates, 1) << "killed earlier in the walk: skipped";
    EXPECT_EQ(thirdUpdates, 1) << "completed earlier in the walk: not updated again";
    EXPECT_EQ(thirdCompletes, 1);
    EXPECT_EQ(spawnedStartFrame, 3) << "created in a callback: updated from the next frame";
    EXPECT_EQ(selfUpdates, 3);
    EXPECT_EQ(selfKills, 1);
    EXPECT_EQ(selfCompletes, 0);
    // The first tween and the spawned one each last 72 frames, so both have ended by now.
    Frames(100);
    EXPECT_EQ(selfUpdates, 3);
    EXPECT_TRUE(spawned.IsActive() == false && first.IsActive() == false);
}

TEST_F(TweenTest, AHandleReadsInactiveOnceItsTweenDiedEvenWhenTheSlotIsReused) {
    // An empty handle accepts calls and chained settings without effect.
    Tween none;
    EXPECT_FALSE(none.IsActive());
    none.Kill();  // harmless
    none.SetEase(Ease::InBack).OnComplete([] {});

    Tween old = tween::Virtual(0, 1, 1.0f, [](float) {});
    old.Kill();
    Frame();  // the record goes back to the pool
    Tween fresh = tween::Virtual(0, 1, 1.0f, [](float) {});
    // Both handles now share one index, so the index alone cannot tell them apart; the stale one
    // still has to be recognised.
    ASSERT_EQ(fresh.id().index, old.id().index) << "the pool reuses the slot";
    EXPECT_FALSE(old.IsActive());
    old.Kill();
    old.Complete();
    EXPECT_TRUE(fresh.IsActive()) << "a stale handle must not reach the new tween";
    // One record served both tweens in turn, so the pool never had to grow.
    EXPECT_EQ(engine().Service<TweenManager>().PoolSize(), 1u);
}

TEST_F(TweenTest, ZeroDurationTweensCompleteOnTheirFirstUpdate) {
    GameObject* go = Create("Box");
    int completes = 0;
    // Copied into each tween but counting into the same variable. The five uses are a move, a
    // delayed call, an endless loop of zero length, an empty sequence and a sequence holding just
    // a callback.
    auto count = [&] { ++completes; };
    tween::Move(*go->transform(), {3, 0, 0}, 0).OnComplete(count);
    tween::DelayedCall(0, count);
    // Endless loops of zero length would never use up a frame's time; such a tween completes at
    // once instead of looping forever.
    tween::Virtual(0, 1, 0, [](float) {}).SetLoops(-1).OnComplete(count);
    tween::NewSequence().OnComplete(count);
    tween::NewSequence().AppendCallback(count);
    // Callers can still attach callbacks and settings after creation, since even a tween of zero
    // duration waits for the next frame.
    EXPECT_EQ(completes, 0) << "nothing runs inside the creating call";
    EXPECT_EQ(go->transform()->position(), Vector3(0, 0, 0));
    Frame();
    EXPECT_EQ(completes, 5);
    EXPECT_EQ(go->transform()->position(), Vector3(3, 0, 0));
    EXPECT_EQ(tween::ActiveCount(), 0);
}

TEST_F(TweenTest, GetterSetterTweensCoverFloatsIntsColoursAndAlpha) {
    float f = 0;
    int n = 0;
    Color c = Color::Black();
    Color text(0.2f, 0.4f, 0.6f, 1.0f);
    tween::To([&] { return f; }, [&](float v) { f = v; }, 2.0f, 1.0f).SetEase(Ease::Linear);
    tween::ToInt([&] { return n; }, [&](int v) { n = v; }, 5, 1.0f).SetEase(Ease::Linear);
    tween::To([&] { return c; }, [&](Color v) { c = v; }, Color::White(), 1.0f)
        .SetEase(Ease::Linear);
    tween::ToAlpha([&] { return text; }, [&](Color v) { text = v; }, 0.0f, 1.0f)
        .SetEase(Ease::Linear);
    // Waits until the first tween on f has ended at 2, then adds 1. Reading the start at creation,
    // when f was 0, would have led to 1 and not 3.
    tween::To([&] { return f; }, [&](float v) { f = v; }, 1.0f, 1.0f).SetRelative().SetDelay(1.0f);
    // Half a second in, the linear tweens are halfway: f at 1, the integer at 2.5 before rounding,
    // and the colour at mid grey with its alpha still 1.
    Step(4);
    EXPECT_FLOAT_EQ(f, 1.0f);
    EXPECT_EQ(n, 2) << "2.5 rounds to even";
    EXPECT_EQ(c, Color(0.5f, 0.5f, 0.5f, 1.0f));
    text.r = 0.9f;  // changed by other code: an alpha tween leaves the colour channels alone
    // At 0.75 s the alpha has fallen from 1 to 0.25, while the red written above stays: the tween
    // starts from the current colour on each update, not from a copy taken at the start.
    Step(2);
    EXPECT_FLOAT_EQ(text.r, 0.9f);
    EXPECT_FLOAT_EQ(text.a, 0.25f);
    Step(2);
    EXPECT_EQ(n, 5);
    EXPECT_FLOAT_EQ(f, 2.0f);
    Step(8);
    EXPECT_FLOAT_EQ(f, 3.0f) << "relative: the end is an offset from the value at start";
}

}  // namespace
