// BenchLevel: a level's worth of walking enemies for benchmarks: N live enemies on a looping
// two-segment network over a navigation mesh, with the pools and managers a level has.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Enemies/EnemyDefault.h"
#include "Enemies/EnemySpawner.h"
#include "Enemies/EnnemyManager.h"
#include "Enemies/Segment.h"
#include "core/ObjectPool.h"
#include "core/PoolManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/nav/NavWalkable.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneManager.h"

namespace gatehold::bench {

inline std::string ContentRoot() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "content").string();
}

// Two ways to fill the walk. Packed: rows of 50 lanes 0.8 m apart, one row a frame, so a
// thousand bodies of 1 m stand on each other from the start and the crowd solver works on
// permanent overlaps (a stress case no wave produces). Spaced: 40 lanes 1.2 m apart and a row
// every half second, as a spawner's rows come, so the crowd has room to walk.
enum class Layout { Packed, Spaced };

class BenchLevel {
  public:
    // `health`: each enemy's (a benchmark that hits them keeps them alive with a large one).
    explicit BenchLevel(int n, Layout layout = Layout::Packed, float health = 10) {
        const bool spaced = layout == Layout::Spaced;
        const int lanes = spaced ? 40 : 50;
        const int rowFrames = spaced ? 36 : 1;
        m_Engine.CreateScene("BENCH");
        platform::LoadErrors errors;
        auto content = platform::Content::Open(ContentRoot(), errors);
        platform::SceneManager::Get().UseContent(content);
        platform::AudioSystem::Get().LoadRegistry(*content, errors);

        platform::GameObject* ground = platform::GameObject::Create("Ground");
        ground->transform()->SetPosition({0, -0.5f, spaced ? 22.0f : 15.0f});
        ground->AddComponent<platform::NavWalkable>()->size = {60, 1, spaced ? 70.0f : 60.0f};
        platform::NavigationWorld::Current().Rebuild();

        platform::GameObject::Create("Pools")->AddComponent<PoolManager>();
        m_Manager = platform::GameObject::Create("Enemies")->AddComponent<EnnemyManager>();
        m_Manager->ActiveEnemies.reserve(static_cast<size_t>(n));
        Pool("Enemy_CBT2", "prefabs/enemies/blobshead.json", n);
        Pool("Fx_EnemySpawn", "prefabs/enemies/fx_enemy_spawn.json", 64);

        // There and back again: the walk never ends.
        const float half = spaced ? 24.0f : 20.0f;
        Segment* a = MakeSegment("A", {0, 0, 0}, half);
        Segment* b = MakeSegment("B", {0, 0, spaced ? 45.0f : 30.0f}, half);
        a->TargetSegments.emplace_back(b);
        b->TargetSegments.emplace_back(a);
        auto* sp = platform::GameObject::Create("Spawner")->AddComponent<EnemySpawner>();
        std::string id(1, 's');  // built, not assigned: optimised GCC 12 misreads the copy
        sp->SpawnerIdentifier.swap(id);
        sp->_spawnSegment = a;

        for (int f = 0; f < n + 2; ++f)  // pools warm one copy per frame
            m_Engine.Frame();
        for (int i = 0; i < n; ++i) {
            EnemySpawningValues v;
            v.m_Object = PooledObject("Enemy_CBT2");
            v.m_Health = health;
            v.m_Speed = 3;
            v.m_SpawnPercent = static_cast<float>(i % lanes) / static_cast<float>(lanes);
            v.m_BonusType = BonusType::none;
            if (platform::GameObject* go = m_Manager->SpawnEnemy(v, "s", 0))
                m_Enemies.push_back(go->GetComponent<Enemies::EnemyDefault>());
            if (i % lanes == lanes - 1)
                for (int f = 0; f < rowFrames; ++f)
                    m_Engine.Frame();
        }
        for (int f = 0; f < 144; ++f)
            m_Engine.Frame();
    }

    platform::Engine& engine() { return m_Engine; }
    const std::vector<Enemies::EnemyDefault*>& enemies() const { return m_Enemies; }
    size_t live() const { return m_Manager->ActiveEnemies.size(); }

  private:
    void Pool(const std::string& id, const std::string& file, int size) {
        auto* p = platform::GameObject::Create(id)->AddComponent<ObjectPool>();
        p->PoolIndex = id;
        p->baseSize = size;
        p->_BaseObject = platform::SceneManager::Get().LoadTemplate(file, nullptr);
    }
    static Segment* MakeSegment(const char* name, const platform::Vector3& at, float half) {
        platform::GameObject* go = platform::GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* s = go->AddComponent<Segment>();
        s->Point1 = half;
        s->Point2 = half;
        return s;
    }

    platform::Engine m_Engine;
    EnnemyManager* m_Manager = nullptr;
    std::vector<Enemies::EnemyDefault*> m_Enemies;
};

}  // namespace gatehold::bench
