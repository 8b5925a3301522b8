// One frame of a level with N live enemies walking a looping two-segment network (goal: 1,000
// enemies under 2 ms): the whole frame (enemy model, paths, crowd, animators, physics), the enemy
// model's own per-frame step alone, and each engine service alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "Enemies/EnemyDefault.h"
#include "Enemies/EnemySpawner.h"
#include "Enemies/EnnemyManager.h"
#include "Enemies/Segment.h"
#include "core/ObjectPool.h"
#include "core/PoolManager.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/nav/NavWalkable.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneManager.h"

using namespace platform;

namespace {

std::string ContentRoot() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "content").string();
}

// Two ways to fill the walk. Packed: rows of 50 lanes 0.8 m apart, one row a frame, so a
// thousand bodies of 1 m stand on each other from the start and the crowd solver works on
// permanent overlaps (a stress case no wave produces). Spaced: 40 lanes 1.2 m apart and a row
// every half second, as a spawner's rows come, so the crowd has room to walk.
enum class Layout { Packed, Spaced };

class Level {
  public:
    explicit Level(int n, Layout layout = Layout::Packed) {
        const bool spaced = layout == Layout::Spaced;
        const int lanes = spaced ? 40 : 50;
        const int rowFrames = spaced ? 36 : 1;
        m_Engine.CreateScene("BENCH");
        LoadErrors errors;
        auto content = Content::Open(ContentRoot(), errors);
        SceneManager::Get().UseContent(content);
        AudioSystem::Get().LoadRegistry(*content, errors);

        GameObject* ground = GameObject::Create("Ground");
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
        sp->_spawnSegment = a;

        for (int f = 0; f < n + 2; ++f)  // pools warm one copy per frame
            m_Engine.Frame();
        for (int i = 0; i < n; ++i) {
            EnemySpawningValues v;
            v.m_Object = PooledObject("Enemy_CBT2");
            v.m_Health = 10;
            v.m_Speed = 3;
            v.m_SpawnPercent = static_cast<float>(i % lanes) / static_cast<float>(lanes);
            v.m_BonusType = BonusType::none;
            if (GameObject* go = m_Manager->SpawnEnemy(v, "s", 0))
                m_Enemies.push_back(go->GetComponent<Enemies::EnemyDefault>());
            if (i % lanes == lanes - 1)
                for (int f = 0; f < rowFrames; ++f)
                    m_Engine.Frame();
        }
        for (int f = 0; f < 144; ++f)
            m_Engine.Frame();
    }

    Engine& engine() { return m_Engine; }
    const std::vector<Enemies::EnemyDefault*>& enemies() const { return m_Enemies; }
    size_t live() const { return m_Manager->ActiveEnemies.size(); }

  private:
    void Pool(const std::string& id, const std::string& file, int size) {
        auto* p = GameObject::Create(id)->AddComponent<ObjectPool>();
        p->PoolIndex = id;
        p->baseSize = size;
        p->_BaseObject = SceneManager::Get().LoadTemplate(file, nullptr);
    }
    static Segment* MakeSegment(const char* name, const Vector3& at, float half) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* s = go->AddComponent<Segment>();
        s->Point1 = half;
        s->Point2 = half;
        return s;
    }

    Engine m_Engine;
    EnnemyManager* m_Manager = nullptr;
    std::vector<Enemies::EnemyDefault*> m_Enemies;
};

void BM_EnemyFrame(benchmark::State& state) {
    const Layout layout = state.range(1) ? Layout::Spaced : Layout::Packed;
    Level level(static_cast<int>(state.range(0)), layout);
    state.SetLabel(layout == Layout::Spaced ? "spaced" : "packed");
    const uint64_t before = gatehold::bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        level.engine().Frame();
        ++frames;
    }
    state.counters["live"] = static_cast<double>(level.live());
    state.counters["trigger pairs"] = PhysicsWorld::Get().TriggerPairCount();
    state.counters["allocs/frame"] = gatehold::bench::AllocationsPer(before, frames);
}
// A fixed number of frames: the crowd thins out as it walks (at 1,000 the touching trigger
// pairs fall from about 6,700 after set-up to 4,200 after these 300 frames and 1,800 after
// 1,700), so runs of different lengths would measure different levels.
BENCHMARK(BM_EnemyFrame)
    ->ArgsProduct({{200, 1000}, {0, 1}})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

void BM_EnemyModelStep(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    const uint64_t before = gatehold::bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        for (Enemies::EnemyDefault* e : level.enemies())
            e->Update();
        ++frames;
    }
    state.counters["allocs/frame"] = gatehold::bench::AllocationsPer(before, frames);
}
BENCHMARK(BM_EnemyModelStep)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Where the frame goes: one engine service run alone on the walking level (0: one physics step,
// 1: the animators, 2: the navigation crowd), packed (0) or spaced (1).
void BM_EnemyFramePart(benchmark::State& state) {
    const Layout layout = state.range(2) ? Layout::Spaced : Layout::Packed;
    Level level(static_cast<int>(state.range(1)), layout);
    const int64_t part = state.range(0);
    const uint64_t before = gatehold::bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        if (part == 0)
            PhysicsWorld::Get().Run();
        else if (part == 1)
            AnimatorSystem::Get().Run();
        else
            NavigationWorld::Current().Run();
        ++frames;
    }
    state.SetLabel(std::string(part == 0   ? "physics step"
                               : part == 1 ? "animators"
                                           : "crowd") +
                   (layout == Layout::Spaced ? ", spaced" : ", packed"));
    state.counters["allocs/frame"] = gatehold::bench::AllocationsPer(before, frames);
}
BENCHMARK(BM_EnemyFramePart)
    ->ArgsProduct({{0, 1, 2}, {200, 1000}, {0, 1}})
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
