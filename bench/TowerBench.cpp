// One frame of a level with N walking enemies and 12 towers of the four evolved kinds (three of
// each, at their middle level) along the walk, targeting and firing (goal: 1,000 enemies under
// 2 ms, cost linear in the enemies, nothing allocated per frame once warm), next to the same
// level without towers.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AllocCounter.h"
#include "WalkingLevel.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneManager.h"
#include "towers/TowerDefault.h"
#include "towers/TowerTargetFinder.h"

using namespace platform;
using gatehold::bench::Layout;
using gatehold::bench::WalkingLevel;

namespace {

// Enemies that never die, so the walk stays as full as it started.
constexpr float kHealth = 1e9f;
constexpr int kTowers = 12;

// Drives a tower in the frame's updates, as its build point does.
class TowerDriver : public Component {
  public:
    void Update() override { tower->OnUpdate(); }
    TowerDefault* tower = nullptr;
};

class TowerLevel {
  public:
    TowerLevel(int n, int towers) : m_Level(n, Layout::Spaced, kHealth) {
        WalkingLevel::Pool("Fx_TowerMuzzle", "prefabs/fx/fx_tower_muzzle.json", 16);
        WalkingLevel::Pool("Fx_TowerCanonHit", "prefabs/fx/fx_tower_canon_hit.json", 8);
        WalkingLevel::Pool("Fx_TowerPhaseHit", "prefabs/fx/fx_tower_phase_hit.json", 32);
        GameObject::Create("Finder")->AddComponent<TowerTargetFinder>();
        const char* kinds[] = {"slow", "phasique", "sniper", "canon"};
        for (int i = 0; i < towers; ++i) {
            const std::string file = std::string("prefabs/towers/tower_") + kinds[i % 4] + ".json";
            GameObject* copy = Instantiate(SceneManager::Get().LoadTemplate(file, nullptr));
            // Both sides of the walk, from one end to the other.
            copy->transform()->SetPosition(
                {i % 2 ? 27.0f : -27.0f, 0, 4.0f + 3.5f * static_cast<float>(i)});
            TowerDefault* tower = copy->GetComponentInChildren<TowerDefault>();
            tower->m_CurrentLevel = 1;
            tower->OnSetup();
            copy->AddComponent<TowerDriver>()->tower = tower;
            m_Towers.push_back(tower);
        }
        // Warm-up: pools, tween records and the towers' lists reach their working sizes.
        for (int f = 0; f < 1800; ++f)
            Frame();
    }

    void Frame() { m_Level.engine().Frame(); }
    size_t live() const { return m_Level.live(); }

  private:
    WalkingLevel m_Level;
    std::vector<TowerDefault*> m_Towers;
};

void BM_TowerLevelFrame(benchmark::State& state) {
    TowerLevel level(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    state.SetLabel(state.range(1) > 0 ? "12 towers" : "no towers");
    const uint64_t before = gatehold::bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        level.Frame();
        ++frames;
    }
    state.counters["live"] = static_cast<double>(level.live());
    state.counters["allocs/frame"] = gatehold::bench::AllocationsPer(before, frames);
}
// The same level without towers beside each size shows what the towers add.
BENCHMARK(BM_TowerLevelFrame)
    ->ArgsProduct({{250, 500, 1000, 2000}, {0, kTowers}})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace
