// The armoury's heavy frames: 200 explosive boxes and grenades going off in one chain within one
// frame next to 500 enemies (goal: under 3 ms, no allocation once warmed up), and a ray
// gun firing at its fastest into 500 walking enemies (goal: under 1.5 ms a frame).
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocCounter.h"
#include "WalkingLevel.h"
#include "Weapons/BaseWeapon.h"
#include "Weapons/BulletShooterRaycast.h"
#include "Weapons/ExplosiveBox.h"
#include "Weapons/Grenade.h"
#include "Weapons/WeaponReloader.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/xr/Grabbable.h"
#include "platform/xr/Grabber.h"
#include "platform/xr/InputSource.h"
#include "platform/xr/XrInput.h"

using namespace platform;

namespace {

// 150 boxes and 50 grenades on a grid 3 m apart (rows of 20), among the enemies: setting off the
// first sets off every other box in the same frame. Grenades go off only by their fuse or a
// projectile, so the boxes carry the chain and the grenades take the blasts as the targets they
// are; every fourth column is grenades, so a blast reaches 7 m to carry the chain across them.
struct Chain {
    std::vector<Weapons::ExplosiveBox*> boxes;
    std::vector<GameObject*> all;

    explicit Chain(int count) {
        for (int i = 0; i < count; ++i) {
            GameObject* go = GameObject::Create("Charge");
            go->SetActive(false);
            go->transform()->SetPosition(
                {static_cast<float>(i % 20) * 3.0f - 30, 0.5f, static_cast<float>(i / 20) * 3.0f});
            if (i % 4 == 3) {
                go->AddComponent<SphereCollider>()->SetRadius(0.1f);
                go->AddComponent<Rigidbody>()->SetIsKinematic(true);
                go->AddComponent<xr::Grabbable>();
                go->AddComponent<Weapons::Grenade>();
            } else {
                go->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
                auto* box = go->AddComponent<Weapons::ExplosiveBox>();
                box->m_radius = 7;
                box->m_damage = 10;
                box->m_health = 1;
                boxes.push_back(box);
            }
            all.push_back(go);
        }
    }
    void Arm() {
        for (GameObject* go : all)
            go->SetActive(true);
    }
};

// Frames for half a second: what a chain started (hit sounds, life-bar tweens) runs out, as it
// does in a level before the next chain; chains every other frame would pile them up without end.
void Settle(gatehold::bench::WalkingLevel& level) {
    for (int f = 0; f < 36; ++f)
        level.engine().Frame();
}

void BM_ExplosiveChain(benchmark::State& state) {
    gatehold::bench::WalkingLevel level(500, gatehold::bench::Layout::Spaced, 1e9f);
    Chain chain(200);
    // A first chain warms the blast buffers, the physics scratch and the enemies' hit paths.
    chain.Arm();
    level.engine().Frame();
    chain.boxes.front()->Detonate();
    level.engine().Frame();
    uint64_t allocs = 0;
    int64_t chains = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Settle(level);
        chain.Arm();
        level.engine().Frame();
        const uint64_t before = gatehold::bench::AllocationCount();
        state.ResumeTiming();
        chain.boxes.front()->Detonate();
        level.engine().Frame();
        state.PauseTiming();
        allocs += gatehold::bench::AllocationCount() - before;
        ++chains;
        state.ResumeTiming();
    }
    int spent = 0;
    for (const Weapons::ExplosiveBox* b : chain.boxes)
        spent += b->m_Detonated ? 1 : 0;
    state.counters["boxes gone off"] = spent;
    state.counters["live"] = static_cast<double>(level.live());
    state.counters["allocs/chain"] = static_cast<double>(allocs) / static_cast<double>(chains);
}
BENCHMARK(BM_ExplosiveChain)->Iterations(30)->Unit(benchmark::kMillisecond);

class HeldTrigger final : public xr::InputSource {
  public:
    void Write(xr::HeadsetState& state, const xr::InputFrame&) override {
        state.right().indexTrigger = 1;
    }
};

void BM_RayGunFrame(benchmark::State& state) {
    gatehold::bench::WalkingLevel level(500, gatehold::bench::Layout::Spaced, 1e9f);
    HeldTrigger input;
    xr::XrInput::Get().SetSource(&input);
    GameObject* hand = GameObject::Create("Hand");
    hand->transform()->SetPosition({0, 1.2f, -10});
    auto* grabber = hand->AddComponent<xr::Grabber>();
    grabber->controller = xr::Controller::Right;
    GameObject* gun = GameObject::Create("MachineGun");
    gun->SetActive(false);
    gun->transform()->SetPosition({0, 1.2f, -10});
    gun->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* grab = gun->AddComponent<xr::Grabbable>();
    auto* reloader = gun->AddComponent<Weapons::WeaponReloader>();
    auto* shooter = gun->AddComponent<Weapons::BulletShooterRaycast>();
    gun->AddComponent<Weapons::BaseWeapon>();
    for (int i = 0; i < 2; ++i) {
        GameObject* m = GameObject::Create("Muzzle", gun->transform());
        m->transform()->SetLocalPosition({0.05f * static_cast<float>(i), 0, 0.3f});
        shooter->m_ShootPointAndDirection.emplace_back(m->transform());
    }
    shooter->m_Reloader = reloader;
    // At its top rate from the first shot (a spin-up would take a quarter of this magazine).
    shooter->m_MaxAmmo = 1000000;
    shooter->m_FiringRate = 0.07f;
    shooter->m_MaxFiringRate = 0.07f;
    shooter->m_InertiaWeapon = false;
    shooter->isAuto = true;
    shooter->m_NormalDamage = 1;
    shooter->m_RayMask = LayerMask(~0);
    shooter->m_UseAimAssist = true;
    shooter->m_AimAssistWidth = 0.5f;
    shooter->_EnemyMask = LayerMask(~0);
    gun->SetActive(true);
    grabber->GrabInternal(*grab);
    // A few seconds of fire before timing.
    for (int f = 0; f < 360; ++f)
        level.engine().Frame();
    const uint64_t before = gatehold::bench::AllocationCount();
    const int64_t shotsBefore = 1000000 - shooter->_CurrentAmmo;
    int64_t frames = 0;
    for (auto _ : state) {
        level.engine().Frame();
        ++frames;
    }
    state.counters["interval"] = shooter->fireInterval();
    state.counters["shots/frame"] =
        static_cast<double>(1000000 - shooter->_CurrentAmmo - shotsBefore) /
        static_cast<double>(frames);
    state.counters["live"] = static_cast<double>(level.live());
    state.counters["allocs/frame"] = gatehold::bench::AllocationsPer(before, frames);
    xr::XrInput::Get().SetSource(nullptr);
}
BENCHMARK(BM_RayGunFrame)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
