// Physics queries against a world of 500 colliders (boxes, balls and capsules, some turned),
// the way projectiles and pointers use them: 1,000 ray casts and 1,000 segment tests per batch
// (goal: under 1 ms each), 100 overlap spheres; and one physics step of a scene with falling
// bodies and triggers. Allocations are counted: steady queries and steps should make none.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/runtime/Engine.h"

using namespace platform;

namespace {

// A small fixed generator, so every run measures the same world.
struct Lcg {
    uint32_t state = 12345;
    float Unit() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
};

struct QueryWorld {
    std::unique_ptr<Engine> engine;
    std::vector<Vector3> origins, directions, ends;

    explicit QueryWorld(int colliders) {
        engine = std::make_unique<Engine>();
        engine->CreateScene("BENCH");
        Lcg rng;
        for (int i = 0; i < colliders; ++i) {
            GameObject* go = GameObject::Create("C" + std::to_string(i));
            go->layer = i % 4;
            go->transform()->SetPosition(
                {rng.Range(-50, 50), rng.Range(0, 20), rng.Range(-50, 50)});
            go->transform()->SetEulerAngles({0, rng.Range(0, 360), rng.Range(0, 30)});
            switch (i % 3) {
                case 0:
                    go->AddComponent<BoxCollider>()->SetSize(
                        {rng.Range(0.5f, 4), rng.Range(0.5f, 4), rng.Range(0.5f, 4)});
                    break;
                case 1:
                    go->AddComponent<SphereCollider>()->SetRadius(rng.Range(0.3f, 2));
                    break;
                default:
                    go->AddComponent<CapsuleCollider>()->SetHeight(rng.Range(1, 4));
                    break;
            }
            if (i % 10 == 0) go->GetComponent<Collider>()->SetIsTrigger(true);
        }
        for (int i = 0; i < 1000; ++i) {
            const Vector3 o{rng.Range(-60, 60), rng.Range(0, 20), rng.Range(-60, 60)};
            const Vector3 d =
                glm::normalize(Vector3{rng.Range(-1, 1), rng.Range(-0.3f, 0.3f), rng.Range(-1, 1)});
            origins.push_back(o);
            directions.push_back(d);
            ends.push_back(o + d * rng.Range(2, 30));  // projectile-sized steps and longer
        }
        for (int i = 0; i < 3; ++i)
            engine->Frame();
    }
};

template <class Batch>
void RunBatches(benchmark::State& state, Batch&& batch) {
    batch();  // scratch space grows once
    const uint64_t allocBefore = gatehold::bench::AllocationCount();
    int64_t batches = 0, hits = 0;
    for (auto _ : state) {
        hits += batch();
        ++batches;
    }
    state.counters["hits/batch"] = static_cast<double>(hits) / static_cast<double>(batches);
    state.counters["allocs/batch"] = gatehold::bench::AllocationsPer(allocBefore, batches);
}

void BM_PhysicsRaycast1000(benchmark::State& state) {
    QueryWorld w(static_cast<int>(state.range(0)));
    RunBatches(state, [&] {
        int hits = 0;
        RaycastHit hit;
        for (size_t i = 0; i < w.origins.size(); ++i)
            hits += Physics::Raycast(w.origins[i], w.directions[i], hit, 200) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
        return hits;
    });
}
BENCHMARK(BM_PhysicsRaycast1000)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_PhysicsLinecast1000(benchmark::State& state) {
    QueryWorld w(static_cast<int>(state.range(0)));
    RunBatches(state, [&] {
        int hits = 0;
        RaycastHit hit;
        for (size_t i = 0; i < w.origins.size(); ++i)
            hits += Physics::Linecast(w.origins[i], w.ends[i], hit, 0b0111) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
        return hits;
    });
}
BENCHMARK(BM_PhysicsLinecast1000)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_PhysicsSphereCast1000(benchmark::State& state) {
    QueryWorld w(static_cast<int>(state.range(0)));
    RunBatches(state, [&] {
        int hits = 0;
        RaycastHit hit;
        for (size_t i = 0; i < w.origins.size(); ++i)
            hits += Physics::SphereCast(w.origins[i], 0.3f, w.directions[i], hit, 200) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
        return hits;
    });
}
BENCHMARK(BM_PhysicsSphereCast1000)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_PhysicsOverlapSphere100(benchmark::State& state) {
    QueryWorld w(static_cast<int>(state.range(0)));
    Collider* found[64];
    RunBatches(state, [&] {
        int hits = 0;
        for (size_t i = 0; i < 100; ++i)
            hits += Physics::OverlapSphereNonAlloc(w.origins[i], 5, found);
        benchmark::DoNotOptimize(found);
        return hits;
    });
}
BENCHMARK(BM_PhysicsOverlapSphere100)->Arg(500)->Unit(benchmark::kMicrosecond);

// One fixed step: the 500-collider world plus falling balls, a moving kinematic trigger each and
// a ground, with trigger events delivered.
class Counter : public Component {
  public:
    int events = 0;
    void OnTriggerStay(Collider&) override { ++events; }
};

void BM_PhysicsStep(benchmark::State& state) {
    QueryWorld w(500);
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition({0, -1, 0});
    ground->AddComponent<BoxCollider>()->SetSize({200, 2, 200});
    const int bodies = static_cast<int>(state.range(0));
    Lcg rng;
    for (int i = 0; i < bodies; ++i) {
        GameObject* ball = GameObject::Create("Ball");
        ball->transform()->SetPosition({rng.Range(-40, 40), rng.Range(25, 40), rng.Range(-40, 40)});
        ball->AddComponent<SphereCollider>()->SetRadius(0.3f);
        ball->AddComponent<Rigidbody>();
        GameObject* sensor = GameObject::Create("Sensor", ball->transform());
        auto* zone = sensor->AddComponent<SphereCollider>();
        zone->SetRadius(2);
        zone->SetIsTrigger(true);
        sensor->AddComponent<Counter>();
    }
    PhysicsWorld& physics = PhysicsWorld::Get();
    for (int i = 0; i < 50; ++i)
        physics.Run();  // bodies settle into steady contact
    const uint64_t allocBefore = gatehold::bench::AllocationCount();
    int64_t steps = 0;
    for (auto _ : state) {
        physics.Run();
        ++steps;
    }
    state.counters["trigger pairs"] = physics.TriggerPairCount();
    state.counters["allocs/step"] = gatehold::bench::AllocationsPer(allocBefore, steps);
}
BENCHMARK(BM_PhysicsStep)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

// One fixed step of a walking crowd: N kinematic bodies, each with only a trigger capsule on a
// layer that ignores itself (as enemies ignore each other), standing on a ground in 0.8 m
// lanes; moving (1) or standing (0). When moving, every body walks 6 cm a step, as a crowd
// moves them between steps, so the step also brings the query tree up to date.
void BM_PhysicsCrowdStep(benchmark::State& state) {
    Engine engine;
    engine.CreateScene("BENCH");
    PhysicsWorld& physics = PhysicsWorld::Get();
    constexpr int kCrowd = 9, kGround = 8;
    physics.IgnoreLayerCollision(kCrowd, kCrowd, true);
    GameObject* ground = GameObject::Create("Ground");
    ground->layer = kGround;
    ground->transform()->SetPosition({0, -1, 0});
    ground->AddComponent<BoxCollider>()->SetSize({200, 2, 200});
    const int n = static_cast<int>(state.range(0));
    const bool moving = state.range(1) != 0;
    std::vector<Transform*> walkers;
    for (int i = 0; i < n; ++i) {
        GameObject* go = GameObject::Create("Walker");
        go->layer = kCrowd;
        go->transform()->SetPosition(
            {static_cast<float>(i % 50) * 0.8f - 20, 0, static_cast<float>(i / 50) * 0.8f});
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.4f);
        capsule->SetHeight(1.8f);
        capsule->SetCenter({0, 0.9f, 0});
        capsule->SetIsTrigger(true);
        go->AddComponent<Rigidbody>()->SetIsKinematic(true);
        walkers.push_back(go->transform());
    }
    for (int i = 0; i < 3; ++i)
        physics.Run();
    const uint64_t allocBefore = gatehold::bench::AllocationCount();
    int64_t steps = 0;
    for (auto _ : state) {
        if (moving) {
            // Out and back over 3 m, so the crowd stays where it was set up.
            const float dz = (steps / 50) % 2 == 0 ? 0.06f : -0.06f;
            for (Transform* t : walkers)
                t->SetPosition(t->position() + Vector3(0, 0, dz));
        }
        physics.Run();
        ++steps;
    }
    state.counters["trigger pairs"] = physics.TriggerPairCount();
    state.counters["allocs/step"] = gatehold::bench::AllocationsPer(allocBefore, steps);
}
BENCHMARK(BM_PhysicsCrowdStep)->ArgsProduct({{1000}, {0, 1}})->Unit(benchmark::kMicrosecond);
