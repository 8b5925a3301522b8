/*
 * Steps the engine frame by frame and checks in which frame, and at which step of it, suspended
 * routines and delayed calls run. The tests start their work on a Host component, then call Frame,
 * Frames or RunFor and read what the routine bodies wrote into the test's locals through
 * references. Those locals must therefore outlive the last frame in which a routine may still
 * write. Expected frame numbers rest on a frame of 1/72 s and a fixed step of 0.02 s. The last
 * test needs no engine and checks the random generator.
 */
#include <string>
#include <vector>

#include "platform/object/GameObject.h"
#include "support/World.h"

using namespace platform;

namespace {

// Adds nothing to Component; routines and delayed calls need an owner whose deactivation or
// destruction can end them.
class Host : public Component {};

class RoutineTest : public gatehold::test::WorldTest {
  protected:
    // Points at a component of the object made in the constructor; the test that destroys that
    // object does not use the pointer afterwards.
    Host* host = nullptr;
    RoutineTest() { host = Create("Host")->AddComponent<Host>(); }
    // The first frame stepped in a test has number 1, so tests that start in a new world can
    // expect absolute frame numbers.
    int64_t frame() { return engine().time().frameCount; }
};

// The coroutine keeps its reference parameters as references, so the caller's variables must live
// until it resumes or is stopped. Callers preset -1 and None to tell "not resumed yet" from a real
// result.
Routine WaitThenMark(Engine& e, float seconds, int64_t& resumedFrame, FrameStep& resumedStep) {
    co_await WaitForSeconds(seconds);
    resumedFrame = e.time().frameCount;
    resumedStep = e.CurrentStep();
}

TEST_F(RoutineTest, StartingRunsSynchronouslyUpToTheFirstWait) {
    std::vector<std::string> trace;
    // The lambda takes the vector as a parameter and captures nothing: the closure is a temporary
    // that dies at the end of this statement, while the coroutine's parameters live on in its own
    // frame. A capture read after the wait would dangle.
    host->StartCoroutine([](std::vector<std::string>& t) -> Routine {
        t.push_back("before");
        co_await NextFrame();
        t.push_back("after");
    }(trace));
    EXPECT_EQ(trace, (std::vector<std::string>{"before"}));
    Frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"before", "after"}));
}

TEST_F(RoutineTest, ZeroOrNegativeWaitResumesNextFrameNeverTheSameFrame) {
    for (float s : {0.0f, -1.0f}) {
        // Moves the start off frame 0: the first pass starts in frame 1 and resumes in 2, the
        // second starts in 3 and resumes in 4.
        Frame();
        int64_t resumed = -1;
        FrameStep step = FrameStep::None;
        const int64_t started = frame();
        host->StartCoroutine(WaitThenMark(engine(), s, resumed, step));
        EXPECT_EQ(resumed, -1);
        Frame();
        EXPECT_EQ(resumed, started + 1) << "wait " << s;
        EXPECT_EQ(step, FrameStep::Routines) << "timed routines resume after Update";
    }
}

TEST_F(RoutineTest, SecondsWaitResumesOnTheFrameWhereGameTimeReachesIt) {
    int64_t resumed = -1;
    FrameStep step = FrameStep::None;
    host->StartCoroutine(WaitThenMark(engine(), 0.1f, resumed, step));
    // At 1/72 s per frame, 0.1 s is reached in frame 8 (8/72 = 0.111 >= 0.1; 7/72 = 0.097).
    Frames(7);
    EXPECT_EQ(resumed, -1);
    Frame();
    EXPECT_EQ(resumed, 8);
}

// The first wait begins before any frame and ends in frame 1. Each later wait begins inside the
// end-of-frame step itself and must hold until the next frame; if the same step released it again,
// all three entries would read 1.
TEST_F(RoutineTest, EndOfFrameResumesAtStepEightOfThisFrameThenOncePerFrame) {
    std::vector<int64_t> frames;
    std::vector<FrameStep> steps;
    host->StartCoroutine(
        [](Engine& e, std::vector<int64_t>& f, std::vector<FrameStep>& s) -> Routine {
            for (int i = 0; i < 3; ++i) {
                co_await WaitForEndOfFrame();
                f.push_back(e.time().frameCount);
                s.push_back(e.CurrentStep());
            }
        }(engine(), frames, steps));
    Frames(3);
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(steps, std::vector<FrameStep>(3, FrameStep::EndOfFrame));
}

TEST_F(RoutineTest, RealtimeWaitRunsUnderTimeScaleZeroWhileGameTimeWaitStandsStill) {
    Time::SetTimeScale(0);
    int64_t gameResumed = -1, realResumed = -1;
    FrameStep step = FrameStep::None;
    host->StartCoroutine(WaitThenMark(engine(), 0.05f, gameResumed, step));
    host->StartCoroutine([](Engine& e, int64_t& out) -> Routine {
        co_await WaitForSecondsRealtime(0.05f);
        out = e.time().frameCount;
    }(engine(), realResumed));
    Frames(10);
    EXPECT_EQ(realResumed, 4);  // 4/72 = 0.0556 >= 0.05
    EXPECT_EQ(gameResumed, -1);
    // Exact equality holds because the scale was zero before the first frame, so nothing was ever
    // added to game time.
    EXPECT_EQ(engine().time().time, 0.0f);
    Time::SetTimeScale(1);
    Frames(4);
    // Game time starts moving in frame 11 and needs four frames to pass 0.05 s (4/72 = 0.0556),
    // hence 10 + 4.
    EXPECT_EQ(gameResumed, 14);
}

// Past 72.8 hours a float clock no longer moves by a 1/72 s frame: a long session would stall.
TEST_F(RoutineTest, ClocksKeepAdvancingAfterDaysOfGameTime) {
    TimeState& t = engine().time();
    // Set before the wait and the delayed call start, so that their due times count from the late
    // clock. Near 300000 neighbouring floats lie 1/32 s apart, and adding 1/72 s, less than half
    // of that, would round back to the old value.
    t.time = t.unscaledTime = t.fixedTime = t.timeSinceLevelLoad = 3.0e5;  // 83 hours
    int64_t resumed = -1;
    FrameStep step = FrameStep::None;
    host->StartCoroutine(WaitThenMark(engine(), 0.5f, resumed, step));
    bool invoked = false;
    host->Invoke(0.25f, [&] { invoked = true; });
    Frames(72);
    EXPECT_NEAR(t.time - 3.0e5, 1.0, 1e-4);
    EXPECT_NEAR(t.unscaledTime - 3.0e5, 1.0, 1e-4);
    EXPECT_NEAR(t.timeSinceLevelLoad - 3.0e5, 1.0, 1e-4);
    // Fixed time moves in steps of 0.02 s and may lag by up to one step, so the tolerance is wider
    // than for the other clocks.
    EXPECT_NEAR(t.fixedTime - 3.0e5, 1.0, 0.021) << "fixed steps ran";
    EXPECT_EQ(resumed, 36);  // 36/72 = 0.5
    EXPECT_TRUE(invoked);
}

// Frame 1 reaches 0.0139 s, short of the first fixed step, so the wait carries over to frame 2.
// The second wait begins after that step has run and needs the one in frame 3.
TEST_F(RoutineTest, FixedUpdateWaitResumesAfterTheNextFixedStep) {
    std::vector<int64_t> frames;
    host->StartCoroutine([](Engine& e, std::vector<int64_t>& f) -> Routine {
        for (int i = 0; i < 2; ++i) {
            co_await WaitForFixedUpdate();
            f.push_back(e.time().frameCount);
        }
    }(engine(), frames));
    Frames(4);  // fixed steps fall in frames 2 and 3 (2/72 > 0.02, 3/72 > 0.04)
    EXPECT_EQ(frames, (std::vector<int64_t>{2, 3}));
}

TEST_F(RoutineTest, WaitUntilAndWhileAreCheckedFromTheNextFrame) {
    // With the flag already true, WaitUntil could go on at once, yet it has to sit out the rest of
    // the starting call and resume in frame 1.
    bool flag = true;
    int64_t untilAt = -1, whileAt = -1;
    host->StartCoroutine([](Engine& e, bool& f, int64_t& out) -> Routine {
        // Captures by reference, so the predicate reads the test's own flag at each check and sees
        // later changes.
        co_await WaitUntil([&f] { return f; });
        out = e.time().frameCount;
    }(engine(), flag, untilAt));
    host->StartCoroutine([](Engine& e, bool& f, int64_t& out) -> Routine {
        co_await WaitWhile([&f] { return f; });
        out = e.time().frameCount;
    }(engine(), flag, whileAt));
    Frame();
    EXPECT_EQ(untilAt, 1);
    EXPECT_EQ(whileAt, -1);
    flag = false;
    Frame();
    EXPECT_EQ(whileAt, 2);
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesWhenItEnds) {
    std::vector<std::string> trace;
    struct Local {
        static Routine Inner(std::vector<std::string>& t) {
            t.push_back("inner start");
            co_await NextFrame();
            t.push_back("inner end");
        }
        // The co_return makes this a coroutine although it has no wait; it covers awaiting a
        // routine that is over before the awaiting one could suspend for a frame.
        static Routine Instant(std::vector<std::string>& t) {
            t.push_back("instant");
            co_return;
        }
        static Routine Outer(std::vector<std::string>& t) {
            co_await Instant(t);
            t.push_back("after instant");
            co_await Inner(t);
            t.push_back("outer end");
        }
    };
    host->StartCoroutine(Local::Outer(trace));
    EXPECT_EQ(trace, (std::vector<std::string>{"instant", "after instant", "inner start"}));
    Frame();
    // Inner ends in this frame and Outer goes on in the same one; a frame of delay between them
    // would leave "inner end" last.
    EXPECT_EQ(trace.back(), "outer end");
    EXPECT_EQ(engine().LiveRoutineCount(), 0u);
}

TEST_F(RoutineTest, StopNeverRunsRoutineCodeAndSelfStopEndsAtTheNextWait) {
    int steps = 0;
    Coroutine c = host->StartCoroutine([](int& n) -> Routine {
        while (true) {
            ++n;
            co_await NextFrame();
        }
    }(steps));
    EXPECT_TRUE(c.IsRunning());
    host->StopCoroutine(c);
    EXPECT_FALSE(c.IsRunning());
    Frames(2);
    // The one count comes from the synchronous start; the stop came before the first frame could
    // resume the loop.
    EXPECT_EQ(steps, 1);

    // A routine that deactivates its own object finishes its step and ends at the next wait.
    std::vector<std::string> trace;
    host->StartCoroutine([](Host* h, std::vector<std::string>& t) -> Routine {
        t.push_back("a");
        h->gameObject()->SetActive(false);
        t.push_back("b");
        co_await NextFrame();
        t.push_back("never");
    }(host, trace));
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b"}));
    // Activating the object again must not revive the routine, so "never" stays out of the trace
    // over two more frames.
    host->gameObject()->SetActive(true);
    Frames(2);
    EXPECT_EQ(trace.size(), 2u);
    EXPECT_EQ(engine().LiveRoutineCount(), 0u);
}

TEST_F(RoutineTest, RoutinesCannotStartOnInactiveObjectsAndDieWithTheirOwner) {
    host->gameObject()->SetActive(false);
    bool ran = false;
    // Calling the lambda creates the routine without running its body. That is why a refused start
    // leaves the flag false, even though the body has no wait before it sets it.
    Coroutine c = host->StartCoroutine([](bool& r) -> Routine {
        r = true;
        co_return;
    }(ran));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(c.IsRunning());
    EXPECT_EQ(log().Count(LogLevel::Warning), 1);

    host->gameObject()->SetActive(true);
    host->StartCoroutine([]() -> Routine { co_await WaitForSeconds(10); }());
    EXPECT_EQ(engine().LiveRoutineCount(), 1u);
    Destroy(host->gameObject());
    Frame();
    EXPECT_EQ(engine().LiveRoutineCount(), 0u);
}

// The calls marked 2 and 3 share a due time and run in the order they were made, while 1 was made
// second but is due first.
TEST_F(RoutineTest, DelayedCallsRunInDueOrderFifoAmongEqualsAndStopOnDeactivation) {
    std::vector<int> order;
    host->Invoke(0.05f, [&] { order.push_back(2); });
    host->Invoke(0.02f, [&] { order.push_back(1); });
    host->Invoke(0.05f, [&] { order.push_back(3); });
    host->Invoke(
        1.0f, [&] { order.push_back(99); }, "late");
    EXPECT_TRUE(host->IsInvoking("late"));
    RunFor(0.1f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    host->gameObject()->SetActive(false);
    host->gameObject()->SetActive(true);
    // Without a name this asks about any pending call: deactivation dropped "late", and activation
    // did not bring it back.
    EXPECT_FALSE(host->IsInvoking());
    RunFor(2.0f);
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(RoutineTest, StopAllCoroutinesLeavesDelayedCallsAlone) {
    int calls = 0;
    host->Invoke(0.05f, [&] { ++calls; });
    host->StartCoroutine([]() -> Routine { co_await WaitForSeconds(10); }());
    host->StopAllCoroutines();
    EXPECT_EQ(engine().LiveRoutineCount(), 0u);
    EXPECT_TRUE(host->IsInvoking());
    RunFor(0.1f);
    EXPECT_EQ(calls, 1);
}

TEST_F(RoutineTest, TimeScaleZeroStopsFixedStepsAndGameTime) {
    struct Counter : Component {
        int fixed = 0;
        void FixedUpdate() override { ++fixed; }
    };
    auto* c = host->gameObject()->AddComponent<Counter>();
    RunFor(1.0f);
    // One second holds 50 fixed steps of 0.02 s.
    EXPECT_EQ(c->fixed, 50);
    Time::SetTimeScale(0);
    const double t = engine().time().time;
    const double rt = engine().time().realtimeSinceStartup;
    Frames(72);
    EXPECT_EQ(c->fixed, 50);
    EXPECT_EQ(engine().time().time, t);
    EXPECT_NEAR(engine().time().realtimeSinceStartup - rt, 1.0, 1e-6);
    EXPECT_EQ(engine().time().deltaTime, 0.0f);
    EXPECT_GT(engine().time().unscaledDeltaTime, 0.0f);
}

// The integer range leaves out its upper bound, so Range(-1, 2) gives -1, 0 or 1, while the float
// check lets the upper bound through. The fixed seed makes the 2000 draws the same in every run.
TEST(RandomTest, BoundsRules) {
    RandomGenerator g(7);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = g.Range(-1, 2);
        ASSERT_GE(v, -1);
        ASSERT_LT(v, 2);
        sawMin |= v == -1;
        sawMaxMinusOne |= v == 1;
        const float f = g.Range(2.0f, 3.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 3.0f);
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    EXPECT_EQ(g.Range(5, 5), 5);
    // An empty or reversed integer range gives the first argument back.
    EXPECT_EQ(g.Range(5, 3), 5);
    // Same seed, same sequence.
    RandomGenerator a(42), b(42);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.NextU32(), b.NextU32());
}

}  // namespace
