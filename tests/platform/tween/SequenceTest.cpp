/*
 * Runs tween sequences on a test world and checks when their parts start, end and call back. Each
 * test builds a timeline from moves, intervals and callbacks, advances the engine by fixed frames
 * of 0.125 s, then compares positions, event order or handle state. Because the frame time is
 * exact in binary, an event at time T is expected on frame T / 0.125, and the tests compare frame
 * numbers directly. A sequence has to be assembled before its first frame, since later additions
 * are refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/tween/Tweens.h"
#include "support/World.h"

using namespace platform;

namespace {

class TweenSequenceTest : public gatehold::test::WorldTest {
  protected:
    static constexpr float kStep = 0.125f;  // exact, so timeline times below are exact
    // Eight steps make one second of engine time, the unit most of the timelines below are laid
    // out in.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine().Frame(kStep);
    }
    int FrameNo() { return static_cast<int>(engine().time().frameCount); }
    static float X(GameObject* go) { return go->transform()->localPosition().x; }
    // Linear easing keeps x proportional to the time inside the move, so expected positions can be
    // worked out by hand.
    static Tween LinearX(GameObject* go, float x, float d) {
        return tween::LocalMoveX(*go->transform(), x, d).SetEase(Ease::Linear);
    }
};

TEST_F(TweenSequenceTest, TheSequenceEaseShapesTheWholeTimeline) {
    struct Case {
        Ease ease;
        float atOne, atOneAndHalf;
    };
    // Two 1 s moves back to back. InQuad: timeline time = 2 * (t / 2)^2.
    const Case cases[] = {{Ease::Linear, 1.0f, 1.5f}, {Ease::InQuad, 0.5f, 1.125f}};
    // For InQuad, 1 s gives timeline time 2 * 0.25 = 0.5, halfway through the first move. At 1.5 s
    // it gives 2 * 0.5625 = 1.125, so the second move has gone 0.125 of its way from 1 to 2.
    for (const Case& c : cases) {
        GameObject* go = Create("Box");
        int completes = 0;
        Sequence s = tween::NewSequence()
                         .Append(LinearX(go, 1.0f, 1.0f))
                         .Append(LinearX(go, 2.0f, 1.0f))
                         .SetEase(c.ease)
                         .OnComplete([&] { ++completes; });
        EXPECT_EQ(s.Duration(), 2.0f);
        Step(8);
        EXPECT_FLOAT_EQ(X(go), c.atOne) << EaseName(c.ease);
        Step(4);
        EXPECT_FLOAT_EQ(X(go), c.atOneAndHalf) << EaseName(c.ease);
        // Frame 15 is at 1.875 s, just short of the end; the sixteenth frame lands exactly on 2 s
        // and completes the sequence.
        Step(3);
        EXPECT_EQ(completes, 0);
        Step(1);
        EXPECT_FLOAT_EQ(X(go), 2.0f);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(s.IsActive());
    }
}

TEST_F(TweenSequenceTest, JoinInsertIntervalsAndCallbacksLandAtTheirTimes) {
    GameObject* a = Create("A");
    GameObject* b = Create("B");
    GameObject* c = Create("C");
    std::vector<std::string> events;
    // The returned callback copies the label but refers to the events vector, and it reads the
    // frame number when it fires, not when it is built.
    auto mark = [&](std::string what) {
        return [&events, this, what] { events.push_back(what + "@" + std::to_string(FrameNo())); };
    };
    // Before the prepend, A spans 0 to 1, B 0 to 0.5 and C 0.25 to 0.75; the interval extends the
    // end to 1.5, where cb1 sits. PrependInterval then shifts all of it by 0.25, including the
    // inserted items, which gives 1.75 s in total.
    Sequence s = tween::NewSequence()
                     .Append(LinearX(a, 1.0f, 1.0f).OnStart(mark("A")))
                     .Join(LinearX(b, 1.0f, 0.5f).OnStart(mark("B")).OnComplete(mark("B.end")))
                     .Insert(0.25f, LinearX(c, 1.0f, 0.5f).OnStart(mark("C")))
                     .AppendInterval(0.5f)
                     .AppendCallback(mark("cb1"))
                     .InsertCallback(0.5f, mark("cb2"))
                     .PrependInterval(0.25f)
                     .OnComplete(mark("done"));
    // After the prepended interval: A and B at 0.25, C at 0.5, cb2 at 0.75, cb1 at 1.75.
    EXPECT_FLOAT_EQ(s.Duration(), 1.75f);
    Step(1);
    EXPECT_TRUE(events.empty());
    // Runs to frame 16, two past the end at frame 14, so a callback firing twice or late would
    // show up in the list.
    Step(15);
    // B's end and cb2 share a time: timeline order (B started first) decides.
    const std::vector<std::string> expected = {"A@2",   "B@2",    "C@4",    "B.end@6",
                                               "cb2@6", "cb1@14", "done@14"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(X(a), 1.0f);
    EXPECT_EQ(X(b), 1.0f);
    EXPECT_EQ(X(c), 1.0f);
}

TEST_F(TweenSequenceTest, LoopsReplayTheTimelineFromTheStartOrBackwards) {
    struct Case {
        LoopType type;
        float atQuarter, inLoop2, atEnd;
        int callbacksAtZero;
    };
    // Two 0.5 s moves of one object: 0 -> 1 -> 3. Yoyo plays the timeline backwards, so its
    // second loop is at timeline time 0.75 when 1.25 s have passed.
    const Case cases[] = {{LoopType::Restart, 0.5f, 0.5f, 3.0f, 2},
                          {LoopType::Yoyo, 0.5f, 2.0f, 0.0f, 1}};
    // At 1.25 s the restarted loop is at 0.25, where x is 0.5 only if the first move starts from 0
    // again and not from the 3 it was left at. Yoyo is at 0.75, halfway from 1 to 3, hence 2.
    for (const Case& c : cases) {
        GameObject* go = Create("Box");
        int atZero = 0, steps = 0, firstCompletes = 0;
        tween::NewSequence()
            .Append(LinearX(go, 1.0f, 0.5f).OnComplete([&] { ++firstCompletes; }))
            .Append(LinearX(go, 3.0f, 0.5f))
            .InsertCallback(0, [&] { ++atZero; })
            .SetLoops(2, c.type)
            .OnStepComplete([&] { ++steps; });
        Step(2);
        EXPECT_FLOAT_EQ(X(go), c.atQuarter) << int(c.type);
        Step(8);
        EXPECT_FLOAT_EQ(X(go), c.inLoop2) << int(c.type);
        Step(6);
        EXPECT_FLOAT_EQ(X(go), c.atEnd) << int(c.type);
        // Playing backwards fires neither the callback at time zero nor the nested OnComplete
        // again, which is why Yoyo counts one of each while Restart counts two.
        EXPECT_EQ(atZero, c.callbacksAtZero) << int(c.type);
        EXPECT_EQ(steps, 2) << int(c.type);
        EXPECT_EQ(firstCompletes, c.type == LoopType::Restart ? 2 : 1) << int(c.type);
    }
}

TEST_F(TweenSequenceTest, ANestedTweenWhoseTargetDiesIsSkippedAndTheSequenceCarriesOn) {
    GameObject* doomed = Create("Doomed");
    GameObject* other = Create("Other");
    int doomedCompletes = 0, doomedKills = 0, completes = 0;
    tween::NewSequence()
        .Append(LinearX(doomed, 1.0f, 1.0f).OnComplete([&] { ++doomedCompletes; }).OnKill([&] {
            ++doomedKills;
        }))
        .Join(LinearX(other, 1.0f, 1.0f))
        .Append(LinearX(other, 2.0f, 1.0f))
        .OnComplete([&] { ++completes; });
    Step(2);
    // Destroyed at 0.25 s, in the middle of the first move. The remaining 14 frames bring the
    // total to 2 s, so the sequence still has to finish on its original schedule.
    Destroy(doomed);
    Step(14);
    EXPECT_EQ(doomedKills, 1);
    EXPECT_EQ(doomedCompletes, 0);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(X(other), 2.0f);
}

TEST_F(TweenSequenceTest, NestedTweensBelongToTheSequence) {
    GameObject* go = Create("Box");
    int nestedKills = 0;
    Tween nested = LinearX(go, 1.0f, 1.0f).OnKill([&] { ++nestedKills; });
    Sequence s = tween::NewSequence().AppendInterval(1.0f).Append(nested);
    Step(4);
    EXPECT_EQ(X(go), 0.0f) << "a nested tween waits for its place on the timeline";
    // Both calls are ignored, because the handle of a nested tween does not control it. Otherwise
    // the move would be missing when its second begins.
    nested.Kill();
    nested.Pause();
    EXPECT_TRUE(nested.IsActive()) << "controlled only through its sequence";
    EXPECT_TRUE(nested.IsPlaying());
    Step(8);
    EXPECT_FLOAT_EQ(X(go), 0.5f);

    Tween late = LinearX(go, 5.0f, 1.0f);
    s.Append(late);
    EXPECT_TRUE(log().Contains("Tween: a sequence cannot change once it started or is nested",
                               LogLevel::Warning));
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
    // The refused tween still runs by itself, so it has to be killed or it would pull the box
    // towards 5 in the frames below.
    late.Kill();

    // Killing the sequence also kills what it contains, fires the nested OnKill and leaves the box
    // where it stood.
    s.Kill();
    EXPECT_EQ(nestedKills, 1);
    EXPECT_FALSE(nested.IsActive());
    Step(8);
    EXPECT_FLOAT_EQ(X(go), 0.5f);

    Tween started = LinearX(go, 1.0f, 1.0f);
    // One frame is enough to count as started, which makes the tween unfit for adding to a
    // sequence.
    Step(1);
    Sequence other = tween::NewSequence().Append(started);
    EXPECT_TRUE(log().Contains(
        "Tween: only a tween that has not started and is in no sequence can be added",
        LogLevel::Warning));
    EXPECT_EQ(other.Duration(), 0.0f);
    EXPECT_TRUE(started.IsPlaying()) << "a refused tween keeps running on its own";
}

TEST_F(TweenSequenceTest, NestedSequencesAndDelaysTakeTheirSpanOnTheTimeline) {
    GameObject* a = Create("A");
    GameObject* c = Create("C");
    int cStart = -1;
    Sequence inner =
        tween::NewSequence().Append(LinearX(a, 1.0f, 0.5f)).Append(LinearX(a, 2.0f, 0.5f));
    // The inner sequence takes 1 s, then the delay of 0.25 s and the move of 0.5 s follow, 1.75 s
    // together. A nested delay thus lengthens the timeline.
    Sequence outer = tween::NewSequence().Append(inner).Append(
        LinearX(c, 1.0f, 0.5f).SetDelay(0.25f).OnStart([&] { cStart = FrameNo(); }));
    EXPECT_FLOAT_EQ(outer.Duration(), 1.75f);
    Step(6);
    EXPECT_FLOAT_EQ(X(a), 1.5f);
    Step(4);
    EXPECT_EQ(cStart, 10) << "after the inner sequence (1 s) and its own delay (0.25 s)";
    Step(4);
    EXPECT_EQ(X(c), 1.0f);
    EXPECT_FALSE(outer.IsActive());
}

TEST_F(TweenSequenceTest, CompletingJumpsEverythingToTheEnd) {
    struct Case {
        bool withCallbacks;
        std::string events;
    };
    // The flag governs the callbacks inside the timeline, which run in time order when it is set;
    // the sequence's own OnComplete fires either way.
    const Case cases[] = {{false, "done"}, {true, "cb,first,done"}};
    for (const Case& c : cases) {
        GameObject* go = Create("Box");
        std::string events;
        auto add = [&](const char* e) {
            return [&events, e] { events += events.empty() ? e : std::string(",") + e; };
        };
        Sequence s = tween::NewSequence()
                         .Append(LinearX(go, 1.0f, 1.0f).OnComplete(add("first")))
                         .InsertCallback(0.5f, add("cb"))
                         .Append(LinearX(go, 4.0f, 1.0f))
                         .OnComplete(add("done"));
        // At 0.125 s neither the callback at 0.5 s nor the end of the first move has been reached,
        // so both are left for Complete to handle.
        Step(1);
        s.Complete(c.withCallbacks);
        EXPECT_EQ(events, c.events) << c.withCallbacks;
        EXPECT_EQ(X(go), 4.0f);
        EXPECT_FALSE(s.IsActive());
    }
}

TEST_F(TweenSequenceTest, RewindRestoresTheStartValuesInReverseOrder) {
    GameObject* go = Create("Box");
    go->transform()->SetLocalPosition({-1, 0, 0});
    // Auto-kill has to be off, or the handle would be dead after the final run and could not
    // report IsComplete.
    Sequence s = tween::NewSequence()
                     .Append(LinearX(go, 1.0f, 0.5f))
                     .Append(LinearX(go, 3.0f, 0.5f))
                     .SetAutoKill(false);
    Step(6);
    EXPECT_FLOAT_EQ(X(go), 2.0f);
    // The second move started from 1 and the first from -1. Undoing them last to first writes 1
    // and then -1; the other order would leave the box at 1.
    s.Rewind();
    EXPECT_EQ(X(go), -1.0f) << "the first tween's start wins, not the second's";
    s.Goto(0.75f);
    EXPECT_FLOAT_EQ(X(go), 2.0f);
    // Seeks backwards across the border between the moves: a quarter second is halfway from -1 to
    // 1, hence 0.
    s.Goto(0.25f);
    EXPECT_FLOAT_EQ(X(go), 0.0f);
    s.Restart();
    Step(8);
    EXPECT_EQ(X(go), 3.0f);
    EXPECT_TRUE(s.IsComplete());
}

}  // namespace
