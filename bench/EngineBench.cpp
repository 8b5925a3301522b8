// Frame overhead of the engine's own bookkeeping: components with an empty Update, routines that
// wait and resume, and allocations per frame in a steady scene.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocCounter.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Scene.h"

using namespace platform;

namespace {

// The memory barrier gives the otherwise empty body something the compiler must keep.
class EmptyUpdate : public Component {
  public:
    void Update() override { benchmark::ClobberMemory(); }
};

class Host : public Component {};

// Never finishes, so the number of waiting routines stays the same however many frames are run.
Routine WaitLoop() {
    while (true)
        co_await NextFrame();
}

// Spreads n components over n / 10 objects: 10,000 makes 1,000 objects with ten each. An n that
// isn't a multiple of ten is rounded down.
void BM_FrameWithEmptyUpdates(benchmark::State& state) {
    Engine engine;
    engine.CreateScene("BENCH");
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n / 10; ++i) {
        GameObject* go = GameObject::Create("Holder");
        for (int k = 0; k < 10; ++k)
            go->AddComponent<EmptyUpdate>();
    }
    for (int i = 0; i < 10; ++i)
        engine.Frame();  // Starts done, lists settled
    // Read after the warm-up, so what building the scene and the first frames allocate is left out
    // of the result.
    const uint64_t allocBefore = gatehold::bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        engine.Frame();
        ++frames;
    }
    state.counters["allocs/frame"] = gatehold::bench::AllocationsPer(allocBefore, frames);
}
BENCHMARK(BM_FrameWithEmptyUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

// All n routines run on one component of one object, so the frame's cost comes from resuming
// routines and not from walking many objects.
void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    Engine engine;
    engine.CreateScene("BENCH");
    const int n = static_cast<int>(state.range(0));
    Host* host = GameObject::Create("Host")->AddComponent<Host>();
    for (int i = 0; i < n; ++i)
        host->StartCoroutine(WaitLoop());
    // Gets the first resumptions over with before anything is measured.
    for (int i = 0; i < 10; ++i)
        engine.Frame();
    const uint64_t allocBefore = gatehold::bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        engine.Frame();  // every routine resumes once and waits again
        ++frames;
    }
    state.counters["allocs/frame"] = gatehold::bench::AllocationsPer(allocBefore, frames);
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
