#include "Weapons/ExplosiveArrow.h"

#include "Enemies/Base_Enemy.h"
#include "core/IDamageable.h"
#include "platform/data/Reflect.h"

using namespace platform;

namespace Weapons {

void ExplosiveArrow::Reflect(platform::Registrar<ExplosiveArrow>& r) {
    r.Base<Weapons::Projectile>();
    r.Field("m_radius", &ExplosiveArrow::m_radius, {0, kMaxBurstRadius});
}

void ExplosiveArrow::OnCollide(const RaycastHit& _hit) {
    // A blast that reaches a target counts as a hit for the combo.
    m_hitHitable = Detonate(_hit);
    Projectile::OnCollide(_hit);
}

bool ExplosiveArrow::Detonate(const RaycastHit& _hit) {
    return Explode(_hit.point, m_radius, m_LayerMask, m_Targets);
}

}  // namespace Weapons
