/*
 * Runs a gate that enemies wear down by reaching it. OnTriggerEnter damages whatever arrives and,
 * for a living enemy, takes a tenth of the gate's strength. The arrival that uses up the strength
 * sets off DoorExplosion; the next one calls Defeat, which ends the level if it has not ended
 * already and leaves the scene after a delay. m_FirstDoorBroke and m_EndTriggered keep these
 * stages from repeating. StartAnimations is independent of the damage and moves the gate and the
 * payload.
 */
#include "waves/DoorManager.h"

#include <cmath>

#include "Enemies/Base_Enemy.h"
#include "Enemies/GoryManager.h"
#include "SceneManagement/MainSceneManager.h"
#include "core/Constant.h"
#include "core/GameplayStatistics.h"
#include "core/HapticFeedback.h"
#include "core/SaveSystem.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTweens.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Log.h"
#include "platform/tween/Tweens.h"
#include "scoring/UIPlayers.h"
#include "waves/WavesManagerTwo.h"

using platform::Vector3;

void DoorManager::Reflect(platform::Registrar<DoorManager>& r) {
    r.Field("m_Maxhealth", &DoorManager::m_Maxhealth, {0, 1e6});
    r.Field("m_ExplosionRadius", &DoorManager::m_ExplosionRadius, {0, 100});
    GATEHOLD_FIELDS(r, m_LifeBar, m_ToDesactivate, m_Activate, m_ExplosionTransform, m_LayerMask,
                    m_ExplosionFX, m_ExplosionSFX, m_SphereExplosionSFX, m_GateDropSound,
                    m_ExplosionSphere, m_MissionFailedUIDelay, m_DelayBeforeSceneChange,
                    m_SceneAfterEnd, m_DoorFXRoot, m_GateToLift, m_GateLiftOffset, m_Payload,
                    m_PayloadEnd, m_PayloadTravelTime);
    r.Method("StartAnimations", &DoorManager::StartAnimations);
    r.Validate([](DoorManager& door, const platform::DataNode& node, platform::LoadContext& ctx) {
        const int breaking = DoorManager::ArrivalsToBreak(door.m_Maxhealth);
        // A strength of 25 leaves a remainder of 5 and gets the warning, 30 leaves 0 and does not.
        // If the data omits the field, the warning is attached to the door's own node instead.
        if (std::fmod(door.m_Maxhealth, 10.0f) != 0 && door.m_Maxhealth > 0)
            ctx.Warning(node.Member("m_Maxhealth").IsMissing() ? node : node.Member("m_Maxhealth"),
                        "strength " + platform::format::General(door.m_Maxhealth) +
                            " is not a multiple of 10: each arrival costs a tenth of it, and the "
                            "door breaks at arrival " +
                            std::to_string(breaking) + " (the level is lost at the next)");
    });
}

namespace {
// Shared by arrivals at the gate and by targets of the blast.
constexpr float kArrivalDamage = 10000;
constexpr const char* kHealthLevel = "_HealthLevel";
}  // namespace

void DoorManager::Awake() {
    // The director clears the level's end when it is created; a gate on its own does it here.
    if (!WavesManagerTwo::m_Instance) WavesManagerTwo::ResetLevelEnded();
}

void DoorManager::Start() {
    m_Health = m_Maxhealth;
    // The bar shows the share m_Health / m_Maxhealth, so 1 is full.
    if (platform::Material* bar = BarMaterial()) bar->SetFloat(kHealthLevel, 1);
    Invoke(5.0f, [this] { StartAnimations(); });
}

// Without a life bar the gate loses no strength and cannot break, but arrivals are still damaged.
void DoorManager::OnTriggerEnter(platform::Collider& other) {
    auto* enemy = other.GetComponentInParent<Enemies::Base_Enemy>();
    // Health is read again after this call, so an enemy that ReachedGate leaves without health
    // costs no strength.
    if (enemy && enemy->health > 0) enemy->ReachedGate();
    // An enemy with several colliders costs strength once: its later colliders find it dead.
    if (m_LifeBar && enemy && enemy->health > 0) {
        if (auto* gory = other.GetComponentInParent<Enemies::GoryManager>())
            gory->SetKilledByDoor(true, m_DoorFXRoot.Get());
        TakeDamage(1);
        if (platform::Material* bar = BarMaterial()) {
            // The bar may still be easing from the previous arrival; two tweens would write the
            // same property.
            if (t.IsActive()) t.Kill();
            t = platform::tween::MaterialFloat(*bar, kHealthLevel, m_Health / m_Maxhealth, 0.75f)
                    .SetEase(platform::Ease::OutQuart);
        }
    }
    // Has to come before the damage below, which may kill the enemy.
    if (enemy) enemy->ForceNoScore();
    if (auto* target = other.GetComponentInParent<IDamageable>())
        target->OnDamageTaken(kArrivalDamage, transform(), DamageType::Explosive, Vector3{0, 0, 0});
}

platform::Material* DoorManager::BarMaterial() const {
    platform::Renderer* bar = m_LifeBar.Get();
    return bar ? bar->material() : nullptr;
}

int DoorManager::ArrivalsToBreak(float maxHealth) {
    // The same arithmetic as TakeDamage, in float: rounding may leave a rest after ten tenths.
    float health = maxHealth;
    int arrivals = 0;
    // The subtraction comes before the test, as in TakeDamage, so a strength of 0 still counts one
    // arrival. The cap ends the loop for a strength so tiny that its tenth rounds to zero.
    do {
        health -= maxHealth / 10;
        ++arrivals;
    } while (health > 0 && arrivals < 1000);
    return arrivals;
}

// The argument is ignored: each call costs a tenth of the full strength. With 100, nine calls
// leave 10, the tenth reaches 0 and breaks the door, and the eleventh goes on to Defeat.
void DoorManager::TakeDamage(float) {
    m_Health -= m_Maxhealth / 10;
    // Sent for hits after the break too, so listeners can receive a health below zero.
    GameEvents::GateDamaged(m_Health, m_Maxhealth);
    if (m_Health > 0) return;
    if (!m_FirstDoorBroke) {
        GameEvents::DoorBroken();
        Invoke(1.0f, [this] {
            for (auto& go : m_ToDesactivate)
                if (go) go->SetActive(false);
            for (auto& go : m_Activate)
                if (go) go->SetActive(true);
        });
        DoorExplosion();
        m_FirstDoorBroke = true;
    } else if (!m_EndTriggered) {
        Defeat();
    }
}

void DoorManager::DoorExplosion() {
    platform::Transform* centre = m_ExplosionTransform ? m_ExplosionTransform.Get() : transform();
    if (m_ExplosionFX.isValid()) {
        if (platform::GameObject* fx = m_ExplosionFX.Get())
            fx->transform()->SetPositionAndRotation(centre->position(), centre->rotation());
    }
    if (m_ExplosionSFX.IsValid()) m_ExplosionSFX.Play();

    // Every damageable once, however many of its colliders the sphere reaches; all are found
    // before any is hurt, so deaths cannot change what the blast reaches.
    const std::vector<platform::Collider*> hits =
        platform::Physics::OverlapSphere(centre->position(), m_ExplosionRadius, m_LayerMask,
                                         platform::QueryTriggerInteraction::Collide);
    // References rather than plain pointers, because hurting one target may destroy another before
    // its turn; such a target then reads as null and is passed over.
    std::vector<platform::Ref<IDamageable>> targets;
    targets.reserve(hits.size());
    for (platform::Collider* c : hits) {
        IDamageable* d = c->GetComponentInParent<IDamageable>();
        if (!d) continue;
        bool seen = false;
        for (const auto& known : targets)
            seen = seen || known.Get() == d;
        if (!seen) targets.emplace_back(d);
    }
    for (const auto& ref : targets) {
        IDamageable* d = ref.Get();
        if (!d) continue;
        if (auto* enemy = dynamic_cast<Enemies::Base_Enemy*>(d)) enemy->ForceNoScore();
        d->OnDamageTaken(kArrivalDamage, transform(), DamageType::Explosive, Vector3{0, 0, 0});
    }
}

void DoorManager::Defeat() {
    // A level already won is never also lost.
    if (!WavesManagerTwo::TryEndLevel()) return;
    // Set only when this gate itself ended the level; from then on TakeDamage no longer calls
    // Defeat.
    m_EndTriggered = true;
    GameEvents::LevelEnded(false);
    Invoke(m_MissionFailedUIDelay, [] {
        if (UIPlayers* ui = UIPlayers::Instance()) ui->PlaySystem(2);
    });
    if (GameplayStatistics* stats = GameplayStatistics::Instance()) stats->SaveData(false);
    // Reached once per lost level, since TryEndLevel has to succeed first, so the counter rises by
    // one.
    SaveSystem::SetInteger(
        Constant::PLAYERPREFKEY_PRISONNERCOUNTER,
        SaveSystem::RequestInteger(Constant::PLAYERPREFKEY_PRISONNERCOUNTER) + 1);
    if (platform::GameObject* sphere = m_ExplosionSphere.Get()) {
        sphere->SetActive(true);
        if (m_SphereExplosionSFX.IsValid()) m_SphereExplosionSFX.Play();
        // Without a player to engulf the sphere stays as it is; the level is still left.
        if (platform::GameObject* player = platform::GameObject::FindWithTag("Player")) {
            const float d = platform::math::Distance(player->transform()->position(),
                                                     sphere->transform()->position());
            // A sphere of diameter 1 scaled to 2 * d has radius d: with the player 6 units away it
            // grows to 12, and its surface reaches the spot where the player stood just as the
            // scene change is due.
            platform::tween::Scale(*sphere->transform(), 2 * d, m_DelayBeforeSceneChange)
                .SetEase(platform::Ease::InCubic);
        }
    }
    Invoke(m_DelayBeforeSceneChange, [this] { LeaveLevel(); });
}

void DoorManager::LeaveLevel() {
    if (MainSceneManager* scenes = MainSceneManager::Instance.Get())
        scenes->LoadNewScene(m_SceneAfterEnd);
}

// The usual bounce ease-out, made of four parabolas, with band telling which one x falls in. As
// 7.5625 is 2.75 squared, the first arc reaches 1 exactly at x = 1 / 2.75. For x = 0.5 the band is
// 1, the shifted x is about -0.045 and the result about 0.766.
float DoorManager::BounceCurve(float x, int& band) {
    constexpr float k = 7.5625f;
    if (x < 1 / 2.75f) {
        band = 0;
        return k * x * x;
    }
    if (x < 2 / 2.75f) {
        band = 1;
        x -= 1.5f / 2.75f;
        return k * x * x + 0.75f;
    }
    if (x < 2.5f / 2.75f) {
        band = 2;
        x -= 2.25f / 2.75f;
        return k * x * x + 0.9375f;
    }
    band = 3;
    x -= 2.625f / 2.75f;
    return k * x * x + 0.984375f;
}

float DoorManager::CustomBounce(float x) {
    int band = 0;
    const float y = BounceCurve(x, band);
    // Each new band begins with an impact. m_BounceStep counts the bumps already played, so the
    // later frames of a band do not repeat its bump; it must be back at 0 before another run.
    if (band > 0 && m_BounceStep == band - 1) DoorBump(x);
    return y;
}

void DoorManager::DoorBump(float x) {
    // Later impacts are weaker: the bands begin near x = 0.36, 0.73 and 0.91, giving volumes of at
    // most about 0.64, 0.27 and 0.09.
    m_GateDropSound.SetVolume(1 - x);
    m_GateDropSound.Play();
    if (HapticFeedback* haptics = HapticFeedback::Instance()) haptics->VibrateBoth(0.05f, 1 - x);
    ++m_BounceStep;
}

// A lift of 0 is the rest position and 1 the full offset. Positions are computed from rest, not
// from the current place, so no error builds up over the frames.
void DoorManager::PlaceGate(const Vector3& rest, float lift) {
    if (platform::GameObject* gate = m_GateToLift.Get())
        gate->transform()->SetPosition(rest + platform::math::Up * (m_GateLiftOffset * lift));
}

void DoorManager::StartAnimations() {
    platform::GameObject* gate = m_GateToLift.Get();
    if (!gate) {
        Debug::LogError("Pls assign m_GateToLift", this);
        return;
    }
    // Captured by value in both gate movements, so the second returns to exactly this place.
    const Vector3 rest = gate->transform()->position();
    platform::tween::Virtual(0, 1, 5, [this, rest](float i) { PlaceGate(rest, CustomBounce(i)); })
        .SetTarget(this)
        .OnComplete([this] { m_BounceStep = 0; });
    // The payload is optional; the gate's first movement has already been started.
    if (!m_Payload || !m_PayloadEnd) return;
    platform::tween::Move(*m_Payload, m_PayloadEnd->position(), m_PayloadTravelTime)
        .SetEase(platform::Ease::OutSine)
        .OnComplete([this, rest] {
            if (!m_GateToLift) return;
            // y runs from 1 to 0, so CustomBounce gets 0 to 1 and the lift falls from 1 to 0, with
            // the bounces at the rest position. At y = 0.5 the lift is about 0.234. The bumps need
            // m_BounceStep at 0, so the payload's travel has to outlast the 5 s of the first
            // movement.
            platform::tween::Virtual(
                1, 0, m_PayloadTravelTime * 0.25f,
                [this, rest](float y) { PlaceGate(rest, 1 - CustomBounce(1 - y)); })
                .SetTarget(this)
                .OnComplete([this] { m_BounceStep = 0; });
        });
}
