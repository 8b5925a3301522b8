#include "Weapons/Grenade.h"

#include "Weapons/Blast.h"
#include "Weapons/Projectile.h"
#include "Weapons/StickyObject.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/xr/Grabbable.h"

using namespace platform;

namespace Weapons {

void Grenade::Reflect(platform::Registrar<Grenade>& r) {
    GATEHOLD_FIELDS(r, m_Delay, m_power, m_radius, m_damage, m_ExplosionFX);
    r.Method("explode", &Weapons::Grenade::explode);
}

void Grenade::Awake() {
    m_Sticky = GetOrAddComponentOf<StickyObject>(*gameObject());
    // The projectile it rides went away under it: the ride ends in a blast, not in silence.
    Ref<Grenade> self(this);
    m_Sticky->m_OnTargetLost = [self] {
        if (Grenade* g = self.Get()) g->explode();
    };
}

void Grenade::Start() {
    m_Grabbable = GetComponent<xr::Grabbable>();
}

void Grenade::OnEnable() {
    m_Detonated = false;
    m_DamagedBy = nullptr;
    m_Carrier = nullptr;
    m_FuseBurning = false;
    if (Collider* c = GetComponent<Collider>()) c->SetEnabled(true);
}

void Grenade::OnDisable() {
    m_FuseBurning = false;  // its routine stopped with the object
}

Transform* Grenade::GetTransform() {
    return transform();
}

void Grenade::Update() {
    CheckRide();
    xr::Grabbable* grab = m_Grabbable.Get();
    if (!grab || !grab->isGrabbed() || m_Detonated || !gameObject()->activeInHierarchy()) return;
    // Thrown, it flies: the body is dynamic once let go.
    grab->SetKinematicOnRelease(false);
    // One fuse from the first held frame (a fuse begun on every held frame would go off
    // m_Delay after the first of them just the same).
    if (!m_FuseBurning) {
        m_FuseBurning = true;
        StartCoroutine(ExplodeAfterDelay(m_Delay));
    }
}

void Grenade::FixedUpdate() {
    CheckRide();
}

void Grenade::CheckRide() {
    if (!m_DamagedBy || m_Detonated) return;
    const Projectile* carrier = m_Carrier.Get();
    if (!carrier || carrier->m_isStopped || !carrier->gameObject()->activeInHierarchy()) explode();
}

void Grenade::OnDamageTaken(float, Transform* _damageFrom, DamageType, const Vector3&) {
    if (m_Detonated || !gameObject()->activeInHierarchy() || !_damageFrom) return;
    auto* projectile = _damageFrom->gameObject()->GetComponent<Projectile>();
    if (!projectile) return;
    StopAllCoroutines();
    m_FuseBurning = false;
    m_DamagedBy = _damageFrom;
    m_Carrier = projectile;
    if (StickyObject* sticky = m_Sticky.Get()) sticky->OnStick(_damageFrom);
}

void Grenade::explode() {
    if (m_Detonated || !gameObject()->activeInHierarchy()) return;
    m_Detonated = true;
    if (GameObject* fx = m_ExplosionFX.Get()) fx->transform()->SetPosition(transform()->position());
    if (Collider* c = GetComponent<Collider>()) c->SetEnabled(false);
    Blast(*gameObject(), {m_radius, m_damage, m_power, false});
    transform()->SetParent(nullptr, true);
    gameObject()->SetActive(false);
}

Routine Grenade::ExplodeAfterDelay(float _delay) {
    co_await WaitForSeconds(_delay);
    m_FuseBurning = false;
    explode();
}

}  // namespace Weapons
