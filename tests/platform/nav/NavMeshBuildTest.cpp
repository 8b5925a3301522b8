// Building the navigation mesh from walkable boxes and obstacles, and the mesh queries.
#include <cmath>
#include <string>
#include <vector>

#include "NavArena.h"
#include "platform/data/LoadError.h"
#include "platform/nav/NavMesh.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

using namespace platform;

namespace {

// Adds nothing to the arena helpers; it only gives these tests a suite name of their own.
class NavMeshBuildTest : public gatehold::test::NavTest {};

TEST_F(NavMeshBuildTest, SamplePositionFindsTheNearestWalkablePointWithinTheRadius) {
    // The 20 m ground is walkable up to 0.5 m (the agent radius) from its edges: |x|, |z| <= 9.5.
    Ground();
    ASSERT_TRUE(nav().Rebuild());
    EXPECT_GT(nav().polygonCount(), 0);

    struct Case {
        const char* what;
        Vector3 point;
        float radius;
        int mask;
        bool hit;
        Vector3 expected;
    };
    // The pairs of rows bracket the radius. The point at x = 11 is 1.5 m from the edge at 9.5, so
    // 2 reaches it and 1.2 does not; the point 1.5 m above the floor is found with 2 and missed
    // with 1.
    const Case cases[] = {
        {"on the floor", {1, 0, 2}, 0.1f, NavMesh::AllAreas, true, {1, 0, 2}},
        {"above the floor", {1, 1.5f, 2}, 2, NavMesh::AllAreas, true, {1, 0, 2}},
        {"above, radius too small", {1, 1.5f, 2}, 1, NavMesh::AllAreas, false, {}},
        {"beside the edge", {11, 0, 3}, 2, NavMesh::AllAreas, true, {9.5f, 0, 3}},
        {"beside the edge, too far", {11, 0, 3}, 1.2f, NavMesh::AllAreas, false, {}},
        {"under the ground", {0, -3, 0}, 2, NavMesh::AllAreas, false, {}},
        {"walkable area masked out", {1, 0, 2}, 1, 1 << 3, false, {}},
        {"negative radius", {1, 0, 2}, -1, NavMesh::AllAreas, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshHit hit;
        // Preset to the wrong answer, so the check below passes only if the call writes the field
        // on a miss as well as on a hit.
        hit.hit = !c.hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.point, hit, c.radius, c.mask), c.hit);
        EXPECT_EQ(hit.hit, c.hit);
        if (c.hit) {
            EXPECT_NEAR(hit.position.x, c.expected.x, 0.3f);
            EXPECT_NEAR(hit.position.y, c.expected.y, 0.01f);
            EXPECT_NEAR(hit.position.z, c.expected.z, 0.3f);
            // The distance is measured in three dimensions from the queried point, so height above
            // the floor counts towards the radius.
            EXPECT_NEAR(hit.distance, math::Distance(c.point, hit.position), 1e-4f);
            EXPECT_LE(hit.distance, c.radius);
        } else {
            EXPECT_EQ(hit.position, c.point) << "a miss leaves the point where it was";
            // A miss reports an infinite distance, so it can never look nearer than a real hit.
            EXPECT_TRUE(std::isinf(hit.distance));
        }
    }
}

TEST_F(NavMeshBuildTest, WorldTransformOfTheWalkableBoxApplies) {
    // A 20 x 2 m strip along its local x. Turned a quarter about y, mirrored or scaled, it must
    // still be solid ground with a walkable top where the world transform puts it.
    struct Case {
        const char* what;
        float yaw;
        Vector3 scale;
        Vector3 on, off;
    };
    // One negative scale axis reverses the winding of the box's faces, so the mirrored rows catch
    // a build that tells up from down by winding alone. The stretched strip is 40 m long, which
    // puts x = 18 inside its walkable end at 19.5.
    const Case cases[] = {
        {"as built", 0, {1, 1, 1}, {8, 0, 0}, {0, 0, 8}},
        {"turned a quarter", 90, {1, 1, 1}, {0, 0, 8}, {8, 0, 0}},
        {"mirrored", 0, {-1, 1, 1}, {-8, 0, 0}, {0, 0, 8}},
        {"mirrored upside down", 0, {1, -1, 1}, {8, 0, 0}, {0, 0, 8}},
        {"stretched", 0, {2, 1, 1}, {18, 0, 0}, {0, 0, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* strip = Create("Strip");
        strip->transform()->SetEulerAngles({0, c.yaw, 0});
        strip->transform()->SetLocalScale(c.scale);
        auto* w = strip->AddComponent<NavWalkable>();
        w->size = {20, 1, 2};
        // Its top face at y = 0 whichever way up the scale turns it.
        w->center = {0, c.scale.y > 0 ? -0.5f : 0.5f, 0};
        ASSERT_TRUE(nav().Rebuild());
        NavMeshHit hit;
        // The strip is 2 m wide and loses the 0.5 m agent radius on both sides, so only a 1 m band
        // along its middle is walkable; the point tested lies on that middle line.
        EXPECT_TRUE(NavMesh::SamplePosition(c.on, hit, 0.2f));
        EXPECT_NEAR(hit.position.y, 0, 0.01f);
        EXPECT_FALSE(NavMesh::SamplePosition(c.off, hit, 0.2f));
        // The old strip has to be gone before the next rebuild. Otherwise the quarter-turned one
        // would still cover (0, 0, 8), which the next case expects to be empty.
        Destroy(strip);
        Frame();
    }
}

TEST_F(NavMeshBuildTest, ObstacleCarvesItsFootprintPlusTheAgentRadius) {
    Ground();
    GameObject* rock = Create("Rock");
    // Raised by half its height, the rock stands on the floor and reaches up to y = 2.
    rock->transform()->SetPosition({0, 1, 0});
    rock->AddComponent<NavObstacle>()->size = {4, 2, 4};
    ASSERT_TRUE(nav().Rebuild());

    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.5f)) << "inside the footprint";
    EXPECT_FALSE(NavMesh::SamplePosition({0, 2, 0}, hit, 0.5f)) << "on top of the obstacle";
    // The footprint ends at z = 2 and the carving at 2.5. From 2.3 a radius of 0.1 reaches only
    // 2.4, while z = 3 below is clear of it.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 2.3f}, hit, 0.1f)) << "within the radius of it";
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 3}, hit, 0.1f));

    // A path across goes round it and is longer than the straight line.
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-6, 0, 0}, {6, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // Start and end make two corners, so a third means the path bends at least once.
    ASSERT_GE(path.corners.size(), 3u);
    float length = 0;
    for (size_t i = 1; i < path.corners.size(); ++i) {
        length += math::Distance(path.corners[i - 1], path.corners[i]);
        // No leg may cut through the carved square (|x|, |z| < 2).
        const Vector3 mid = (path.corners[i - 1] + path.corners[i]) * 0.5f;
        // The middle of each leg is tested. A single straight leg from x = -6 to 6 would have its
        // middle at the origin and fail.
        EXPECT_FALSE(std::abs(mid.x) < 2 && std::abs(mid.z) < 2);
    }
    // The straight line is 12 m, and the shortest way round the carved square is about 13.6 m.
    EXPECT_GT(length, 12.5f);
    EXPECT_NEAR(path.corners.front().x, -6, 0.01f);
    EXPECT_NEAR(path.corners.back().x, 6, 0.01f);
}

TEST_F(NavMeshBuildTest, BuildSettingsDecideRadiusAndClimb) {
    // A ground and a platform beside it, raised by `step`; the agent radius decides how near
    // the ground's outer edge the mesh reaches and the climb whether the platform is reachable.
    struct Case {
        float radius, climb, step;
        bool nearEdge, platformReached;
    };
    // Rows 1 and 2 differ only in the step, 0.3 against 0.6 with a climb of 0.4, and the last row
    // reaches the same 0.6 step with a climb of 0.8. The third row changes only the radius.
    const Case cases[] = {
        {0.5f, 0.4f, 0.3f, true, true},
        {0.5f, 0.4f, 0.6f, true, false},
        {1.5f, 0.4f, 0.3f, false, true},
        {0.5f, 0.8f, 0.6f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("radius " + std::to_string(c.radius) + " climb " + std::to_string(c.climb) +
                     " step " + std::to_string(c.step));
        // The ground spans x = -5 to 5 and the platform 5 to 15, so they share an edge and only
        // the height difference can separate them.
        GameObject* ground = Floor({0, 0, 0}, {10, 1, 10});
        GameObject* platform = Floor({10, c.step, 0}, {10, 1, 10}, 0, "Platform");
        NavBuildSettings settings;
        settings.agentRadius = c.radius;
        settings.agentClimb = c.climb;
        // The settings are given before the rebuild because they shape the mesh as it is built.
        nav().SetBuildSettings(settings);
        ASSERT_TRUE(nav().Rebuild());

        NavMeshHit hit;
        // The outer edge is at x = -5. A radius of 0.5 leaves the mesh reaching -4.5, which covers
        // -4.2; a radius of 1.5 ends it at -3.5, too far for a search of 0.1.
        EXPECT_EQ(NavMesh::SamplePosition({-4.2f, 0, 0}, hit, 0.1f), c.nearEdge);
        NavMeshPath path;
        // The call succeeds even when the platform cannot be reached; the status is what tells a
        // complete path from a partial one.
        ASSERT_TRUE(NavMesh::CalculatePath({-2, 0, 0}, {12, c.step, 0}, NavMesh::AllAreas, path));
        EXPECT_EQ(path.status, c.platformReached ? NavMeshPathStatus::PathComplete
                                                 : NavMeshPathStatus::PathPartial);
        // Both boxes must be gone before the next case, or its rebuild would also take in the old
        // platform at another height.
        Destroy(ground);
        Destroy(platform);
        Frame();
    }
}

TEST_F(NavMeshBuildTest, MissingOrUnusableGeometryWarnsAndLeavesNoMesh) {
    GameObject* bad = Create("Bad");
    // A width of zero makes this box unusable, and the other box is inactive, so neither counts as
    // geometry although both objects exist.
    bad->AddComponent<NavWalkable>()->size = {0, 1, 5};
    GameObject* off = Floor({0, 0, 0}, {20, 1, 20}, 0, "Switched off");
    off->SetActive(false);
    NavMeshAgent* agent = Agent({1, 0, 1});

    EXPECT_FALSE(nav().Build(scene()));
    EXPECT_TRUE(log().Contains("no walkable geometry in TEST", LogLevel::Warning));
    EXPECT_FALSE(nav().hasMesh());
    // Cleared so that the messages checked next can only come from Rebuild().
    log().Clear();
    EXPECT_FALSE(nav().Rebuild());
    EXPECT_TRUE(
        log().Contains("NavWalkable on Bad has size (0, 1, 5): x and z must be positive "
                       "and y at least 0; ignored",
                       LogLevel::Warning));
    EXPECT_TRUE(log().Contains("no walkable geometry in TEST", LogLevel::Warning));

    // Without a mesh agents stay where they are and nothing answers.
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({5, 0, 5}));
    RunFor(1);
    EXPECT_EQ(agent->transform()->position(), Vector3(1, 0, 1));
    EXPECT_EQ(agent->velocity(), math::Zero);
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({1, 0, 1}, hit, 10));
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::CalculatePath({1, 0, 1}, {2, 0, 2}, NavMesh::AllAreas, path));
    // Having no mesh is reported through warnings; neither the agent nor the queries log an error
    // for it.
    EXPECT_EQ(log().Count(LogLevel::Error), 0);

    // Geometry that appears later is built on request and the waiting agent is placed on it.
    off->SetActive(true);
    // The agent was never disabled or moved. The rebuild alone puts it on the mesh, and it then
    // accepts the destination it refused before.
    EXPECT_TRUE(nav().Rebuild());
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->SetDestination({5, 0, 5}));
}

TEST_F(NavMeshBuildTest, BuildOfASceneWithoutGeometryKeepsTheMeshOfTheOthers) {
    Ground();
    ASSERT_TRUE(nav().Build(scene()));
    Scene& empty = engine().CreateScene("MENU");
    // The result is true because a mesh still stands, even though this scene added nothing and a
    // warning was logged. In the test above, where no scene had usable geometry, the same call
    // returns false.
    EXPECT_TRUE(nav().Build(empty));
    EXPECT_TRUE(log().Contains("no walkable geometry in MENU", LogLevel::Warning));
    EXPECT_TRUE(nav().hasMesh());
}

TEST_F(NavMeshBuildTest, UnloadingASceneDropsItsGeometryAndItsAgents) {
    // The level brings the only ground; an agent of the base scene walks on it.
    Scene& level = engine().CreateScene("LEVEL");
    // New objects go to the active scene, so it is switched to put the ground and the visitor in
    // the level, then switched back for the resident. The scene check on the visitor confirms this
    // before the test relies on it.
    engine().SetActiveScene(&level);
    Ground();
    NavMeshAgent* visitor = Agent({-3, 0, 0}, "Visitor");
    engine().SetActiveScene(&scene());
    NavMeshAgent* resident = Agent({3, 0, 0}, "Resident");
    ASSERT_EQ(visitor->gameObject()->scene(), &level);
    ASSERT_TRUE(nav().Build(level));
    // Building the level places both agents, including the one that belongs to the other scene.
    EXPECT_EQ(nav().crowdAgentCount(), 2);
    ASSERT_TRUE(resident->SetDestination({3, 0, 6}));
    Frames(5);

    // The base scene has no ground of its own, so the mesh goes with the level. The visitor
    // belonged to the level too, and its pointer is not used after this point.
    engine().UnloadSceneNow(level);
    EXPECT_FALSE(nav().hasMesh());
    EXPECT_EQ(nav().crowdAgentCount(), 0);
    EXPECT_FALSE(resident->isOnNavMesh());
    const Vector3 at = resident->transform()->position();
    RunFor(0.5f);
    EXPECT_EQ(resident->transform()->position(), at) << "no mesh: it stands";
    EXPECT_EQ(resident->velocity(), math::Zero);

    // The next level's ground takes it back.
    Scene& next = engine().CreateScene("NEXT");
    engine().SetActiveScene(&next);
    Ground();
    ASSERT_TRUE(nav().Build(next));
    // The resident was neither re-enabled nor moved; building new ground under it is enough to
    // bring it back into the crowd.
    EXPECT_TRUE(resident->isOnNavMesh());
    EXPECT_EQ(nav().crowdAgentCount(), 1);
}

TEST_F(NavMeshBuildTest, ScenesCarryWalkableGeometryObstaclesAndAgents) {
    LoadErrors errors;
    // The test never calls Build() or Rebuild() itself: loading the scene has to produce the mesh
    // from the boxes in the text.
    Scene* level = SceneManager::Get().LoadSceneFromText("LEVEL", R"({"objects": [
        {"name": "Ground", "components": [
            {"type": "NavWalkable", "center": [0, -0.5, 0], "size": [20, 1, 20]}]},
        {"name": "Rock", "position": [0, 1, 0], "components": [
            {"type": "NavObstacle", "size": [4, 2, 4]}]},
        {"name": "Walker", "position": [-6, 0, 0], "components": [
            {"type": "NavMeshAgent", "speed": 5, "acceleration": 20, "angularSpeed": 360,
             "radius": 0.4, "height": 1.5, "stoppingDistance": 1, "autoBraking": false,
             "updateRotation": false, "updatePosition": true, "avoidance": "Low"}]}]})",
                                                         &errors, "scenes/level.json");
    // On failure the first load error is printed, and the empty check avoids reading from an empty
    // list.
    ASSERT_NE(level, nullptr) << (errors.empty() ? "" : errors.front().ToString());
    // The mesh exists before the objects wake, so the agent is on it from the start.
    EXPECT_TRUE(nav().hasMesh());
    auto* walker = level->FindByPath("Walker")->GetComponent<NavMeshAgent>();
    EXPECT_TRUE(walker->isOnNavMesh());
    // Speed 5 and angular speed 360 differ from the 3.5 m/s and 120 degrees per second that agents
    // have without such settings, so a key that was not read would show.
    EXPECT_EQ(walker->speed, 5);
    EXPECT_EQ(walker->acceleration, 20);
    EXPECT_EQ(walker->angularSpeed, 360);
    EXPECT_EQ(walker->radius, 0.4f);
    EXPECT_EQ(walker->height, 1.5f);
    EXPECT_EQ(walker->stoppingDistance, 1);
    EXPECT_FALSE(walker->autoBraking);
    EXPECT_FALSE(walker->updateRotation);
    EXPECT_EQ(walker->avoidance, AvoidanceQuality::Low);
    NavMeshHit hit;
    // The rock carves out to 2.5 m from the origin, so nothing lies within 0.5 m of it, while z =
    // 5 is open floor.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.5f)) << "the rock is carved out";
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 5}, hit, 0.1f));

    // The level held the only walkable box, so unloading it by name leaves no mesh.
    SceneManager::Get().UnloadSceneNow("LEVEL");
    EXPECT_FALSE(nav().hasMesh());
}

}  // namespace
