/*
 * Runs the tweens that do more than move between two values: punches, shakes, jumps and rotations.
 * Each test sets a known pose, creates the tween, drives the engine frame by frame and compares
 * the transform with hand-worked values or bounds. Punches and shakes are judged by the range of
 * their swing and their return to the starting pose, jumps and rotations by samples taken on the
 * way. SameRotation and Near allow for rounding, while plain equality is used where the exact end
 * value has to be written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/tween/Tweens.h"
#include "support/World.h"

using namespace platform;

namespace {

class TweenEffectsTest : public gatehold::test::WorldTest {
  protected:
    static constexpr float kStep = 0.125f;
    // Frames of 0.125 s are exact in binary, so four steps are half a second with no drift.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine().Frame(kStep);
    }
};

::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b) {
    // Compares by the angle between the rotations, so the limit of 0.05 degrees holds whatever
    // axis they differ about.
    const float angle = math::Angle(a, b);
    if (angle < 0.05f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    // Eps bounds the distance between the points, not the difference on each axis.
    if (math::Distance(a, b) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST_F(TweenEffectsTest, PunchesSwingAndComeBackToRest) {
    struct Case {
        const char* name;
        bool scale;
        float elasticity;
        bool swingsPastStart;
    };
    const Case cases[] = {{"position", false, 1.0f, true},
                          {"position, no elasticity", false, 0.0f, false},
                          {"scale", true, 1.0f, true},
                          {"scale, no elasticity", true, 0.0f, false}};
    for (const Case& c : cases) {
        GameObject* go = Create("Punched");
        Transform& t = *go->transform();
        // Different values on the three axes, so a swing written to the wrong axis or a wrong
        // resting value cannot pass by chance.
        const Vector3 start(1, 2, 3);
        if (c.scale)
            t.SetLocalScale(start);
        else
            t.SetLocalPosition(start);
        const Vector3 punch(0, 0.5f, 0);
        Tween p = c.scale ? tween::PunchScale(t, punch, 1.0f, 8, c.elasticity)
                          : tween::PunchPosition(t, punch, 1.0f, 8, c.elasticity);
        // Both extremes start at zero, the resting offset, so lo stays 0 if the value never dips
        // below the start.
        float lo = 0, hi = 0;
        // 32 frames of 1/32 s add up to exactly the 1 s duration, so the punch must be over when
        // the loop ends.
        for (int i = 0; i < 8 * 4 && p.IsActive(); ++i) {
            engine().Frame(1.0f / 32);
            const Vector3 now = c.scale ? t.localScale() : t.localPosition();
            EXPECT_EQ(now.x, start.x) << c.name << ": only the punch axis moves";
            lo = std::min(lo, now.y - start.y);
            hi = std::max(hi, now.y - start.y);
        }
        EXPECT_FALSE(p.IsActive()) << c.name;
        EXPECT_EQ(c.scale ? t.localScale() : t.localPosition(), start) << c.name;
        // The swing has to be clearly visible but may not exceed the punch vector, whose length is
        // 0.5.
        EXPECT_GT(hi, 0.2f) << c.name;
        EXPECT_LE(hi, 0.5f) << c.name;
        // Elasticity decides whether the swing crosses the start: at 1 it has to go below by more
        // than 0.05, at 0 it has to stay on the punch side.
        if (c.swingsPastStart)
            EXPECT_LT(lo, -0.05f) << c.name;
        else
            EXPECT_GE(lo, 0.0f) << c.name;
    }
}

TEST_F(TweenEffectsTest, PunchRotationTurnsAndComesBackToRest) {
    GameObject* go = Create("Bell");
    const Quaternion start = math::Euler(10, 20, 30);
    go->transform()->SetLocalRotation(start);
    tween::PunchRotation(*go->transform(), {0, 45, 0}, 0.5f);
    float widest = 0;
    // The punch lasts 0.5 s, which is 36 frames of 1/72 s; the four extra frames check that the
    // rest pose holds afterwards.
    for (int i = 0; i < 40; ++i) {
        engine().Frame(1.0f / 72);
        widest = std::max(widest, math::Angle(start, go->transform()->localRotation()));
    }
    EXPECT_GT(widest, 10.0f);
    // The small margin over 45 degrees absorbs rounding in the angle calculation.
    EXPECT_LE(widest, 45.1f);
    EXPECT_TRUE(SameRotation(go->transform()->localRotation(), start));
}

TEST_F(TweenEffectsTest, ShakesRepeatUnderASeedStayInStrengthAndReturnToStart) {
    GameObject* go = Create("Camera");
    Transform& t = *go->transform();
    const Vector3 start(1, 2, 3);
    // Reseeds the engine's generator and resets the position before creating the shake, so that
    // two runs differ by seed and strength alone. The 72 frames cover the whole second, which ends
    // one shake before the next run starts on the same transform.
    auto run = [&](uint32_t seed, const Vector3& strength) {
        engine().random().Seed(seed);
        t.SetLocalPosition(start);
        tween::ShakePosition(t, 1.0f, strength, 10, 90, true);
        std::vector<Vector3> offsets;
        for (int i = 0; i < 72; ++i) {
            engine().Frame(1.0f / 72);
            offsets.push_back(t.localPosition() - start);
        }
        return offsets;
    };
    const std::vector<Vector3> a = run(7, Vector3(0.5f));
    EXPECT_EQ(a, run(7, Vector3(0.5f))) << "same seed, same shake";
    EXPECT_NE(a, run(8, Vector3(0.5f)));
    EXPECT_EQ(a.back(), Vector3(0)) << "ends on the start position";
    float early = 0, late = 0;  // widest offset in the first and the last quarter
    for (size_t i = 0; i < a.size(); ++i) {
        const float m = math::Magnitude(a[i]);
        // The length of the whole offset is held to 0.5, which is stricter than 0.5 on each axis;
        // the small addition covers rounding.
        EXPECT_LE(m, 0.5f + 1e-5f) << "frame " << i;
        // Eighteen of the 72 frames are a quarter, so early covers frames 0 to 17 and late covers
        // 54 to 71.
        if (i < 18) early = std::max(early, m);
        if (i >= 54) late = std::max(late, m);
    }
    EXPECT_GT(early, 0.1f);
    EXPECT_LT(late, early) << "fades out";

    // An axis with zero strength has to stay exactly still, not just nearly so.
    for (const Vector3& o : run(9, Vector3(1, 0, 0))) {
        EXPECT_EQ(o.y, 0.0f);
        EXPECT_EQ(o.z, 0.0f);
    }
}

TEST_F(TweenEffectsTest, ShakeRotationAndScaleReturnToStart) {
    GameObject* go = Create("Crate");
    Transform& t = *go->transform();
    const Quaternion rot = math::Euler(0, 30, 0);
    t.SetLocalRotation(rot);
    t.SetLocalScale({2, 2, 2});
    // Both shakes run on one transform at the same time and must not disturb each other's
    // property.
    tween::ShakeRotation(t, 0.5f, 20.0f);
    tween::ShakeScale(t, 0.5f, 0.3f);
    bool turned = false, scaled = false;
    for (int i = 0; i < 36; ++i) {
        engine().Frame(1.0f / 72);
        // The flags stay set once raised, since a shake may pass close to its rest pose on a given
        // frame.
        turned = turned || math::Angle(rot, t.localRotation()) > 1.0f;
        scaled = scaled || t.localScale() != Vector3(2, 2, 2);
    }
    EXPECT_TRUE(turned);
    EXPECT_TRUE(scaled);
    EXPECT_TRUE(SameRotation(t.localRotation(), rot));
    EXPECT_EQ(t.localScale(), Vector3(2, 2, 2));
}

TEST_F(TweenEffectsTest, JumpArcsRiseByTheJumpPowerOverAnEasedTravel) {
    struct Case {
        int jumps;
        Vector3 end;
        Vector3 atQuarter, atHalf;
    };
    // Power 2 over 1 s, linear travel from the origin.
    const Case cases[] = {
        {1, {4, 0, 0}, {1, 1.5f, 0}, {2, 2, 0}},
        {2, {4, 0, 4}, {1, 2, 1}, {2, 0, 2}},
        {1, {0, 1, 0}, {0, 1.75f, 0}, {0, 2.5f, 0}},
    };
    // The height added to the straight path matches 4 * 2 * u * (1 - u), with u the progress
    // within one jump. A single jump at a quarter adds 8 * 0.25 * 0.75 = 1.5; with two jumps the
    // same moment is the top of the first, adding 2, and halfway is the landing between them.
    for (const Case& c : cases) {
        GameObject* go = Create("Jumper");
        tween::Jump(*go->transform(), c.end, 2.0f, c.jumps, 1.0f).SetEase(Ease::Linear);
        Step(2);
        EXPECT_TRUE(Near(go->transform()->position(), c.atQuarter)) << c.jumps;
        Step(2);
        EXPECT_TRUE(Near(go->transform()->position(), c.atHalf)) << c.jumps;
        Step(4);
        EXPECT_EQ(go->transform()->position(), c.end);
    }
}

TEST_F(TweenEffectsTest, LocalRotateAddTurnsInTheObjectsOwnAxes) {
    GameObject* parent = Create("Parent");
    // The tilted parent makes local and world axes differ; without it the two kinds of turn would
    // be harder to tell apart.
    parent->transform()->SetLocalRotation(math::Euler(90, 0, 0));
    GameObject* local = Create("Local", parent->transform());
    GameObject* world = Create("World", parent->transform());
    const Quaternion start = math::Euler(0, 90, 0);
    local->transform()->SetLocalRotation(start);
    world->transform()->SetLocalRotation(start);
    tween::LocalRotateAdd(*local->transform(), {0, 0, 90}, 1.0f);
    tween::WorldRotateAdd(*world->transform(), {0, 0, 90}, 1.0f);
    Step(8);
    const Quaternion startWorld = parent->transform()->rotation() * start;
    // The added turn is multiplied on the right for the object's own axes, and on the left, as in
    // the last check, for world axes.
    EXPECT_TRUE(SameRotation(local->transform()->rotation(), startWorld * math::Euler(0, 0, 90)));
    EXPECT_TRUE(Near(local->transform()->forward(), startWorld * math::Forward))
        << "a roll about its own forward keeps the forward";
    EXPECT_TRUE(SameRotation(world->transform()->rotation(), math::Euler(0, 0, 90) * startWorld));
}

TEST_F(TweenEffectsTest, RotateAddGoesTheWholeWayWhileRotateTakesTheShortOne) {
    GameObject* spin = Create("Spin");
    GameObject* turn = Create("Turn");
    tween::LocalRotateAdd(*spin->transform(), {0, 720, 0}, 1.0f).SetEase(Ease::Linear);
    tween::Rotate(*turn->transform(), Vector3(0, 270, 0), 1.0f).SetEase(Ease::Linear);
    struct Sample {
        // Frames to advance since the previous sample, so the samples fall on frames 1, 2, 4 and
        // 8.
        int frames;
        Vector3 spinForward, turnForward;
    };
    const float s = 0.38268343f, k = 0.9238795f;  // sin and cos of 22.5 degrees
    const Sample samples[] = {
        {1, {1, 0, 0}, {-0.19509032f, 0, 0.98078528f}},  // 90 of 720 / 11.25 of -90
        {1, {0, 0, -1}, {-s, 0, k}},
        {2, {0, 0, 1}, {-0.70710678f, 0, 0.70710678f}},
        {4, {0, 0, 1}, {-1, 0, 0}},
    };
    // The spin covers 90 degrees per frame and passes the start direction on frame 4, halfway
    // through its two turns. The other goes to 270 by way of -90, so it is at -45 on that same
    // frame.
    for (const Sample& sm : samples) {
        Step(sm.frames);
        EXPECT_TRUE(Near(spin->transform()->forward(), sm.spinForward, 1e-4f));
        EXPECT_TRUE(Near(turn->transform()->forward(), sm.turnForward, 1e-4f));
    }
}

TEST_F(TweenEffectsTest, LookAtAndRelativeRotationsEndWhereExpected) {
    GameObject* eye = Create("Eye");
    eye->transform()->SetPosition({1, 0, 1});
    GameObject* door = Create("Door");
    door->transform()->SetLocalRotation(math::Euler(0, 30, 0));
    // From (1, 0, 1) to (6, 0, 1) the direction is straight along +x. Measured from the origin it
    // would not be, so the eye's own position has to count.
    tween::LookAt(*eye->transform(), {6, 0, 1}, 0.5f);
    // SetRelative makes 60 an offset from the starting 30, which gives 90 degrees at the end.
    tween::LocalRotate(*door->transform(), Vector3(0, 60, 0), 0.5f).SetRelative();
    Step(4);
    EXPECT_TRUE(Near(eye->transform()->forward(), math::Right));
    EXPECT_TRUE(SameRotation(door->transform()->localRotation(), math::Euler(0, 90, 0)));
}

TEST_F(TweenEffectsTest, IncrementalRotationsCarryOnFromEachLoopsEnd) {
    GameObject* go = Create("Wheel");
    tween::LocalRotateAdd(*go->transform(), {0, 90, 0}, 0.25f)
        .SetEase(Ease::Linear)
        .SetLoops(3, LoopType::Incremental);
    Step(5);  // 2.5 loops: 225 degrees
    EXPECT_TRUE(SameRotation(go->transform()->localRotation(), math::Euler(0, 225, 0)));
    // The last quarter second ends the third loop at 3 * 90 = 270 degrees, where a restarting loop
    // would have ended at 90.
    Step(1);
    EXPECT_TRUE(SameRotation(go->transform()->localRotation(), math::Euler(0, 270, 0)));
}

}  // namespace
