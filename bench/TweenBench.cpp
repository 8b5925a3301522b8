// Tween update cost and allocations per frame: many running tweens and looping sequences, and
// a steady churn of short tweens that are created, complete and go back to the pool.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Engine.h"
#include "platform/tween/Tweens.h"

using namespace platform;

namespace {

void BM_TweenUpdate(benchmark::State& state) {
    Engine engine;
    engine.CreateScene("BENCH");
    const int n = static_cast<int>(state.range(0));
    float sink = 0;
    for (int i = 0; i < n; ++i) {
        Transform& t = *GameObject::Create("Mover")->transform();
        switch (i % 4) {
            case 0:
                tween::Move(t, {1, 2, 3}, 1.0f).SetLoops(-1, LoopType::Yoyo);
                break;
            case 1:
                tween::LocalRotateAdd(t, {0, 360, 0}, 2.0f).SetLoops(-1);
                break;
            case 2:
                tween::Virtual(0, 1, 0.5f, [&sink](float v) { sink += v; })
                    .SetLoops(-1, LoopType::Yoyo)
                    .OnUpdate([] {});
                break;
            default:
                tween::NewSequence()
                    .Append(tween::Move(t, {0, 1, 0}, 0.3f))
                    .Join(tween::PunchScale(t, {0.2f, 0.2f, 0.2f}, 0.3f))
                    .AppendInterval(0.1f)
                    .AppendCallback([] {})
                    .SetLoops(-1, LoopType::Yoyo);
        }
    }
    for (int i = 0; i < 10; ++i)
        engine.Frame();
    const uint64_t allocBefore = gatehold::bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        engine.Frame();
        ++frames;
    }
    benchmark::DoNotOptimize(sink);
    state.counters["allocs/frame"] = gatehold::bench::AllocationsPer(allocBefore, frames);
}
BENCHMARK(BM_TweenUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Pooled records make creating a tween free of allocations once the pool has grown, as long
// as its callbacks fit std::function's small buffer.
void BM_TweenChurn(benchmark::State& state) {
    Engine engine;
    engine.CreateScene("BENCH");
    Transform& t = *GameObject::Create("Target")->transform();
    int completes = 0;
    auto spawn = [&] {
        for (int k = 0; k < 10; ++k)
            tween::LocalMoveX(t, float(k), 0.05f).OnComplete([&completes] { ++completes; });
    };
    for (int i = 0; i < 20; ++i) {
        spawn();
        engine.Frame();
    }
    const uint64_t allocBefore = gatehold::bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        spawn();
        engine.Frame();
        ++frames;
    }
    benchmark::DoNotOptimize(completes);
    state.counters["allocs/frame"] = gatehold::bench::AllocationsPer(allocBefore, frames);
}
BENCHMARK(BM_TweenChurn)->Unit(benchmark::kMicrosecond);

}  // namespace
