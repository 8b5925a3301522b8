// A player with a bow: a rig with two tracked hands (grabbers) driven by a script, the bow taken
// in the left hand by a grip on the first frame, an arrow hand (right) that draws by holding its
// index trigger near the nock point, arrow pools, haptics, statistics and an arrow storage with
// a small projectile table (entry 3 the plain arrow, entry 1 the explosive arrow).
//
// The bow's geometry, in the bow's own space: grip at the origin, nock point at rest m_start
// (0, 0, -0.1), full draw m_end (0, 0, -0.7), socket (0, 0, -0.4). The bow starts at kBowAt in
// the rig, facing the rig's forward, so a right hand at BowAt - (0.1 + 0.6 d) z draws d.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Weapons/ArrowStorage.h"
#include "Weapons/ArrowsCooldownConfig.h"
#include "Weapons/Bow.h"
#include "Weapons/KindTable.h"
#include "Weapons/Projectile.h"
#include "Weapons/SpecialWeaponProjectiles.h"
#include "core/GameplayStatistics.h"
#include "core/HapticFeedback.h"
#include "core/IDamageable.h"
#include "core/ObjectPool.h"
#include "core/PoolManager.h"
#include "interaction/ControllerInput.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/data/LoadError.h"
#include "platform/data/Template.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/xr/Grabbable.h"
#include "platform/xr/Grabber.h"
#include "platform/xr/ScriptedInputSource.h"
#include "platform/xr/TrackedPoseDriver.h"
#include "platform/xr/XrInput.h"
#include "support/GameWorld.h"

namespace gatehold::test {

// What ControllerInput does with the arrow hand's trigger: a draw starts above 0.8 (when the bow
// agrees) and is released at 0.8 or below.
class ArrowHandTrigger : public platform::Component {
  public:
    platform::Ref<Weapons::Bow> bow;
    platform::Ref<platform::Transform> hand;
    bool pulling = false;
    void Update() override {
        Weapons::Bow* b = bow.Get();
        if (!b) return;
        const float axis = platform::xr::XrInput::Get().Get(platform::xr::Axis1D::IndexTrigger,
                                                            platform::xr::Controller::Right);
        if (!pulling) {
            if (axis > 0.8f) pulling = b->Pull(hand.Get());
        } else if (axis <= 0.8f) {
            pulling = !b->Release();
        }
    }
};

// A damageable wall that writes down each hit.
class HitWall : public platform::Component, public IDamageable {
  public:
    std::vector<float> damages;
    void OnDamageTaken(float d, platform::Transform*, DamageType,
                       const platform::Vector3&) override {
        damages.push_back(d);
    }
    platform::Transform* GetTransform() override { return transform(); }
};

class BowWorld : public GameWorldTest {
  protected:
    using When = platform::xr::ScriptedInputSource::When;
    using Controller = platform::xr::Controller;
    static constexpr int kExplosive = 1;
    static inline const platform::Vector3 kBowAt{-0.2f, 1.2f, 0.4f};

    BowWorld() {
        platform::xr::XrInput::Get().SetSource(&script);
        // What the controller input sets when the left hand takes the bow.
        ControllerInput::m_ArrowController = Controller::Right;
        platform::LoadErrors errors;
        engine().Service<platform::AudioSystem>().LoadRegistryFromText(
            R"({"Load": {"length": 0.3}, "Shot": {"length": 0.5}, "Charging": {"length": 1},
                "Charged": {"length": 0.5}, "ChargedIdle": {"length": 2, "loop": true},
                "ShotCharged": {"length": 0.5}, "Equip": {"length": 0.3},
                "Unlock": {"length": 0.3}})",
            "sounds.json", errors);
        Create("Pools")->AddComponent<PoolManager>();
        haptics = Create("Haptics")->AddComponent<HapticFeedback>();
        Create("Stats")->AddComponent<GameplayStatistics>();
        arrows = MakePool("Arrow", 3);
        explosives = MakePool("Arrow_Explosive", 2);

        table = KindTable("Arrow_Sniper", "Arrow_Explosive", "Arrow_Multi", "Arrow");
        cooldowns = std::make_shared<Weapons::ArrowsCooldownConfig>();
        cooldowns->m_CooldownValues = {10, 2, 10, 1};

        auto* store = Create("Storage")->AddComponent<Weapons::ArrowStorage>();
        store->m_WeaponsProjectiles.emplace_back(table, "records/table.json");
        store->m_SoundFeedbacks.Add(BonusType::explosiveArrow, platform::SoundEffect("Unlock"));
        store->Awake();  // sized by the table set after its creation
        storage = store;

        rig = Create("Rig")->transform();
        left = Hand("LeftHand", platform::xr::TrackedNode::LeftHand, Controller::Left);
        right = Hand("RightHand", platform::xr::TrackedNode::RightHand, Controller::Right);
        bow = MakeBow();
        driver = Create("ArrowHand")->AddComponent<ArrowHandTrigger>();
        driver->bow = bow;
        driver->hand = right->transform();

        // Frame 0: the left hand grips the bow; the right hand waits away from the string.
        script.SetPose(When::Frame(0), platform::xr::TrackedNode::LeftHand, {kBowAt, {}});
        script.Press(When::Frame(0), Controller::Left, platform::xr::Button::HandTrigger);
        HandAt(0, {0.4f, 1.0f, 0.2f});
    }

    // The rig point that draws `draw` while the bow faces the rig's forward.
    static platform::Vector3 DrawPoint(float draw) {
        return kBowAt + platform::Vector3(0, 0, -0.1f - 0.6f * draw);
    }
    void HandAt(int64_t frame, const platform::Vector3& p) {
        script.SetPose(When::Frame(frame), platform::xr::TrackedNode::RightHand, {p, {}});
    }
    void DrawTo(int64_t frame, float draw) { HandAt(frame, DrawPoint(draw)); }
    void Trigger(int64_t frame, float value) {
        script.SetAxis(When::Frame(frame), Controller::Right, platform::xr::Axis1D::IndexTrigger,
                       value);
    }
    // The hand on the nock point with the trigger held at `frame`, a nocked arrow a frame later.
    void Nock(int64_t frame) {
        DrawTo(frame, 0);
        Trigger(frame, 1);
    }
    int64_t frame() const { return Time::frameCount(); }

    platform::xr::Grabber* Hand(const std::string& name, platform::xr::TrackedNode node,
                                Controller c) {
        platform::GameObject* go = Create(name, rig);
        go->AddComponent<platform::xr::TrackedPoseDriver>()->node = node;
        auto* g = go->AddComponent<platform::xr::Grabber>();
        g->controller = c;
        return g;
    }

    Weapons::Bow* MakeBow() {
        platform::GameObject* go = Create("Bow");
        go->transform()->SetPosition(kBowAt);
        go->AddComponent<platform::BoxCollider>();
        auto* body = go->AddComponent<platform::Rigidbody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        go->AddComponent<platform::xr::Grabbable>();
        auto* animator = go->AddComponent<platform::Animator>();
        platform::AnimatorControllerParameter blend;
        blend.name = "Blend";
        blend.type = platform::AnimatorControllerParameterType::Float;
        animator->SetParameters({blend});
        auto node = [&](const char* name, platform::Vector3 local) {
            platform::GameObject* n = Create(name, go->transform());
            n->transform()->SetLocalPosition(local);
            return n;
        };
        auto* b = go->AddComponent<Weapons::Bow>();
        b->m_start = node("Start", {0, 0, -0.1f})->transform();
        b->m_end = node("End", {0, 0, -0.7f})->transform();
        b->m_socket = node("Socket", {0, 0, -0.4f})->transform();
        auto* fx = node("PullingFX", {0, 0, 0})->AddComponent<platform::ParticleSystem>();
        fx->Stop(true, platform::ParticleSystemStopBehavior::StopEmittingAndClear);
        b->m_PullingFX = fx;
        b->m_Laser = node("Laser", {0, 0, 0})->AddComponent<platform::LineRenderer>();
        b->m_arrowPool = PooledObject("Arrow");
        b->m_LoadSound = platform::SoundEffect("Load");
        b->m_ReleaseSound = platform::SoundEffect("Shot");
        b->m_ChargingSound = platform::SoundEffect("Charging");
        b->m_ChargedSound = platform::SoundEffect("Charged");
        b->m_ChargedIdleSound = platform::SoundEffect("ChargedIdle");
        b->m_RealeaseChargedSound = platform::SoundEffect("ShotCharged");
        b->m_Projectiles =
            platform::RecordRef<Weapons::SpecialWeaponProjectiles>(table, "records/table.json");
        b->m_ProjectilesCooldowns =
            platform::RecordRef<Weapons::ArrowsCooldownConfig>(cooldowns, "records/cd.json");
        b->m_RealeaseVibration = platform::Curve::Constant(1);
        b->m_RealeaseChargedVibration = platform::Curve::Constant(1);
        b->Awake();  // the configuration above is set after creation, as a loader would before
        return b;
    }

    ObjectPool* MakePool(const std::string& id, int size) {
        platform::GameObject* t = Create(id + "Tpl");
        t->AddComponent<platform::BoxCollider>()->SetSize({0.02f, 0.02f, 0.8f});
        auto* body = t->AddComponent<platform::Rigidbody>();
        body->SetIsKinematic(true);
        t->AddComponent<platform::TrailRenderer>();
        auto* p = t->AddComponent<Weapons::Projectile>();
        p->m_speed = 100;
        p->m_damage = 10;
        p->useGravity = false;
        p->m_LayerMask = platform::LayerMask(~0);
        platform::GameObject* tip = Create("Tip", t->transform());
        tip->transform()->SetLocalPosition({0, 0, 0.4f});
        p->m_tip = tip->transform();
        return AddPool(id, t, size);
    }
    // Copies of a pool that are out (active).
    static int Out(ObjectPool* pool) {
        int n = 0;
        for (auto& c : pool->pool)
            if (c && c->activeSelf()) ++n;
        return n;
    }

    platform::xr::ScriptedInputSource script;
    HapticFeedback* haptics = nullptr;
    ObjectPool* arrows = nullptr;
    ObjectPool* explosives = nullptr;
    std::shared_ptr<Weapons::SpecialWeaponProjectiles> table;
    std::shared_ptr<Weapons::ArrowsCooldownConfig> cooldowns;
    Weapons::ArrowStorage* storage = nullptr;
    platform::Transform* rig = nullptr;
    platform::xr::Grabber* left = nullptr;
    platform::xr::Grabber* right = nullptr;
    Weapons::Bow* bow = nullptr;
    ArrowHandTrigger* driver = nullptr;
};

}  // namespace gatehold::test
