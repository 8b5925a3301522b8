// A tiny shooting range for projectiles: a sticky manager, statistics, a pool manager, targets
// that record what they take (plain damageables, slowables, enemies, pass-through souls), a
// static ground, and arrows built in code (straight flight, no gravity unless asked) or pooled.
//
// An arrow at the origin looking along +z with its tip 0.4 ahead: with m_speed 100 and mass 1 a
// draw of d flies 100 d m/s, 2 d m per physics step.
#pragma once

#include <string>
#include <vector>

#include "Enemies/Base_Enemy.h"
#include "Weapons/IPassTrough.h"
#include "Weapons/Projectile.h"
#include "Weapons/StickyManager.h"
#include "Weapons/StickyObject.h"
#include "core/DynamicPooledObject.h"
#include "core/GameplayStatistics.h"
#include "core/IDamageable.h"
#include "core/ISlowable.h"
#include "core/ObjectPool.h"
#include "core/PoolManager.h"
#include "platform/data/Template.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/TrailRenderer.h"
#include "platform/runtime/Engine.h"
#include "support/GameWorld.h"

namespace gatehold::test {

struct TakenDamage {
    float amount;
    DamageType type;
    platform::Vector3 point;
};

class DummyTarget : public platform::Component, public IDamageable {
  public:
    std::vector<TakenDamage> taken;
    void OnDamageTaken(float d, platform::Transform*, DamageType t,
                       const platform::Vector3& p) override {
        taken.push_back({d, t, p});
    }
    platform::Transform* GetTransform() override { return transform(); }
    float Total() const {
        float s = 0;
        for (const auto& t : taken)
            s += t.amount;
        return s;
    }
};

class DummySlowable : public platform::Component, public ISlowable {
  public:
    std::vector<std::pair<float, float>> slows;
    void OnSlowEffect(float d, float l) override { slows.push_back({d, l}); }
    platform::Transform* GetTransform() override { return transform(); }
};

class DummyEnemy : public Enemies::Base_Enemy {
  public:
    std::vector<TakenDamage> taken;
    void OnDamageTaken(float d, platform::Transform*, DamageType t,
                       const platform::Vector3& p) override {
        taken.push_back({d, t, p});
    }
    float Total() const {
        float s = 0;
        for (const auto& t : taken)
            s += t.amount;
        return s;
    }
};

class DummySoul : public platform::Component, public Weapons::IPassTrough {
  public:
    int passes = 0;
    platform::GameObject* launcher = nullptr;
    Weapons::Projectile* projectile = nullptr;
    void OnPassTrough(platform::GameObject* l, const platform::RaycastHit&,
                      Weapons::Projectile* p) override {
        ++passes;
        launcher = l;
        projectile = p;
    }
};

class ProjectileWorld : public GameWorldTest {
  protected:
    ProjectileWorld() {
        Create("Pools")->AddComponent<PoolManager>();
        sticky = Create("Sticky")->AddComponent<Weapons::StickyManager>();
        Create("Stats")->AddComponent<GameplayStatistics>();
    }

    // A box collider of `size` at `pos` carrying T (with a kinematic body when `body`).
    template <class T>
    T* Target(const std::string& name, const platform::Vector3& pos,
              const platform::Vector3& size = {2, 2, 0.2f}, bool body = false) {
        platform::GameObject* go = Create(name);
        go->layer = 9;
        go->transform()->SetPosition(pos);
        go->AddComponent<platform::BoxCollider>()->SetSize(size);
        if (body) go->AddComponent<platform::Rigidbody>()->SetIsKinematic(true);
        return go->AddComponent<T>();
    }

    platform::GameObject* Ground(float y = 0) {
        platform::GameObject* go = Create("Ground");
        go->layer = 8;
        go->isStatic = true;
        go->transform()->SetPosition({0, y - 0.5f, 0});
        go->AddComponent<platform::BoxCollider>()->SetSize({200, 1, 200});
        return go;
    }

    // An arrow of kind T at `pos` looking along `forward`, configured by `setup` before it wakes.
    template <class T = Weapons::Projectile, class F>
    T* Arrow(const platform::Vector3& pos, const platform::Vector3& forward, F&& setup,
             bool pooled = true, bool withTip = true) {
        platform::GameObject* go = Create("Arrow");
        go->SetActive(false);
        Build<T>(go, withTip);
        if (pooled) go->AddComponent<DynamicPooledObject>();
        T* p = go->GetComponent<T>();
        setup(*p);
        go->transform()->SetPosition(pos);
        go->transform()->SetRotation(platform::math::LookRotation(forward));
        go->SetActive(true);
        return p;
    }
    template <class T = Weapons::Projectile>
    T* Arrow(const platform::Vector3& pos = {0, 1, 0},
             const platform::Vector3& forward = {0, 0, 1}) {
        return Arrow<T>(pos, forward, [](T&) {});
    }

    template <class T>
    static void Build(platform::GameObject* go, bool withTip) {
        go->layer = 10;
        go->AddComponent<platform::BoxCollider>()->SetSize({0.02f, 0.02f, 0.8f});
        go->AddComponent<platform::Rigidbody>()->SetIsKinematic(true);
        platform::GameObject* trail = platform::GameObject::Create("Trail", go->transform());
        trail->AddComponent<platform::TrailRenderer>();
        T* p = go->AddComponent<T>();
        p->m_speed = 100;
        p->m_damage = 10;
        p->useGravity = false;
        p->m_LayerMask = platform::LayerMask(~(1 << 10));
        if (withTip) {
            platform::GameObject* tip = platform::GameObject::Create("Tip", go->transform());
            tip->transform()->SetLocalPosition({0, 0, 0.4f});
            p->m_tip = tip->transform();
        }
    }

    // A pool `id` of arrows of kind T, filled at once.
    template <class T = Weapons::Projectile>
    ObjectPool* Pool(const std::string& id, int size) {
        platform::GameObject* t = Create(id + "Tpl");
        t->SetActive(false);
        Build<T>(t, true);
        ObjectPool* pool = AddPool(id, t, size);
        Frames(size + 2);
        return pool;
    }
    static std::vector<Weapons::Projectile*> Out(ObjectPool* pool) {
        std::vector<Weapons::Projectile*> out;
        for (auto& c : pool->pool)
            if (c && c->activeSelf()) out.push_back(c->GetComponent<Weapons::Projectile>());
        return out;
    }

    bool Flying(const Weapons::Projectile* p) const { return !p->m_isStopped; }
    // Runs until the projectile stops (a hit) or `timeout` passes.
    bool RunUntilStopped(Weapons::Projectile* p, float timeout = 2) {
        return RunUntil([p] { return p->m_isStopped; }, timeout);
    }

    Weapons::StickyManager* sticky = nullptr;
};

}  // namespace gatehold::test
