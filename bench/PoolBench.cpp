// GetObject on a warm 64-copy pool: the linear scan for the lowest idle copy, then the activation.
#include <benchmark/benchmark.h>

#include "core/ObjectPool.h"
#include "core/PoolManager.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Scene.h"

using namespace platform;

namespace {

void BM_PoolGetObject(benchmark::State& state) {
    Engine engine;
    engine.CreateScene("BENCH");
    GameObject::Create("Pools")->AddComponent<PoolManager>();
    GameObject* tpl = GameObject::Create("Arrow");
    GameObject::Create("Tip", tpl->transform());
    engine.MoveGameObjectToScene(*tpl, engine.Library());
    auto* pool = GameObject::Create("ArrowPool")->AddComponent<ObjectPool>();
    pool->PoolIndex = "Arrow";
    pool->baseSize = 64;
    pool->_BaseObject = Template(tpl);
    while (!pool->isFullyInstanced)
        engine.Frame();
    // Keep half the pool busy so the scan walks past in-use copies, as in a wave.
    const int busy = static_cast<int>(state.range(0));
    for (int i = 0; i < busy; ++i)
        pool->GetObject();
    for (auto _ : state) {
        GameObject* go = pool->GetObject();
        benchmark::DoNotOptimize(go);
        go->SetActive(false);
    }
    state.counters["pool size"] = pool->poolSize();
}
BENCHMARK(BM_PoolGetObject)->Arg(0)->Arg(32)->Arg(63);

}  // namespace
