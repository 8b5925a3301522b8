/*
 * Builds a level that keeps itself going. The constructor opens the content, lays walkable ground,
 * creates the manager and the pools, links two segments into a loop and then spawns the enemies
 * row by row. The order matters: templates load through SceneManager, so it gets its content
 * first, and the pools get their frames before the first spawn asks them for a copy. What remains
 * is an engine the caller steps frame by frame and a list of the enemies that were spawned.
 */
#include "WalkingLevel.h"

#include <filesystem>

#include "Enemies/EnemySpawner.h"
#include "Enemies/Segment.h"
#include "core/ObjectPool.h"
#include "core/PoolManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/nav/NavWalkable.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneManager.h"

using namespace platform;

namespace gatehold::bench {

std::string ContentRoot() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "content").string();
}

WalkingLevel::WalkingLevel(int n, Layout layout, float health) {
    const bool spaced = layout == Layout::Spaced;
    const int lanes = spaced ? 40 : 50;
    const int rowFrames = spaced ? 36 : 1;
    m_Engine.CreateScene("BENCH");
    LoadErrors errors;
    auto content = Content::Open(ContentRoot(), errors);
    SceneManager::Get().UseContent(content);
    AudioSystem::Get().LoadRegistry(*content, errors);

    GameObject* ground = GameObject::Create("Ground");
    // With the box centred on its object, the top lies at y 0, where the segments are. Spaced, it
    // runs from z -13 to 57 and so holds both segments, at 0 and 45.
    ground->transform()->SetPosition({0, -0.5f, spaced ? 22.0f : 15.0f});
    ground->AddComponent<NavWalkable>()->size = {60, 1, spaced ? 70.0f : 60.0f};
    NavigationWorld::Current().Rebuild();

    GameObject::Create("Pools")->AddComponent<PoolManager>();
    m_Manager = GameObject::Create("Enemies")->AddComponent<EnnemyManager>();
    m_Manager->ActiveEnemies.reserve(static_cast<size_t>(n));
    Pool("Enemy_CBT2", "prefabs/enemies/blobshead.json", n);
    Pool("Fx_EnemySpawn", "prefabs/enemies/fx_enemy_spawn.json", 64);

    // There and back again: the walk never ends.
    const float half = spaced ? 24.0f : 20.0f;
    Segment* a = MakeSegment("A", {0, 0, 0}, half);
    Segment* b = MakeSegment("B", {0, 0, spaced ? 45.0f : 30.0f}, half);
    a->TargetSegments.emplace_back(b);
    b->TargetSegments.emplace_back(a);
    auto* sp = GameObject::Create("Spawner")->AddComponent<EnemySpawner>();
    std::string id(1, 's');  // built, not assigned: optimised GCC 12 misreads the copy
    sp->SpawnerIdentifier.swap(id);
    // SpawnEnemy below names this spawner by the same "s".
    sp->_spawnSegment = a;

    for (int f = 0; f < n + 2; ++f)  // pools warm one copy per frame
        m_Engine.Frame();
    for (int i = 0; i < n; ++i) {
        EnemySpawningValues v;
        v.m_Object = PooledObject("Enemy_CBT2");
        v.m_Health = health;
        v.m_Speed = 3;
        // Runs from 0 to just under 1: with 40 lanes, enemy 39 gets 0.975 and enemy 40 starts
        // again at 0.
        v.m_SpawnPercent = static_cast<float>(i % lanes) / static_cast<float>(lanes);
        v.m_BonusType = BonusType::none;
        // A spawn that returns nothing is skipped, so enemies() can hold fewer than n.
        if (GameObject* go = m_Manager->SpawnEnemy(v, "s", 0))
            m_Enemies.push_back(go->GetComponent<Enemies::EnemyDefault>());
        if (i % lanes == lanes - 1)
            for (int f = 0; f < rowFrames; ++f)
                m_Engine.Frame();
    }
    // Runs for both layouts, and also covers a last row too short to trigger the frames above.
    for (int f = 0; f < 144; ++f)
        m_Engine.Frame();
}

void WalkingLevel::Pool(const std::string& id, const std::string& file, int size) {
    auto* p = GameObject::Create(id)->AddComponent<ObjectPool>();
    p->PoolIndex = id;
    p->baseSize = size;
    p->_BaseObject = SceneManager::Get().LoadTemplate(file, nullptr);
}

Segment* WalkingLevel::MakeSegment(const char* name, const Vector3& at, float half) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* s = go->AddComponent<Segment>();
    s->Point1 = half;
    s->Point2 = half;
    return s;
}

}  // namespace gatehold::bench
