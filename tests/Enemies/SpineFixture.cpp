/*
 * Builds the small world the enemy path tests run in. The constructor prepares sound, walkable
 * ground, the managers and a pool of walkers; a test then lays out segments, links them, puts a
 * spawner on one and calls WarmUp before it spawns with the records from Values. Segments and
 * spawners belong to the scene, and the helpers return plain pointers to them.
 */
#include "Enemies/SpineFixture.h"

#include "platform/data/Reflect.h"
#include "platform/data/Template.h"

using namespace platform;

void gatehold::test::WalkerEnemy::Reflect(platform::Registrar<gatehold::test::WalkerEnemy>& r) {
    r.Base<Enemies::Base_Enemy>();
}

namespace gatehold::test {

void RegisterSpineTestTypes() {
    platform::RegisterType<WalkerEnemy>("TestWalkerEnemy");
}

SpineTest::SpineTest() {
    LoadErrors errors;
    AudioSystem::Get().LoadRegistryFromText(R"({ "EnemySpawn": { "length": 0.5 } })",
                                            "test-sounds.json", errors);
    for (auto& e : errors)
        ADD_FAILURE() << e.ToString();

    // The box is 1 high and centred at -0.5, which puts its top at y = 0, the height at which the
    // tests place their segments.
    GameObject* ground = Create("Ground");
    ground->transform()->SetPosition({0, -0.5f, 10});
    ground->AddComponent<NavWalkable>()->size = {40, 1, 40};
    // Rebuilt once the ground has its size, so that navigation takes it in before any walker is
    // enabled.
    NavigationWorld::Current().Rebuild();

    Create("Pools")->AddComponent<PoolManager>();
    manager = Create("Enemies")->AddComponent<EnnemyManager>();
    manager->m_OnSpawnSound = SoundEffect("EnemySpawn");

    GameObject* tpl = Create("Walker");
    Create("Body", tpl->transform());
    auto* agent = tpl->AddComponent<NavMeshAgent>();
    agent->speed = 4;
    agent->acceleration = 40;
    tpl->AddComponent<Pathfinder>()->m_DistanceToCheck = 1.0f;
    tpl->AddComponent<WalkerEnemy>();
    // The template moves out of the play scene, so it serves only as the pool's model and is not a
    // walker itself.
    engine().MoveGameObjectToScene(*tpl, engine().Library());

    pool = Create("WalkerPool")->AddComponent<ObjectPool>();
    pool->PoolIndex = "Walker";
    pool->baseSize = 12;
    pool->_BaseObject = Template(tpl);
}

Segment* SpineTest::MakeSegment(const std::string& name, Vector3 centre, float p1, float p2,
                                float yawDegrees) {
    GameObject* go = Create(name);
    go->transform()->SetPosition(centre);
    go->transform()->SetEulerAngles({0, yawDegrees, 0});
    auto* s = go->AddComponent<Segment>();
    s->Point1 = p1;
    s->Point2 = p2;
    return s;
}

void SpineTest::Link(Segment* from, std::vector<Segment*> to) {
    for (Segment* s : to)
        from->TargetSegments.emplace_back(s);
}

EnemySpawner* SpineTest::MakeSpawner(const std::string& id, Segment* segment) {
    auto* sp = Create("Spawner " + id)->AddComponent<EnemySpawner>();
    sp->SpawnerIdentifier = id;
    sp->_spawnSegment = segment;
    return sp;
}

EnemySpawningValues SpineTest::Values(float percent) const {
    EnemySpawningValues v;
    v.m_Object = PooledObject("Walker");
    v.m_Health = 3;
    v.m_Speed = 4;
    v.m_SpawnPercent = percent;
    return v;
}

// A failed ASSERT leaves only this function; the calling test carries on with the failure
// recorded.
void SpineTest::WarmUp() {
    ASSERT_TRUE(RunUntil([&] { return pool->isFullyInstanced; }, 5));
}

}  // namespace gatehold::test
