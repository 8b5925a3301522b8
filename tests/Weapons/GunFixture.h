// A gun range: a right hand (grabber) whose index trigger and thumbstick a test sets frame by
// frame, a gun built in code (BaseWeapon, a shooter of kind S, a reloader, a grabbable, a
// kinematic body and a trigger collider) held in that hand, pools of plain and explosive rounds,
// an arrow storage with the bow's small projectile table (entry 3 the plain round, entry 1 the
// explosive one), haptics, statistics and a pool manager.
//
// The hand and the gun stand at kGunAt looking along +z; the muzzle is 0.3 ahead.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Weapons/ArrowStorage.h"
#include "Weapons/BaseWeapon.h"
#include "Weapons/BulletShooter.h"
#include "Weapons/BulletShooterRaycast.h"
#include "Weapons/KindTable.h"
#include "Weapons/Projectile.h"
#include "Weapons/SpecialWeaponProjectiles.h"
#include "Weapons/WeaponReloader.h"
#include "core/GameplayStatistics.h"
#include "core/HapticFeedback.h"
#include "core/ObjectPool.h"
#include "core/PoolManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/data/LoadError.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/TrailRenderer.h"
#include "platform/xr/Grabbable.h"
#include "platform/xr/Grabber.h"
#include "platform/xr/InputSource.h"
#include "platform/xr/XrInput.h"
#include "support/GameWorld.h"

namespace gatehold::test {

// The right hand's trigger and stick, as the test sets them.
class TestHand final : public platform::xr::InputSource {
  public:
    float trigger = 0;
    platform::Vector2 stick{0, 0};
    void Write(platform::xr::HeadsetState& state, const platform::xr::InputFrame&) override {
        state.right().indexTrigger = trigger;
        state.right().thumbstick = stick;
    }
};

inline int Plays(const std::string& name) {
    int n = 0;
    for (const auto& e :
         platform::AudioSystem::Get().Log().Events(platform::AudioLogEntry::Event::Play))
        if (e.name == name) ++n;
    return n;
}

// Game time of the last play of `name` (-1 when it never played).
inline float LastPlay(const std::string& name) {
    float t = -1;
    for (const auto& e :
         platform::AudioSystem::Get().Log().Events(platform::AudioLogEntry::Event::Play))
        if (e.name == name) t = e.time;
    return t;
}

class GunWorld : public GameWorldTest {
  protected:
    static constexpr int kExplosive = 1;
    static constexpr int kPlain = 3;
    static inline const platform::Vector3 kGunAt{0, 1, 0};

    GunWorld() {
        platform::xr::XrInput::Get().SetSource(&input);
        platform::LoadErrors errors;
        engine().Service<platform::AudioSystem>().LoadRegistryFromText(
            R"({"Shoot": {"length": 0.2}, "Reload": {"length": 0.3}, "Empty": {"length": 0.1},
                "Equip": {"length": 0.3}})",
            "sounds.json", errors);
        Create("Pools")->AddComponent<PoolManager>();
        Create("Haptics")->AddComponent<HapticFeedback>();
        Create("Stats")->AddComponent<GameplayStatistics>();
        rounds = RoundPool("Bullet", 8);
        explosives = RoundPool("Bullet_Explosive", 4);

        table = KindTable("Bullet_Sniper", "Bullet_Explosive", "Bullet_Multi", "Bullet");
        auto* store = Create("Storage")->AddComponent<Weapons::ArrowStorage>();
        store->m_WeaponsProjectiles.emplace_back(table, "records/table.json");
        store->Awake();  // sized by the table set after its creation

        platform::GameObject* h = Create("RightHand");
        h->transform()->SetPosition(kGunAt);
        hand = h->AddComponent<platform::xr::Grabber>();
        hand->controller = platform::xr::Controller::Right;
        Frames(10);  // the pools fill
    }

    // A gun of shooter kind S configured by `setup` before it wakes, taken by the right hand.
    // `muzzles`: how many muzzles it has (0 for a faulty gun).
    template <class S, class R = Weapons::WeaponReloader, class F>
    S* Gun(F&& setup, int muzzles = 1) {
        platform::GameObject* go = Create("Gun");
        go->SetActive(false);
        go->transform()->SetPosition(kGunAt);
        auto* box = go->AddComponent<platform::BoxCollider>();
        box->SetSize({0.1f, 0.1f, 0.3f});
        box->SetIsTrigger(true);
        go->AddComponent<platform::Rigidbody>()->SetIsKinematic(true);
        grab = go->AddComponent<platform::xr::Grabbable>();
        reloader = go->AddComponent<R>();
        S* shooter = go->AddComponent<S>();
        go->AddComponent<Weapons::BaseWeapon>();
        for (int i = 0; i < muzzles; ++i) {
            platform::GameObject* m = Create("Muzzle" + std::to_string(i), go->transform());
            m->transform()->SetLocalPosition({0.05f * static_cast<float>(i), 0, 0.3f});
            shooter->m_ShootPointAndDirection.emplace_back(m->transform());
        }
        shooter->m_Reloader = reloader;
        shooter->m_Projectile = PooledObject("Bullet");
        shooter->m_Projectiles =
            platform::RecordRef<Weapons::SpecialWeaponProjectiles>(table, "records/table.json");
        shooter->m_ShootSound = platform::SoundEffect("Shoot");
        shooter->m_ReloadSound = platform::SoundEffect("Reload");
        shooter->m_EmptySound = platform::SoundEffect("Empty");
        setup(*shooter);
        go->SetActive(true);
        hand->GrabInternal(*grab);
        Frame();  // it starts: a full magazine
        return shooter;
    }
    template <class S>
    S* Gun() {
        return Gun<S>([](S&) {});
    }

    // Log lines with exactly this text.
    int Logged(const std::string& text) {
        int n = 0;
        for (const auto& e : log().entries)
            if (e.text == text) ++n;
        return n;
    }

    // Holds the trigger for `frames` frames, then lets go for one.
    void Pull(int frames) {
        input.trigger = 1;
        Frames(frames);
        input.trigger = 0;
        Frame();
    }

    ObjectPool* RoundPool(const std::string& id, int size) {
        platform::GameObject* t = Create(id + "Tpl");
        t->SetActive(false);
        t->AddComponent<platform::BoxCollider>()->SetSize({0.02f, 0.02f, 0.1f});
        t->AddComponent<platform::Rigidbody>()->SetIsKinematic(true);
        platform::GameObject* trail = Create("Trail", t->transform());
        trail->AddComponent<platform::TrailRenderer>();
        auto* p = t->AddComponent<Weapons::Projectile>();
        p->m_speed = 50;
        p->m_damage = 2;
        p->useGravity = false;
        p->m_LayerMask = platform::LayerMask(1 << 9);
        platform::GameObject* tip = Create("Tip", t->transform());
        tip->transform()->SetLocalPosition({0, 0, 0.05f});
        p->m_tip = tip->transform();
        return AddPool(id, t, size);
    }
    // Copies of a pool that are out (active).
    static std::vector<Weapons::Projectile*> Out(ObjectPool* pool) {
        std::vector<Weapons::Projectile*> out;
        for (auto& c : pool->pool)
            if (c && c->activeSelf()) out.push_back(c->GetComponent<Weapons::Projectile>());
        return out;
    }

    TestHand input;
    ObjectPool* rounds = nullptr;
    ObjectPool* explosives = nullptr;
    std::shared_ptr<Weapons::SpecialWeaponProjectiles> table;
    platform::xr::Grabber* hand = nullptr;
    platform::xr::Grabbable* grab = nullptr;
    Weapons::WeaponReloader* reloader = nullptr;
};

}  // namespace gatehold::test
