// The autopilot's parts: how its hands move and what it chooses to shoot.
#include <gtest/gtest.h>

#include <vector>

#include "app/AutoPilotHand.h"
#include "app/AutoPilotPlayer.h"

namespace {

using app::AutoPilotHand;
using app::AutoPilotPlayer;
using app::PilotTarget;
using platform::Quaternion;
using platform::Vector3;
namespace m = platform::math;

// Tests two parts of the autopilot without a world: the motion of a hand and the choice of a
// target. The hand is stepped frame by frame to a goal while its speed and remaining distance are
// checked. The choice is a table of enemies, souls, an optional starter and the current target,
// each row run once through Choose and compared by key.
TEST(AutoPilotHandTest, MovesAtBoundedSpeedAndStopsOnTheGoalWithoutOvershooting) {
    struct Case {
        float distance, maxSpeed;
    } cases[] = {{0.6f, 2.0f}, {0.05f, 3.5f}, {1.5f, 1.2f}};
    const float dt = 1.0f / 72.0f;
    for (const Case& c : cases) {
        AutoPilotHand hand;
        hand.maxSpeed = c.maxSpeed;
        hand.Place({0, 1, 0}, Quaternion(1, 0, 0, 0));
        const Vector3 goal{0, 1, c.distance};
        float left = c.distance;
        int frames = 0;
        // The tolerance of 0 demands exact arrival; the cap of 1000 frames turns a hand that never
        // arrives into a failure instead of an endless loop.
        while (!hand.At(goal, 0) && frames < 1000) {
            const Vector3 before = hand.position();
            hand.MoveTowards(goal, Quaternion(1, 0, 0, 0), dt);
            const float moved = m::Distance(before, hand.position());
            // At 2 m/s and 72 frames a second a step is at most about 0.028 m; the small extra
            // allows for rounding.
            EXPECT_LE(moved, c.maxSpeed * dt + 1e-5f) << c.distance;
            const float now = m::Distance(hand.position(), goal);
            EXPECT_LE(now, left + 1e-6f) << "moved away from the goal";
            left = now;
            ++frames;
        }
        EXPECT_EQ(hand.position(), goal);
        // No faster than the limit allows, and not endlessly creeping either.
        EXPECT_GE(frames, static_cast<int>(c.distance / (c.maxSpeed * dt)));
        // For 0.6 m at 2 m/s the limit alone needs 21.6 frames, so 21 to 60 pass. The 40 spare
        // frames leave room for speeding up and slowing down.
        EXPECT_LT(frames, static_cast<int>(c.distance / (c.maxSpeed * dt)) + 40);
    }
}

// The key is a made-up address used only as an identity. It depends on the id alone, so Enemy(2,
// 0).key names the same enemy as Enemy(2, 20) in the table.
PilotTarget Enemy(int id, float gateDistance) {
    PilotTarget t;
    t.kind = PilotTarget::Kind::Enemy;
    t.key = reinterpret_cast<const void*>(static_cast<uintptr_t>(0x100 + id));
    t.gateDistance = gateDistance;
    return t;
}

// The different base keeps soul keys apart from enemy keys for the small ids used here.
PilotTarget Soul(int id) {
    PilotTarget t;
    t.kind = PilotTarget::Kind::Soul;
    t.key = reinterpret_cast<const void*>(static_cast<uintptr_t>(0x900 + id));
    return t;
}

TEST(AutoPilotTargetTest, UrgentEnemiesThenSoulsThenTheNearestToTheGateThenTheStarter) {
    PilotTarget starter;
    starter.kind = PilotTarget::Kind::Starter;
    starter.key = &starter;
    const float urgent = AutoPilotPlayer::kUrgentDistance;
    // The table holds on to an enemy half a margin farther than the nearest and gives it up at
    // twice the margin. This stops the aim from flickering between near equals.
    const float keep = AutoPilotPlayer::kKeepMargin;
    struct Case {
        const char* name;
        std::vector<PilotTarget> enemies, souls;
        bool starterArmed;
        const void* current;
        const void* expected;
    } cases[] = {
        {"nothing at all", {}, {}, false, nullptr, nullptr},
        {"only the starter", {}, {}, true, nullptr, &starter},
        {"an enemy before the starter", {Enemy(1, 30)}, {}, true, nullptr, Enemy(1, 0).key},
        {"the nearest to the gate",
         {Enemy(1, 30), Enemy(2, 20), Enemy(3, 25)},
         {},
         false,
         nullptr,
         Enemy(2, 0).key},
        {"a soul while no enemy is close",
         {Enemy(1, urgent + 5)},
         {Soul(1), Soul(2)},
         false,
         nullptr,
         Soul(1).key},
        {"an urgent enemy before the soul",
         {Enemy(1, urgent + 5), Enemy(2, urgent - 1)},
         {Soul(1)},
         false,
         nullptr,
         Enemy(2, 0).key},
        {"the soul being aimed at stays", {}, {Soul(1), Soul(2)}, false, Soul(2).key, Soul(2).key},
        {"the enemy being aimed at stays when barely farther",
         {Enemy(1, 20), Enemy(2, 20 + keep * 0.5f)},
         {},
         false,
         Enemy(2, 0).key,
         Enemy(2, 0).key},
        {"but not when another is clearly closer",
         {Enemy(1, 20), Enemy(2, 20 + keep * 2)},
         {},
         false,
         Enemy(2, 0).key,
         Enemy(1, 0).key},
        {"a gone target is dropped", {Enemy(1, 20)}, {}, false, Enemy(7, 0).key, Enemy(1, 0).key},
    };
    for (const Case& c : cases) {
        const PilotTarget* got = AutoPilotPlayer::Choose(
            c.enemies, c.souls, c.starterArmed ? &starter : nullptr, c.current);
        // Choose returns null when there is nothing to shoot, which the table writes as a null
        // key.
        EXPECT_EQ(got ? got->key : nullptr, c.expected) << c.name;
    }
}

}  // namespace
