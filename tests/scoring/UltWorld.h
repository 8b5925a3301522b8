// A level with an ultimate: the score keeper and the HUD, a rig with two tracked hands (grabbers)
// and a socket on each, driven by a script, and in a scene of its own (LEVEL) the ultimate
// manager with a crossbow whose bolts (pool "UltBolt") fly straight and deal Ulti damage. The
// crossbow is authored inactive and dissolved ("_Amount" 1), with a "Fire" trigger and a muzzle
// effect; its grip is at its origin, so a hand at its socket takes it.
#pragma once

#include <memory>

#include "Weapons/Projectile.h"
#include "core/GameplayStatistics.h"
#include "core/HapticFeedback.h"
#include "core/PoolManager.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/xr/Grabbable.h"
#include "platform/xr/Grabber.h"
#include "platform/xr/ScriptedInputSource.h"
#include "platform/xr/TrackedPoseDriver.h"
#include "platform/xr/XrInput.h"
#include "scoring/ScoringWorld.h"
#include "scoring/UltManager.h"
#include "scoring/Ultimate.h"

namespace gatehold::test {

// The constructor builds all that outlives a level: pools, statistics, score keeper, HUD, rig and
// weapon template. Each test makes its own manager, so it can choose the type, duration and step,
// and change the data before the first frame.
class UltWorld : public ScoringWorld {
  protected:
    using When = platform::xr::ScriptedInputSource::When;
    using Controller = platform::xr::Controller;
    using Button = platform::xr::Button;
    // Where the script holds the hands from frame 0. Tests put objects here to bring them within a
    // hand's reach.
    static inline const platform::Vector3 kRightHand{0.3f, 1.2f, 0.3f};
    static inline const platform::Vector3 kLeftHand{-0.3f, 1.2f, 0.3f};

    UltWorld() {
        // XrInput gets the address of the script, so the script is a member and lives as long as
        // the fixture.
        platform::xr::XrInput::Get().SetSource(&script);
        platform::LoadErrors errors;
        platform::AudioSystem::Get().LoadRegistryFromText(
            R"({ "UltReady": { "length": 1.0 }, "UltFire": { "length": 0.3 } })", "ult.json",
            errors);
        Create("Pools")->AddComponent<PoolManager>();
        haptics = Create("Haptics")->AddComponent<HapticFeedback>();
        Create("Stats")->AddComponent<GameplayStatistics>();
        scoring = MakeScoring();
        MakeHud();
        bolts = AddPool("UltBolt", MakeBolt(), 4);

        platform::Transform* rig = Create("Rig")->transform();
        // The tracked node moves the hand and the controller supplies its buttons, so both must
        // name the same side.
        right = Hand("RightHand", rig, platform::xr::TrackedNode::RightHand, Controller::Right);
        left = Hand("LeftHand", rig, platform::xr::TrackedNode::LeftHand, Controller::Left);
        // Sockets are children of the hands, so a weapon placed on one follows the tracked pose.
        rightSocket = Create("UltSocket", right->transform())->transform();
        leftSocket = Create("UltSocket", left->transform())->transform();
        script.SetPose(When::Frame(0), platform::xr::TrackedNode::RightHand, {kRightHand, {}});
        script.SetPose(When::Frame(0), platform::xr::TrackedNode::LeftHand, {kLeftHand, {}});

        // A scene apart from the rig and HUD, so a test can unload the level and still inspect the
        // hands.
        level = &engine().CreateScene("LEVEL");
        weapon = MakeCrossbow();
    }

    // The manager, created in LEVEL; not started until the next frame.
    UltManager* MakeManager(UltType type = UltType::Crossbow, float duration = 15,
                            float step = 1000) {
        platform::GameObject* go = Create("UltManager");
        // The object moves before it gets its component, so the manager is in LEVEL from its first
        // moment.
        engine().MoveGameObjectToScene(*go, *level);
        auto* u = go->AddComponent<UltManager>();
        u->m_UltType = type;
        Ult dummy;
        Ult crossbow;
        crossbow.ultTemplate = platform::Template(weapon);
        crossbow.ultDuration = duration;
        crossbow.ultStep = step;
        // The position in the list is the UltType value: the empty entry 0 stands for None, and
        // entries 1 and 2 share the same crossbow. A new type needs its entry at the matching
        // place.
        u->m_Ults = {dummy, crossbow, crossbow};
        u->m_RightSocket = rightSocket;
        u->m_LeftSocket = leftSocket;
        u->m_SoundReady = platform::SoundEffect("UltReady");
        return u;
    }

    // Both thumbsticks pressed at `frame` and released a frame later.
    void BothSticks(int64_t frame) {
        // Press and release fall on different frames so that the press can be seen: with frame 10,
        // the sticks are down at 10 and up at 11.
        script.Press(When::Frame(frame), Controller::Both, Button::Thumbstick);
        script.Release(When::Frame(frame + 1), Controller::Both, Button::Thumbstick);
    }
    // The hand's grip opens at `frame` and closes again a frame later (a fresh grab).
    void Grip(int64_t frame, Controller c) {
        // Release comes first because a grip already held gives no new press.
        script.Release(When::Frame(frame), c, Button::HandTrigger);
        script.Press(When::Frame(frame + 1), c, Button::HandTrigger);
    }
    void IndexTrigger(int64_t frame, Controller c, bool down) {
        if (down)
            script.Press(When::Frame(frame), c, Button::IndexTrigger);
        else
            script.Release(When::Frame(frame), c, Button::IndexTrigger);
    }
    // Scripted input is usually given for this frame, and the test then steps the world to let it
    // act.
    int64_t frame() const { return Time::frameCount(); }
    // Log lines starting with `prefix`.
    int Logged(std::string_view prefix) {
        int n = 0;
        for (const auto& e : log().entries)
            if (e.text.rfind(prefix, 0) == 0) ++n;
        return n;
    }

    // Counts the copies switched on, which are those taken and not yet put back. Empty slots of a
    // pool still filling are skipped.
    static int Out(const ObjectPool* pool) {
        int n = 0;
        for (const auto& c : pool->pool)
            if (c && c->activeSelf()) ++n;
        return n;
    }
    static platform::Material* WeaponMaterial(platform::GameObject* w) {
        // The search includes inactive objects, so it also works on a weapon that is put away.
        return w->GetComponentInChildren<platform::MeshRenderer>(true)->material();
    }

    platform::xr::ScriptedInputSource script;
    HapticFeedback* haptics = nullptr;
    ScoringManager* scoring = nullptr;
    ObjectPool* bolts = nullptr;
    platform::xr::Grabber* right = nullptr;
    platform::xr::Grabber* left = nullptr;
    platform::Transform* rightSocket = nullptr;
    platform::Transform* leftSocket = nullptr;
    platform::Scene* level = nullptr;
    platform::GameObject* weapon = nullptr;  // the template

  private:
    platform::xr::Grabber* Hand(const std::string& name, platform::Transform* rig,
                                platform::xr::TrackedNode node, Controller c) {
        platform::GameObject* go = Create(name, rig);
        go->AddComponent<platform::xr::TrackedPoseDriver>()->node = node;
        auto* g = go->AddComponent<platform::xr::Grabber>();
        g->controller = c;
        return g;
    }

    platform::GameObject* MakeBolt() {
        platform::GameObject* t = Create("BoltTpl");
        t->AddComponent<platform::BoxCollider>()->SetSize({0.02f, 0.02f, 0.4f});
        // A kinematic body is not moved by forces or gravity, so the bolt's flight is left to the
        // projectile.
        t->AddComponent<platform::Rigidbody>()->SetIsKinematic(true);
        t->AddComponent<platform::TrailRenderer>();
        auto* p = t->AddComponent<Weapons::Projectile>();
        p->m_speed = 60;
        p->m_damage = 5;
        p->m_DamageType = DamageType::Ulti;
        p->useGravity = false;
        // All bits set: the bolt can hit every layer.
        p->m_LayerMask = platform::LayerMask(~0);
        platform::GameObject* tip = Create("Tip", t->transform());
        // Half of the collider's length of 0.4, which puts the tip on its front face.
        tip->transform()->SetLocalPosition({0, 0, 0.2f});
        p->m_tip = tip->transform();
        return t;
    }

    platform::GameObject* MakeCrossbow() {
        platform::GameObject* go = Create("Crossbow");
        // Switched off before any component is added, so the template itself does not wake, take
        // part in the level or fire.
        go->SetActive(false);
        go->AddComponent<platform::Rigidbody>()->SetIsKinematic(true);
        go->AddComponent<platform::xr::Grabbable>();
        auto* animator = go->AddComponent<platform::Animator>();
        platform::AnimatorControllerParameter fire;
        fire.name = "Fire";
        fire.type = platform::AnimatorControllerParameterType::Trigger;
        animator->SetParameters({fire});
        platform::GameObject* model = Create("Model", go->transform());
        auto* renderer = model->AddComponent<platform::MeshRenderer>();
        // The renderer is given only a plain pointer, so the fixture owns the material and must
        // keep it for as long as the template is in use.
        material = std::make_unique<platform::Material>();
        // Starts fully at 1, the value from which a weapon's appearing is measured.
        material->SetFloat("_Amount", 1);
        renderer->SetSharedMaterial(material.get());
        platform::GameObject* muzzle = Create("Muzzle", go->transform());
        // Lies 0.3 in front of the grip at the origin. The same node is the place where bolts
        // start and the carrier of the muzzle effect.
        muzzle->transform()->SetLocalPosition({0, 0, 0.3f});
        auto* fx = muzzle->AddComponent<platform::ParticleSystem>();
        auto* u = go->AddComponent<Ultimate>();
        u->m_Munitions = PooledObject("UltBolt");
        u->m_MunitionSocket = muzzle->transform();
        u->m_SoundFire = platform::SoundEffect("UltFire");
        u->ParticleEffect = fx;
        // The template is kept in the library scene, so unloading LEVEL removes the weapons made
        // from it but not the template.
        engine().MoveGameObjectToScene(*go, engine().Library());
        return go;
    }

    std::unique_ptr<platform::Material> material;
};

}  // namespace gatehold::test
