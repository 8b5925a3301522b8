// The lead solver against a flight stepped the way the physics world steps a body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/Ballistics.h"

namespace {

using app::Ballistics;
using app::BallisticShot;
using platform::Vector3;
namespace m = platform::math;

// Closest approach between a stepped projectile and the target, both started as the solver
// assumes: the target moves from now, the projectile from `latency` on.
float MissDistance(const BallisticShot& s, const Vector3& direction) {
    const double h = s.step;
    const float k = static_cast<float>(1.0 / (1.0 + s.drag * h));
    Vector3 x = s.origin, v = direction * s.speed;
    float best = m::Distance(x, s.target + s.targetVelocity * s.latency);
    for (int n = 1; n < 2000; ++n) {
        const Vector3 prev = x;
        v = v * k + s.gravity * static_cast<float>(h);
        x = x + v * static_cast<float>(h);
        // The target over the same step, in the projectile's frame a straight segment.
        const float t0 = s.latency + static_cast<float>((n - 1) * h);
        const Vector3 a = prev - (s.target + s.targetVelocity * t0);
        const Vector3 b = x - (s.target + s.targetVelocity * (t0 + static_cast<float>(h)));
        const Vector3 ab = b - a;
        const float len2 = m::SqrMagnitude(ab);
        const float u = len2 > 0 ? std::clamp(-m::Dot(a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, m::Magnitude(a + ab * u));
        if (n * h > 10) break;
    }
    return best;
}

struct LeadCase {
    const char* name;
    Vector3 origin, target, velocity;
    float speed, drag, latency;
};

TEST(BallisticsTest, TheSolvedLaunchMeetsTheTargetInTheSteppedFlight) {
    const LeadCase cases[] = {
        {"still, level, near", {0, 1.5f, 0}, {0, 1.5f, 20}, {0, 0, 0}, 100, 0, 0},
        {"still, far and slow: a long drop", {0, 1.5f, 0}, {5, 1, 60}, {0, 0, 0}, 30, 0, 0},
        {"crossing walker with latency", {0, 1.5f, 0}, {-8, 1, 30}, {3, 0, -2}, 100, 0, 0.03f},
        {"rising soul", {0, 1.5f, 0}, {4, 6, 25}, {0, 3.3f, 0}, 80, 0, 0.03f},
        {"below the player, coming closer", {0, 8, 0}, {2, 0.5f, 15}, {0, 0, -4}, 60, 0, 0.02f},
        {"drag and a fast flier", {0, 1.5f, 0}, {10, 4, 40}, {-6, 0.5f, -3}, 60, 0.5f, 0.03f},
        {"behind the player", {0, 1.5f, 0}, {0, 1, -25}, {2, 0, 0}, 100, 0, 0.03f},
    };
    for (const LeadCase& c : cases) {
        BallisticShot shot;
        shot.origin = c.origin;
        shot.target = c.target;
        shot.targetVelocity = c.velocity;
        shot.speed = c.speed;
        shot.drag = c.drag;
        shot.latency = c.latency;
        const auto sol = Ballistics::Solve(shot);
        ASSERT_TRUE(sol.reachable) << c.name;
        EXPECT_NEAR(m::Magnitude(sol.direction), 1.0f, 1e-4f) << c.name;
        EXPECT_LT(MissDistance(shot, sol.direction), 0.02f) << c.name;
        // Aiming straight at the target instead misses whenever there is drop or motion.
        const float naive = MissDistance(shot, m::Normalize(c.target - c.origin));
        EXPECT_GT(naive, MissDistance(shot, sol.direction)) << c.name;
    }
}

TEST(BallisticsTest, OutOfReachIsReportedNotAimedAt) {
    struct Case {
        const char* name;
        float speed, drag;
        Vector3 target;
    } cases[] = {
        {"beyond the gravity range", 10, 0, {0, 0, 40}},
        {"beyond what drag lets it travel", 10, 2, {0, 0, 8}},
        {"no speed", 0, 0, {0, 0, 5}},
    };
    for (const Case& c : cases) {
        BallisticShot shot;
        shot.origin = {0, 0, 0};
        shot.target = c.target;
        shot.speed = c.speed;
        shot.drag = c.drag;
        EXPECT_FALSE(Ballistics::Solve(shot).reachable) << c.name;
    }
}

TEST(BallisticsTest, PositionFollowsTheStepRuleAtStepTimes) {
    // Fifty steps of 0.02 s with drag: the closed form equals the loop at every step boundary.
    const Vector3 g{0, -9.81f, 0}, v0{3, 20, 40};
    const float h = 0.02f, drag = 0.3f;
    Vector3 x{0, 0, 0}, v = v0;
    for (int n = 1; n <= 50; ++n) {
        v = v * (1.0f / (1.0f + drag * h)) + g * h;
        x = x + v * h;
        const Vector3 p = Ballistics::PositionAt({0, 0, 0}, v0, g, drag, h, n * h);
        ASSERT_LT(m::Distance(p, x), 1e-3f) << "step " << n;
    }
}

}  // namespace
