// Agents as members of the crowd: walking, stopping, warping, enabling, rotation, time scale.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "NavArena.h"
#include "platform/nav/NavMesh.h"
#include "platform/runtime/WorkerPool.h"

using namespace platform;

namespace {

// Adds a ready-made walker and a distance check to the arena helpers. Tests that need several
// agents or another floor call Ground() or Corridor(), rebuild, and create the agents themselves.
class NavMeshAgentTest : public gatehold::test::NavTest {
  protected:
    // The ground, built, with one agent at `at`.
    NavMeshAgent* Walker(const Vector3& at = {-8, 0, 0}) {
        // The mesh is built before the agent is created, so the agent is placed on it at once and
        // callers can set a destination straight away. The check is an EXPECT because ASSERT
        // macros return without a value and cannot be used in a function that returns a pointer.
        Ground();
        EXPECT_TRUE(nav().Rebuild());
        return Agent(at, "Walker");
    }
    // Only x and z count, so a small height difference between the agent and the goal does not
    // matter.
    static bool Near(const NavMeshAgent* a, const Vector3& p, float d) {
        return FlatDistance(a->transform()->position(), p) <= d;
    }
};

TEST_F(NavMeshAgentTest, ReachesItsDestinationWithARealVelocity) {
    NavMeshAgent* a = Walker();
    ASSERT_TRUE(a->isOnNavMesh());
    const Vector3 goal{8, 0, 0};
    ASSERT_TRUE(a->SetDestination(goal));
    // Accepting the destination is enough for hasPath() to be true, even though the route itself
    // is still pending.
    EXPECT_TRUE(a->hasPath());
    EXPECT_TRUE(a->pathPending()) << "planned by the next update";
    EXPECT_TRUE(Close(a->destination(), goal));

    // After a second it cruises: the velocity is what the transform really did, at `speed`.
    RunFor(1.0f);
    EXPECT_FALSE(a->pathPending());
    // The real velocity is measured over a single frame as displacement divided by frame time,
    // then compared with what the agent reports.
    const Vector3 before = a->transform()->position();
    Frame();
    const Vector3 moved = (a->transform()->position() - before) / kFrame;
    EXPECT_NEAR(a->velocity().x, moved.x, 1e-3f);
    EXPECT_NEAR(a->velocity().z, moved.z, 1e-3f);
    EXPECT_NEAR(math::Magnitude(a->velocity()), a->speed, 0.05f * a->speed);
    EXPECT_GT(a->velocity().x, 0.95f * a->speed) << "straight towards the goal";
    // On an open floor the route is a straight line, so the remaining distance must equal the flat
    // distance to the goal.
    EXPECT_NEAR(a->remainingDistance(), FlatDistance(a->transform()->position(), goal), 0.05f);

    // The whole way is 16 m, about 4.6 s at 3.5 m/s, so 8 s leaves room for speeding up and
    // braking.
    ASSERT_TRUE(RunUntil([&] { return Near(a, goal, 0.05f); }, 8));
    RunFor(0.5f);
    // The comparison is exact: an agent that has arrived must not keep a small drift, and the
    // position check after another half second confirms it.
    EXPECT_EQ(a->velocity(), math::Zero) << "at rest";
    EXPECT_TRUE(a->hasPath());
    EXPECT_LT(a->remainingDistance(), 0.05f);
    EXPECT_NEAR(a->transform()->position().y, 0, 0.01f) << "feet on the floor";
    const Vector3 rest = a->transform()->position();
    RunFor(0.5f);
    EXPECT_EQ(a->transform()->position(), rest);
}

TEST_F(NavMeshAgentTest, StopsAtTheStoppingDistance) {
    // Braking at 8 m/s² from 3.5 m/s takes 0.77 m: without auto-braking it shows as overshoot.
    struct Case {
        float stop;
        bool braking;
        float minLeft, maxLeft;
    };
    // The last row shows the overshoot: braking starts 2 m before the goal and takes 3.5² / (2 *
    // 8) = 0.77 m, which leaves about 1.23 m, inside 1.0 to 1.6.
    const Case cases[] = {
        {0, true, 0, 0.05f},
        {2, true, 1.9f, 2.05f},
        {4, true, 3.9f, 4.05f},
        {2, false, 1.0f, 1.6f},
    };
    Ground();
    ASSERT_TRUE(nav().Rebuild());
    for (const Case& c : cases) {
        SCOPED_TRACE("stop " + std::to_string(c.stop) + (c.braking ? " braking" : " coasting"));
        NavMeshAgent* a = Agent({-8, 0, 0});
        a->stoppingDistance = c.stop;
        a->autoBraking = c.braking;
        ASSERT_TRUE(a->SetDestination({8, 0, 0}));
        // Long enough for the agent to be at rest in each case, so the distance is measured after
        // braking has ended.
        RunFor(8);
        EXPECT_EQ(a->velocity(), math::Zero);
        // The walk runs along the x axis towards x = 8. A negative value would mean the agent ran
        // past the goal, which the lower bounds reject.
        const float left = 8 - a->transform()->position().x;
        EXPECT_GE(left, c.minLeft);
        EXPECT_LE(left, c.maxLeft);
        // The agent is destroyed and a frame is run so that it is gone before the next one starts
        // from the same spot; otherwise the two could push each other aside.
        Destroy(a->gameObject());
        Frame();
    }
}

TEST_F(NavMeshAgentTest, IsStoppedHaltsAndResumesTheSamePath) {
    NavMeshAgent* a = Walker();
    const Vector3 goal{8, 0, 0};
    ASSERT_TRUE(a->SetDestination(goal));
    RunFor(1);
    a->SetIsStopped(true);
    RunFor(1);  // braking takes under half a second
    EXPECT_EQ(a->velocity(), math::Zero);
    const Vector3 held = a->transform()->position();
    RunFor(1);
    EXPECT_EQ(a->transform()->position(), held);
    EXPECT_TRUE(a->isStopped());
    // Stopping is a pause: the path and destination stay, which is why the agent can walk on below
    // without a new SetDestination.
    EXPECT_TRUE(a->hasPath());
    EXPECT_TRUE(Close(a->destination(), goal));

    a->SetIsStopped(false);
    EXPECT_TRUE(RunUntil([&] { return Near(a, goal, 0.05f); }, 6));
}

TEST_F(NavMeshAgentTest, DestinationIsIgnoredWhileDisabledAndRefusedOffTheMesh) {
    NavMeshAgent* a = Walker({0, 0, 0});
    // Read after the agent was placed on the mesh, so the later exact comparisons are not upset by
    // any small correction made while placing it.
    const Vector3 start = a->transform()->position();
    EXPECT_TRUE(Close(start, {0, 0, 0}));
    a->SetEnabled(false);
    EXPECT_FALSE(a->SetDestination({5, 0, 0}));
    a->SetEnabled(true);
    // A destination refused while disabled must not come into force when the agent is enabled
    // again.
    EXPECT_FALSE(a->hasPath()) << "nothing was remembered";
    RunFor(1);
    EXPECT_EQ(a->transform()->position(), start);

    // Far off the mesh: refused, and the agent stays where it is.
    EXPECT_FALSE(a->SetDestination({40, 0, 0}));
    EXPECT_FALSE(a->hasPath());
    RunFor(1);
    EXPECT_EQ(a->transform()->position(), start);

    // Walking, then sent off the mesh: it stops instead of walking on to the old target.
    ASSERT_TRUE(a->SetDestination({8, 0, 0}));
    RunFor(0.5f);
    // The refused call also drops the path the agent was following.
    EXPECT_FALSE(a->SetDestination({0, 0, 40}));
    RunFor(1);
    EXPECT_EQ(a->velocity(), math::Zero);
    // Half a second at 3.5 m/s is at most 1.75 m, and braking adds 0.77 m, so a halted agent ends
    // near 2.5 m at most. Walking on for the whole 1.5 s would take it past 4 m.
    EXPECT_LT(a->transform()->position().x, 4);
    // Without a path, the destination reads as the agent's own position.
    EXPECT_EQ(a->destination(), a->transform()->position());
}

TEST_F(NavMeshAgentTest, WarpWhileDisabledSetsWhereTheAgentStarts) {
    NavMeshAgent* a = Walker({0, 0, 0});
    const Vector3 start = a->transform()->position();
    a->SetEnabled(false);
    // Warp succeeds while disabled but only keeps the point; enabling the agent then uses it
    // instead of the transform's position.
    EXPECT_TRUE(a->Warp({5, 0, 5}));
    EXPECT_EQ(a->transform()->position(), start) << "nothing moves while disabled";
    a->SetEnabled(true);
    EXPECT_NEAR(FlatDistance(a->transform()->position(), {5, 0, 5}), 0, 1e-3f);
    ASSERT_TRUE(a->SetDestination({5, 0, -5}));
    RunFor(0.5f);
    EXPECT_LT(a->transform()->position().z, 4.5f) << "it walks from the warped start";

    // The same through deactivation of the object, as pools do.
    a->gameObject()->SetActive(false);
    a->Warp({-6, 0, 2});
    a->gameObject()->SetActive(true);
    EXPECT_NEAR(FlatDistance(a->transform()->position(), {-6, 0, 2}), 0, 1e-3f);
    EXPECT_FALSE(a->hasPath()) << "disabling forgot the path";

    // Enabled: the agent jumps there at once and keeps its destination.
    ASSERT_TRUE(a->SetDestination({6, 0, 2}));
    Frame();
    EXPECT_TRUE(a->Warp({-6, 0, -6}));
    EXPECT_NEAR(FlatDistance(a->transform()->position(), {-6, 0, -6}), 0, 1e-3f);
    // A warp clears the speed the agent had, so it starts again from rest.
    EXPECT_EQ(a->velocity(), math::Zero);
    // No new destination is given. From (-6, 0, -6) the goal is about 14.4 m away, some 4 s of
    // walking.
    EXPECT_TRUE(RunUntil([&] { return Near(a, {6, 0, 2}, 0.05f); }, 8));
    EXPECT_FALSE(a->Warp({0, 0, 40})) << "no walkable point near";
}

TEST_F(NavMeshAgentTest, EnablingPlacesTheAgentOnTheNearestWalkablePoint) {
    Ground();
    ASSERT_TRUE(nav().Rebuild());
    // Beside the ground's walkable edge (x = 9.5) and a little above the floor.
    NavMeshAgent* beside = Agent({11, 0.8f, 3});
    EXPECT_TRUE(beside->isOnNavMesh());
    EXPECT_NEAR(beside->transform()->position().x, 9.5f, 0.3f);
    EXPECT_NEAR(beside->transform()->position().y, 0, 0.01f);
    EXPECT_NEAR(beside->transform()->position().z, 3, 0.01f);
    EXPECT_EQ(beside->nextPosition(), beside->transform()->position());

    // At x = 30 the agent is 20.5 m from the walkable edge. It is left where it is, with a warning
    // that names the object and its position.
    NavMeshAgent* far = Agent({30, 0, 0}, "Lost");
    EXPECT_FALSE(far->isOnNavMesh());
    EXPECT_TRUE(log().Contains(
        "NavMeshAgent Lost is too far from the navigation mesh to be placed at (30, 0, 0)",
        LogLevel::Warning));
    EXPECT_FALSE(far->SetDestination({0, 0, 0}));
    RunFor(0.5f);
    EXPECT_EQ(far->transform()->position(), Vector3(30, 0, 0));
}

TEST_F(NavMeshAgentTest, RotationFollowsTheMotionOnlyWhenAsked) {
    Ground();
    ASSERT_TRUE(nav().Rebuild());
    NavMeshAgent* turning = Agent({-8, 0, -4}, "Turning");
    NavMeshAgent* fixed = Agent({-8, 0, 4}, "Fixed");
    fixed->updateRotation = false;
    const Quaternion start = math::Euler(0, -90, 0);  // facing -x, away from the goal
    turning->transform()->SetRotation(start);
    fixed->transform()->SetRotation(start);
    ASSERT_TRUE(turning->SetDestination({8, 0, -4}));
    ASSERT_TRUE(fixed->SetDestination({8, 0, 4}));

    // 180 degrees at 120 deg/s: not there after half a second, there after two.
    RunFor(0.5f);
    // At most 60 of the 180 degrees can be turned in half a second, so about 120 should remain.
    // The full turn takes 1.5 s, within the 2 s that have passed at the next check.
    EXPECT_GT(math::AngleBetween(turning->transform()->forward(), math::Right), 60.0f);
    RunFor(1.5f);
    EXPECT_LT(math::AngleBetween(turning->transform()->forward(), math::Right), 2.0f);
    EXPECT_LT(math::Angle(fixed->transform()->rotation(), start), 1e-3f);
    EXPECT_GT(fixed->transform()->position().x, -4) << "it moved all the same";
}

TEST_F(NavMeshAgentTest, StandsStillAtTimeScaleZero) {
    NavMeshAgent* a = Walker();
    ASSERT_TRUE(a->SetDestination({8, 0, 0}));
    RunFor(1);
    Time::SetTimeScale(0);
    const Vector3 frozen = a->transform()->position();
    // Frames still run at time scale zero, so this shows that updates covering no time move
    // nothing and report no velocity, even in the middle of a walk.
    Frames(30);
    EXPECT_EQ(a->transform()->position(), frozen);
    EXPECT_EQ(a->velocity(), math::Zero);
    Time::SetTimeScale(1);
    Frames(10);
    // The path outlives the pause: the agent walks on without being sent again.
    EXPECT_GT(a->transform()->position().x, frozen.x + 0.3f);
}

TEST_F(NavMeshAgentTest, FollowsTheCorridorRoundTheCorner) {
    Corridor();
    ASSERT_TRUE(nav().Rebuild());
    NavMeshAgent* a = Agent({2, 0, 0});
    const Vector3 goal{18, 0, 18};
    ASSERT_TRUE(a->SetDestination(goal));
    Frame();
    // The straight line from (2, 0, 0) to (18, 0, 18) is about 24.1 m. Even a route that touches
    // the inner corner at (16, 0, 2) is about 30.3 m, so a margin of 3 m tells them apart.
    EXPECT_GT(a->remainingDistance(), FlatDistance(a->transform()->position(), goal) + 3)
        << "the path, not the straight line";
    bool offMesh = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            NavMeshHit hit;
            // The flag stays true once set, so a single step more than 5 cm off the mesh fails the
            // test even if the agent returns to it.
            offMesh = offMesh || !NavMesh::SamplePosition(a->transform()->position(), hit, 0.05f);
            return Near(a, goal, 0.05f);
        },
        15));
    EXPECT_FALSE(offMesh) << "the agent left the walkable corridor";
}

TEST_F(NavMeshAgentTest, MovingTheTransformActsAsAWarp) {
    NavMeshAgent* a = Walker();
    ASSERT_TRUE(a->SetDestination({8, 0, 0}));
    RunFor(0.5f);
    // The transform is changed directly, without Warp; the agent picks this up during the next
    // frame.
    a->transform()->SetPosition({0, 0, -6});
    Frame();
    // The tolerance leaves room for a first step towards the goal, because the destination
    // survives the move.
    EXPECT_LT(FlatDistance(a->transform()->position(), {0, 0, -6}), 0.1f);
    EXPECT_TRUE(RunUntil([&] { return Near(a, {8, 0, 0}, 0.05f); }, 8));

    // updatePosition off: the agent walks, the transform stays and nextPosition tells where.
    a->updatePosition = false;
    ASSERT_TRUE(a->SetDestination({-8, 0, 0}));
    RunFor(1);
    EXPECT_NEAR(a->transform()->position().x, 8, 0.05f);
    EXPECT_LT(a->nextPosition().x, 6);
}

TEST_F(NavMeshAgentTest, SetVelocityKnocksTheAgentBackThenItRecovers) {
    NavMeshAgent* a = Walker();
    ASSERT_TRUE(a->SetDestination({8, 0, 0}));
    RunFor(1);
    const float x = a->transform()->position().x;
    a->SetVelocity({-6, 0, 0});
    // The new velocity can be read back at once, before a frame has moved the agent.
    EXPECT_EQ(a->velocity(), Vector3(-6, 0, 0));
    Frame();
    EXPECT_LT(a->transform()->position().x, x);
    // After one frame most of the knock is still there: the agent is slowed by its acceleration
    // and not reset to its walking velocity.
    EXPECT_LT(a->velocity().x, -5);
    RunFor(2.5f);
    // Going from -6 to 3 m/s at 8 m/s² takes about 1.1 s, so 2.5 s is ample.
    EXPECT_GT(a->velocity().x, 3);
}

TEST_F(NavMeshAgentTest, LeavesTheCrowdWhenDisabledDeactivatedOrDestroyed) {
    Ground();
    ASSERT_TRUE(nav().Rebuild());
    NavMeshAgent* a = Agent({-2, 0, 0});
    NavMeshAgent* b = Agent({0, 0, 0});
    NavMeshAgent* c = Agent({2, 0, 0});
    EXPECT_EQ(nav().crowdAgentCount(), 3);
    a->SetEnabled(false);
    b->gameObject()->SetActive(false);
    // Disabling and deactivating take effect at once, with no frame in between, whereas the
    // destroyed agent below is counted after a frame.
    EXPECT_EQ(nav().crowdAgentCount(), 1);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_EQ(b->velocity(), math::Zero);
    Destroy(c->gameObject());
    Frame();
    EXPECT_EQ(nav().crowdAgentCount(), 0);
    // This agent has already left the crowd, so destroying its object must not change the count
    // again.
    Destroy(b->gameObject());  // inactive, never back on the mesh
    Frames(2);
    EXPECT_EQ(nav().crowdAgentCount(), 0);
    a->SetEnabled(true);
    EXPECT_EQ(nav().crowdAgentCount(), 1);
}

TEST_F(NavMeshAgentTest, TheCrowdGrowsBeyondItsFirstCapacity) {
    Ground();
    ASSERT_TRUE(nav().Rebuild());
    // The capacity is read and not assumed, so the loop exceeds it by 20 whatever its value is.
    const int first = nav().crowdCapacity();
    std::vector<NavMeshAgent*> agents;
    // Rows of 17, 1.1 m apart, from z = -5 up; the fifth agent walks south into free space.
    const Vector3 goal{-9 + 1.1f * 5, 0, -9};
    for (int i = 0; i < first + 20; ++i) {
        // The remainder picks the column and the integer division the row: i = 20 gives column 3,
        // row 1, at (-5.7, 0, -3.9).
        agents.push_back(Agent(
            {-9 + 1.1f * static_cast<float>(i % 17), 0, -5 + 1.1f * static_cast<float>(i / 17)}));
        if (i == 5) {
            // Sent when only six agents exist, so its path is already in place when the crowd has
            // to grow.
            ASSERT_TRUE(agents.back()->SetDestination(goal));
        }
    }
    EXPECT_EQ(nav().crowdAgentCount(), first + 20);
    EXPECT_GT(nav().crowdCapacity(), first);
    // The agent that walked before the growth walks on to the same goal.
    EXPECT_TRUE(agents[5]->hasPath());
    EXPECT_TRUE(RunUntil([&] { return Near(agents[5], goal, 0.05f); }, 10));
}

// Two groups crossing through each other: avoidance decides every step, and the same inputs
// must give the same positions to the last bit, whichever threads share the crowd's update.
std::vector<Vector3> CrossingRun(int perSide, int frames, WorkerPool* workers) {
    // A new engine and scene for each run keep the state of one run out of the next.
    Engine engine;
    engine.CreateScene("CROSS");
    NavigationWorld::Current().SetWorkers(workers);
    GameObject* ground = GameObject::Create("Ground");
    auto* w = ground->AddComponent<NavWalkable>();
    w->size = {40, 1, 40};
    w->center = {0, -0.5f, 0};
    NavigationWorld::Current().Rebuild();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 2 * perSide; ++i) {
        // Even indices start on the left and odd ones on the right, and each agent heads for its
        // start mirrored through the origin. For i = 27, side is 1 and k is 13, so lane is -5 and
        // row 1.2: it goes from (11.2, 0, -5) to (-11.2, 0, 5).
        const float side = i % 2 ? 1.0f : -1.0f;
        const int k = i / 2;
        GameObject* go = GameObject::Create("A" + std::to_string(i));
        const float lane = static_cast<float>(k % 12) - 6;
        const float row = static_cast<float>(k / 12) * 1.2f;
        go->transform()->SetPosition({side * (10 + row), 0, lane});
        agents.push_back(go->AddComponent<NavMeshAgent>());
        agents.back()->SetDestination({-side * (10 + row), 0, -lane});
    }
    // The step is a fixed 1/72 s, so the result does not depend on how fast the machine runs.
    for (int f = 0; f < frames; ++f)
        engine.Frame(1.0f / 72.0f);
    std::vector<Vector3> out;
    // Positions come out in creation order, which lets callers compare the same agent by index
    // across runs.
    for (NavMeshAgent* a : agents)
        out.push_back(a->transform()->position());
    return out;
}

TEST(NavMeshAgentDeterminism, TheSameRunGivesTheSamePositions) {
    // 720 frames are 10 s, enough to cross the 20 m between the groups even with detours.
    const std::vector<Vector3> first = CrossingRun(12, 720, nullptr);
    const std::vector<Vector3> second = CrossingRun(12, 720, nullptr);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i], second[i]) << "agent " << i;
        const float side = i % 2 ? 1.0f : -1.0f;
        // The product of x and side is positive at the start and turns negative once the agent has
        // passed the middle. This shows the groups really met, so the equality above is not that
        // of agents standing still.
        EXPECT_LT(first[i].x * side, 0) << "agent " << i << " got past the other group";
    }
}

TEST(NavMeshAgentDeterminism, WorkerThreadsChangeNoPosition) {
    // Enough agents for the update to be shared out in several chunks.
    WorkerPool two(2);
    // 96 a side makes 192 agents in eight rows per group. In 240 frames, about 3.3 s, the front
    // rows have time to reach the middle, so avoidance is at work while positions are compared.
    const std::vector<Vector3> alone = CrossingRun(96, 240, nullptr);
    const std::vector<Vector3> shared = CrossingRun(96, 240, &WorkerPool::Shared());
    const std::vector<Vector3> three = CrossingRun(96, 240, &two);
    ASSERT_EQ(alone.size(), shared.size());
    for (size_t i = 0; i < alone.size(); ++i) {
        EXPECT_EQ(alone[i], shared[i]) << "agent " << i;
        EXPECT_EQ(alone[i], three[i]) << "agent " << i;
    }
}

}  // namespace
