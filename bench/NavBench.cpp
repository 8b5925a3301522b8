// Navigation costs on a 60 x 60 m arena with pillars and two walls: building its mesh, and one
// crowd update with N agents walking across it (goal: 500 agents under 2 ms per frame in a
// release build), by N and by avoidance quality.
#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavObstacle.h"
#include "platform/nav/NavWalkable.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Scene.h"

using namespace platform;

namespace {

constexpr float kHalf = 30;  // the arena spans [-30, 30] on x and z

void Box(const char* name, const Vector3& at, const Vector3& size, bool walkable) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    if (walkable) {
        auto* w = go->AddComponent<NavWalkable>();
        w->size = size;
        w->center = {0, -size.y / 2, 0};
    } else {
        go->AddComponent<NavObstacle>()->size = size;
    }
}

void Arena() {
    Box("Ground", {0, 0, 0}, {2 * kHalf, 1, 2 * kHalf}, true);
    for (int i = 0; i < 6; ++i)
        Box("Pillar", {-12.0f + 8.0f * static_cast<float>(i % 4), 1, i < 4 ? -8.0f : 10.0f},
            {3, 2, 3}, false);
    Box("Wall", {-4, 1, 18}, {14, 2, 1}, false);
    Box("Wall", {6, 1, -18}, {14, 2, 1}, false);
}

void BM_NavBuildArena(benchmark::State& state) {
    Engine engine;
    engine.CreateScene("BENCH");
    Arena();
    NavigationWorld& nav = NavigationWorld::Current();
    for (auto _ : state) {
        bool built = nav.Rebuild();
        benchmark::DoNotOptimize(built);
    }
    state.counters["polygons"] = nav.polygonCount();
}
BENCHMARK(BM_NavBuildArena)->Unit(benchmark::kMillisecond);

// N agents on an even grid over the arena walk east; whoever reaches the east edge is put
// back at the west edge, so the density stays the same and the crowd keeps flowing past the
// obstacles (500 agents stand about 2.4 m apart).
class Flow {
  public:
    Flow(int n, std::optional<AvoidanceQuality> quality) {
        m_Engine.CreateScene("BENCH");
        Arena();
        NavigationWorld::Current().Rebuild();
        const float step = std::sqrt(54.0f * 52.0f / static_cast<float>(n));
        const int columns = static_cast<int>(54.0f / step) + 1;
        for (int i = 0; i < n; ++i) {
            const float x = -28 + step * static_cast<float>(i % columns);
            const float z = -26 + step * static_cast<float>(i / columns);
            GameObject* go = GameObject::Create("Walker");
            go->transform()->SetPosition({x, 0, z});
            auto* a = go->AddComponent<NavMeshAgent>();
            if (quality) a->avoidance = *quality;
            a->SetDestination({28, 0, z});
            m_Agents.push_back(a);
        }
        for (int f = 0; f < 144; ++f)
            m_Engine.Frame();
    }
    void Recycle() {
        for (NavMeshAgent* a : m_Agents) {
            const Vector3 p = a->transform()->position();
            if (p.x < 26) continue;
            a->Warp({-28, 0, p.z});
            a->SetDestination({28, 0, p.z});
        }
    }

  private:
    Engine m_Engine;
    std::vector<NavMeshAgent*> m_Agents;
};

void RunFlow(benchmark::State& state, int n, std::optional<AvoidanceQuality> quality) {
    Flow flow(n, quality);
    NavigationWorld& nav = NavigationWorld::Current();
    const uint64_t allocBefore = gatehold::bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        nav.Run();  // one crowd update at the frame time of the warm-up frames
        if (++frames % 36 == 0) {
            state.PauseTiming();
            flow.Recycle();
            state.ResumeTiming();
        }
    }
    state.counters["allocs/frame"] = gatehold::bench::AllocationsPer(allocBefore, frames);
}

void BM_NavCrowdUpdate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    RunFlow(state, n, std::nullopt);  // the agents' default avoidance
    state.SetComplexityN(n);
}
BENCHMARK(BM_NavCrowdUpdate)
    ->Arg(100)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_NavCrowdUpdateByAvoidance(benchmark::State& state) {
    static const char* const kNames[] = {"none", "low", "medium", "good", "high"};
    state.SetLabel(std::string("avoidance ") + kNames[state.range(0)]);
    RunFlow(state, 500, static_cast<AvoidanceQuality>(state.range(0)));
}
BENCHMARK(BM_NavCrowdUpdateByAvoidance)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
