/*
 * Runs an area-damage tower whose barrel faces backwards, so its look rotations are built from the
 * negated direction to the target. Each update first lets TowerDefault reload, check the target
 * and perhaps fire, and only then turns the pivot, so a shot is judged by the aim reached on the
 * previous update. Firing centres a physics query on the target's aim node, gathers the
 * damageables found there and then damages them.
 */
#include "towers/TowerCanon.h"

#include <algorithm>
#include <span>

#include "Enemies/Base_Enemy.h"
#include "core/IDamageable.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Engine.h"

using namespace platform;

void TowerCanon::Reflect(platform::Registrar<TowerCanon>& r) {
    r.Base<TowerSimpleBase>();
    GATEHOLD_FIELDS(r, m_HitFx, m_Canon, shotSocket);
}

namespace {
constexpr size_t kMaxOverlaps = 256;
}

void TowerCanon::Awake() {
    // Resized, not just reserved: the query writes through a span over the vector's current size,
    // which would be empty otherwise.
    m_Overlaps.resize(kMaxOverlaps);
    m_Damaged.reserve(kMaxOverlaps);
}

bool TowerCanon::WrappedTargetValidity() {
    const Enemies::Base_Enemy* target = m_CurrentTarget.Get();
    const Transform* pivot = m_CanonPivot.Get();
    if (!IsTargetValid(target) || !pivot) return false;
    const Vector3 dir = AimNode(*target).position() - pivot->position();
    // The negation must match the one in OnUpdate, or the pivot would settle on a pose that this
    // test rejects.
    const Quaternion look = math::LookRotation(-dir, math::Up, pivot->rotation());
    return Alignment(pivot->rotation(), look) > kAimed;
}

void TowerCanon::OnUpdate() {
    TowerDefault::OnUpdate();
    Transform* pivot = m_CanonPivot.Get();
    // Read after the base update, which may have fired and cleared the target.
    const Enemies::Base_Enemy* target = m_CurrentTarget.Get();
    if (!pivot || !target) return;
    lTargetDir = AimNode(*target).position() - pivot->position();
    TurnTowards(*pivot, -lTargetDir, Time::deltaTime() * kTurnRate);
}

void TowerCanon::TriggerEffect() {
    Enemies::Base_Enemy* target = m_CurrentTarget.Get();
    const TowerUpgrade* L = Level();
    if (!target || !L) return;
    if (target->health <= 0) {
        m_CurrentTarget = nullptr;
        return;
    }
    m_ShootSound.PlayAt(transform()->position(), 0, 1, 1);
    if (const Transform* socket = shotSocket.Get())
        PlayEffect(L->effectFX, socket->position(), socket->rotation());
    const Transform& aim = AimNode(*target);
    const Vector3 centre = aim.position();
    PlayEffect(m_HitFx, centre, aim.rotation());
    // Enemy bodies are triggers: the blast counts them.
    const int n = Physics::OverlapSphereNonAlloc(centre, L->effectPower, std::span(m_Overlaps),
                                                 m_LayerMask, QueryTriggerInteraction::Collide);
    m_Damaged.clear();
    for (int i = 0; i < n; ++i) {
        IDamageable* d = m_Overlaps[static_cast<size_t>(i)]->GetComponentInParent<IDamageable>();
        // An enemy with three colliders in the sphere turns up three times in m_Overlaps but is
        // kept once.
        if (!d || std::find(m_Damaged.begin(), m_Damaged.end(), d) != m_Damaged.end()) continue;
        m_Damaged.push_back(d);
    }
    // Damage waits until the list is complete, so nothing a hit sets off runs while the overlap
    // results are still being read.
    for (IDamageable* d : m_Damaged) {
        if (auto* enemy = dynamic_cast<Enemies::Base_Enemy*>(d))
            Hit(*enemy, L->effectDamage, transform(), DamageType::Explosive);
        else
            d->OnDamageTaken(L->effectDamage, transform(), DamageType::Explosive, math::Zero);
    }
    Recoil();
}
