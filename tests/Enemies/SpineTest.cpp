#include "Enemies/SpineFixture.h"
#include "support/Expect.h"

using namespace platform;
using gatehold::test::SpineTest;

// Agents stand a fraction of a millimetre above the floor.
void ExpectNear(const Vector3& a, const Vector3& b) {
    gatehold::test::ExpectNear(a, b, 1e-3f);
}

namespace {

TEST_F(SpineTest, SegmentEndsAndPercents) {
    Segment* s = MakeSegment("S", {0, 0, 5}, 2, 4);
    ExpectNear(s->EndA(), {2, 0, 5});
    ExpectNear(s->EndB(), {-4, 0, 5});
    struct Case {
        float p;
        Vector3 point;
    };
    for (Case c : {Case{0, {2, 0, 5}},
                   {1, {-4, 0, 5}},
                   {0.5f, {-1, 0, 5}},
                   {-1, {2, 0, 5}},
                   {1.5f, {-4, 0, 5}}}) {
        const auto [point, percent] = s->getPositionAtPercent(c.p);
        ExpectNear(point, c.point);
        EXPECT_EQ(percent, c.p) << "the percent comes back unclamped";
    }
    // A turned segment: its right axis is world -Z after a -90 degree yaw.
    Segment* t = MakeSegment("T", {0, 0, 0}, 1, 1, -90);
    ExpectNear(t->EndA(), {0, 0, 1});
    EXPECT_EQ(s->pickNextTarget(), nullptr);

    // A negative half-width is refused when the segment wakes: a warning, and no width.
    GameObject* bad = Create("Bad");
    bad->SetActive(false);
    auto* b = bad->AddComponent<Segment>();
    b->Point1 = -2;
    b->Point2 = 1;
    bad->SetActive(true);
    EXPECT_TRUE(log().Contains("Segment Bad has a negative half-width; it is taken as 0",
                               LogLevel::Warning));
    EXPECT_EQ(b->Point1, 0.0f);
    EXPECT_EQ(b->Point2, 1.0f);
    // So is one wider than 200 m: it is narrowed to 100 m on either side.
    GameObject* wide = Create("Wide");
    wide->SetActive(false);
    auto* w = wide->AddComponent<Segment>();
    w->Point1 = 1e6f;
    wide->SetActive(true);
    EXPECT_TRUE(
        log().Contains("Segment Wide is wider than 200 m; it is narrowed", LogLevel::Warning));
    EXPECT_EQ(w->Point1, Segment::kMaxHalfWidth);
}

TEST_F(SpineTest, SmoothChoiceStaysOutsideTheDeadZoneAndWithinRange) {
    Segment* s = MakeSegment("S", {0, 0, 5}, 5, 5);
    struct Case {
        float c, max, min;
        std::vector<std::pair<float, float>> allowed;
    };
    const std::vector<Case> cases = {
        {0.5f, 20, 5, {{0.3f, 0.45f}, {0.55f, 0.7f}}},
        {0.0f, 20, 5, {{0.0f, 0.0f}, {0.05f, 0.2f}}},  // a draw of exactly 0 keeps the lane
        {0.3f, 0, 0, {{0.3f, 0.3f}}},                  // no range: the lane stays
        {1.0f, 20, 5, {{0.8f, 0.95f}}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 300; ++i) {
            const float a = s->getRandPos(c.max, c.min, c.c).second;
            bool ok = false;
            for (auto [lo, hi] : c.allowed)
                ok |= a >= lo - 1e-5f && a <= hi + 1e-5f;
            ASSERT_TRUE(ok) << "c=" << c.c << " got " << a;
        }
    }
}

TEST_F(SpineTest, StraightKeepsTheLaneAcrossSegmentsOfDifferentWidths) {
    Segment* a = MakeSegment("A", {0, 0, 0}, 2, 2);
    Segment* b = MakeSegment("B", {0, 0, 5}, 1, 5);
    Segment* c = MakeSegment("C", {0, 0, 10}, 3, 1);
    Link(a, {b});
    Link(b, {c});
    auto* pf = Create("Walker")->AddComponent<Pathfinder>();
    pf->m_PathfindMode = PathfindingMode::Straight;
    pf->m_currentPercent = 0.25f;
    for (Segment* next : {b, c}) {
        pf->SetNextTarget(next == b ? a : b);
        EXPECT_EQ(pf->m_nextSegment.Get(), next);
        ExpectNear(pf->m_TargetPosition, next->EndA() + 0.25f * (next->EndB() - next->EndA()));
        EXPECT_EQ(pf->m_currentPercent, 0.25f);
    }
    // The end of the network: nothing to follow, the target stays.
    const Vector3 last = pf->m_TargetPosition;
    pf->SetNextTarget(c);
    EXPECT_EQ(pf->m_nextSegment.Get(), nullptr);
    EXPECT_EQ(pf->m_TargetPosition, last);
}

TEST_F(SpineTest, SuccessorsAreDrawnUniformlyUnderTheSeed) {
    Segment* fork = MakeSegment("Fork", {0, 0, 0}, 1, 1);
    Segment* left = MakeSegment("Left", {-3, 0, 4}, 1, 1);
    Segment* right = MakeSegment("Right", {3, 0, 4}, 1, 1);
    Link(fork, {left, right});
    std::vector<Segment*> first, second;
    for (int run = 0; run < 2; ++run) {
        engine().random().Seed(5);
        auto& out = run == 0 ? first : second;
        for (int i = 0; i < 200; ++i)
            out.push_back(fork->pickNextTarget());
    }
    EXPECT_EQ(first, second) << "same seed, same choices";
    const auto lefts = std::count(first.begin(), first.end(), left);
    EXPECT_GT(lefts, 70);
    EXPECT_LT(lefts, 130);
}

TEST_F(SpineTest, ARowSpawnsInRowOrderWithOneSound) {
    Segment* spawn = MakeSegment("Spawn", {0, 0, 0}, 4, 4);
    Segment* next = MakeSegment("Next", {0, 0, 6}, 4, 4);
    Link(spawn, {next});
    MakeSpawner("north", spawn);
    WarmUp();
    std::vector<GameObject*> spawned;
    for (int lane = 0; lane < 9; ++lane)
        spawned.push_back(manager->SpawnEnemy(Values(lane / 8.0f), "north", 2));
    ASSERT_EQ(manager->ActiveEnemies.size(), 9u);
    EXPECT_EQ(manager->CurrentEnemyAmount(), 9.0f);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(manager->ActiveEnemies[i]->gameObject(), spawned[i]);
        EXPECT_EQ(spawned[i]->GetComponent<gatehold::test::WalkerEnemy>()->spawnedWave, 2);
    }
    Frame();  // the flag clears after the frame's updates
    EXPECT_EQ(AudioSystem::Get().Log().Events(AudioLogEntry::Event::Play).size(), 1u);
    manager->SpawnEnemy(Values(0.5f), "north", 2);
    Frame();
    EXPECT_EQ(AudioSystem::Get().Log().Events(AudioLogEntry::Event::Play).size(), 2u);
}

TEST_F(SpineTest, ASpawnIsPlacedAcrossTheSegmentFacingForwardInStraightMode) {
    Segment* spawn = MakeSegment("Spawn", {2, 0, 3}, 2, 2, 90);  // walking along +X
    Segment* next = MakeSegment("Next", {8, 0, 3}, 2, 2, 90);
    Link(spawn, {next});
    MakeSpawner("east", spawn);
    WarmUp();
    GameObject* e = manager->SpawnEnemy(Values(0.5f), "east", 0);
    ASSERT_NE(e, nullptr);
    ExpectNear(e->transform()->position(), {2, 0, 3});
    ExpectNear(e->transform()->forward(), {1, 0, 0});
    auto* pf = e->GetComponent<Pathfinder>();
    EXPECT_EQ(pf->m_PathfindMode, PathfindingMode::Straight);
    EXPECT_EQ(pf->m_currentPercent, 0.5f);
    EXPECT_EQ(pf->m_nextSegment.Get(), next) << "the first target lies on a successor";
    ExpectNear(pf->m_TargetPosition, {8, 0, 3});
}

TEST_F(SpineTest, UnknownSpawnerAndDuplicateIdentifiers) {
    Segment* spawn = MakeSegment("Spawn", {0, 0, 0}, 1, 1);
    EnemySpawner* first = MakeSpawner("gate", spawn);
    MakeSpawner("gate", spawn);
    WarmUp();
    EXPECT_EQ(manager->ActiveSpawners.Count(), 1);
    EXPECT_EQ(manager->ActiveSpawners.Find("gate")->Get(), first);
    EXPECT_EQ(manager->SpawnEnemy(Values(0.5f), "nowhere", 0), nullptr);
    EXPECT_TRUE(
        log().Contains("Trying to spawn enemy on non defined spawner : nowhere", LogLevel::Error));
    EXPECT_TRUE(manager->ActiveEnemies.empty());
    EXPECT_EQ(pool->ActiveObjects(), 0) << "nothing was taken from the pool";
}

TEST_F(SpineTest, TheLastDeathBringsTheCountToZeroAtOnce) {
    Segment* spawn = MakeSegment("Spawn", {0, 0, 0}, 1, 1);
    MakeSpawner("s", spawn);
    WarmUp();
    manager->SpawnEnemy(Values(0.2f), "s", 0);
    manager->SpawnEnemy(Values(0.8f), "s", 0);
    auto copy = manager->ActiveEnemies;  // walk a copy: deaths remove entries
    ASSERT_EQ(copy.size(), 2u);
    for (auto& e : copy) {
        Enemies::Base_Enemy* enemy = e.Get();
        ASSERT_NE(enemy, nullptr);
        enemy->SetIsToDie(DamageType::Basic);  // the walkers' death: what a lethal hit starts
    }
    // In the frame of the lethal hit, long before the death effect returns the bodies.
    EXPECT_EQ(manager->CurrentEnemyAmount(), 0.0f);
    EXPECT_TRUE(copy[0]->gameObject()->activeSelf());
}

TEST_F(SpineTest, TheBodyTurnsTowardsItsMotionButNotWhenPushedBackwards) {
    Segment* spawn = MakeSegment("Spawn", {0, 0, 0}, 1, 1);
    Segment* far = MakeSegment("Far", {0, 0, 20}, 1, 1);
    Link(spawn, {far});
    MakeSpawner("s", spawn);
    WarmUp();
    GameObject* e = manager->SpawnEnemy(Values(0.5f), "s", 0);
    Transform* body = e->GetComponent<Pathfinder>()->display();
    ASSERT_NE(body, nullptr);
    // Walking towards +Z: turned slightly off first, the body swings back to face +Z.
    body->SetRotation(math::Euler(0, 60, 0));
    RunFor(1.0f);
    EXPECT_LT(math::AngleBetween(body->forward(), {0, 0, 1}), 5.0f);
    EXPECT_EQ(e->transform()->rotation(), math::LookRotation({0, 0, 1})) << "the root never turns";

    // Pushed backwards (stopped, velocity away from the target): no turn.
    auto* agent = e->GetComponent<NavMeshAgent>();
    agent->SetIsStopped(true);
    body->SetRotation(math::Euler(0, 60, 0));
    const Quaternion before = body->rotation();
    for (int i = 0; i < 10; ++i) {
        agent->SetVelocity({0, 0, -2});
        e->GetComponent<Pathfinder>()->Update();
    }
    EXPECT_EQ(body->rotation(), before);
}

TEST_F(SpineTest, EnemiesWalkTheNetworkFromBothSpawnersToItsLastSegments) {
    // Two spawners join, fork around the middle and meet again at the end.
    Segment* s1 = MakeSegment("S1", {-6, 0, 0}, 2, 2);
    Segment* s2 = MakeSegment("S2", {6, 0, 0}, 2, 2);
    Segment* join = MakeSegment("Join", {0, 0, 6}, 3, 3);
    Segment* left = MakeSegment("Left", {-5, 0, 12}, 2, 2);
    Segment* right = MakeSegment("Right", {5, 0, 12}, 2, 2);
    Segment* end = MakeSegment("End", {0, 0, 20}, 3, 3);
    Link(s1, {join});
    Link(s2, {join});
    Link(join, {left, right});
    Link(left, {end});
    Link(right, {end});
    MakeSpawner("west", s1);
    MakeSpawner("east", s2);
    WarmUp();
    std::vector<GameObject*> walkers;
    // Lanes far enough apart that walkers never queue for the same point.
    for (float lane : {0.15f, 0.65f})
        walkers.push_back(manager->SpawnEnemy(Values(lane), "west", 0));
    for (float lane : {0.4f, 0.9f})
        walkers.push_back(manager->SpawnEnemy(Values(lane), "east", 0));
    // Arrived: aiming at the last line and standing at it (the crowd keeps walkers that share
    // a lane a little apart, so "at it" allows for their radius).
    auto arrived = [&] {
        for (GameObject* w : walkers) {
            auto* pf = w->GetComponent<Pathfinder>();
            if (std::fabs(pf->m_TargetPosition.z - 20.0f) > 1e-3f) return false;
            if (math::Distance(w->transform()->position(), pf->m_TargetPosition) > 1.5f)
                return false;
        }
        return true;
    };
    ASSERT_TRUE(RunUntil(arrived, 30.0f));
    for (GameObject* w : walkers) {
        auto* pf = w->GetComponent<Pathfinder>();
        EXPECT_TRUE(!pf->m_nextSegment || pf->m_nextSegment.Get() == end);
        EXPECT_GT(w->transform()->position().z, 18.5f);
    }
}

}  // namespace
