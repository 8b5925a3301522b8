// One frame of a level with N live enemies walking a looping two-segment network (goal: 1,000
// enemies under 2 ms): the whole frame (enemy model, paths, crowd, animators, physics), the enemy
// model's own per-frame step alone, and each engine service alone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AllocCounter.h"
#include "Enemies/EnemyDefault.h"
#include "WalkingLevel.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Engine.h"

using namespace platform;
using gatehold::bench::Layout;
using Level = gatehold::bench::WalkingLevel;

namespace {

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
