/*
 * Deals full damage once to each damageable the blast finds around the impact point and hides the
 * shell's mesh, which Reset shows again. SetParams must come before the hit, as a range of 0 finds
 * no target.
 */
#include "Weapons/CanonArrow.h"

#include "core/IDamageable.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"

using namespace platform;

namespace Weapons {

void CanonArrow::Reflect(platform::Registrar<CanonArrow>& r) {
    r.Base<Weapons::Projectile>();
    GATEHOLD_FIELDS(r, m_BulletMesh);
}

void CanonArrow::SetParams(float _damage, float _range) {
    m_damage = _damage;
    m_Range = _range;
}

void CanonArrow::Reset() {
    Projectile::Reset();
    if (GameObject* m = m_BulletMesh.Get()) m->SetActive(true);
}

void CanonArrow::OnCollide(const RaycastHit& _hit) {
    Projectile::OnCollide(_hit);
    if (GameObject* m = m_BulletMesh.Get()) m->SetActive(false);
    BurstSearch(_hit.point, m_Range, m_LayerMask, m_Targets);
    // BlastFalloff is not applied: with damage 10, a target at the edge takes 10 as well.
    for (const BurstHit<IDamageable>& t : m_Targets)
        t.target->OnDamageTaken(m_damage, transform(), DamageType::Explosive, math::Zero);
}

}  // namespace Weapons
