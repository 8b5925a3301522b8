/*
 * Counts damage against a health pool and, once that is used up, sets off one blast and
 * deactivates the box. Detonate can also be called directly, through its reflected name. OnEnable
 * restores health, collider and the m_Detonated flag, so activating the box again makes it ready
 * for another use.
 */
#include "Weapons/ExplosiveBox.h"

#include "Weapons/Blast.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"

using namespace platform;

namespace Weapons {

void ExplosiveBox::Reflect(platform::Registrar<ExplosiveBox>& r) {
    GATEHOLD_FIELDS(r, m_power, m_radius, m_damage, m_health, m_ExplosionFX);
    r.Method("Detonate", &Weapons::ExplosiveBox::Detonate);
}

namespace {
void EnableOwnCollider(Component& c, bool enabled) {
    if (Collider* collider = c.GetComponent<Collider>()) collider->SetEnabled(enabled);
}
}  // namespace

void ExplosiveBox::OnEnable() {
    m_Detonated = false;
    m_CurrentHealth = m_health;
    EnableOwnCollider(*this, true);
}

Transform* ExplosiveBox::GetTransform() {
    return transform();
}

void ExplosiveBox::OnDamageTaken(float _damageReceived, Transform*, DamageType, const Vector3&) {
    if (m_Detonated || !gameObject()->activeInHierarchy()) return;
    // With m_health 3, a hit of 2 leaves 1 and a second one leaves -1, which detonates.
    m_CurrentHealth -= _damageReceived;
    if (m_CurrentHealth <= 0) Detonate();
}

void ExplosiveBox::Detonate() {
    if (m_Detonated || !gameObject()->activeInHierarchy()) return;
    // Marked first: a chain that comes back to this box finds it spent.
    m_Detonated = true;
    if (GameObject* fx = m_ExplosionFX.Get()) fx->transform()->SetPosition(transform()->position());
    EnableOwnCollider(*this, false);
    Blast(*gameObject(), {m_radius, m_damage, m_power, true});
    // Comes after the blast, which runs from this object; until here m_Detonated alone turns away
    // repeated hits.
    gameObject()->SetActive(false);
}

}  // namespace Weapons
