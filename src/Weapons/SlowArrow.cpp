/*
 * Searches the area around the impact and applies a slow effect with fixed strength and length to
 * each target found.
 */
#include "Weapons/SlowArrow.h"

#include "core/ISlowable.h"
#include "platform/data/Reflect.h"

using namespace platform;

namespace Weapons {

void SlowArrow::Reflect(platform::Registrar<SlowArrow>& r) {
    r.Base<Weapons::Projectile>();
    r.Field("m_radius", &SlowArrow::m_radius, {0, kMaxBurstRadius});
    GATEHOLD_FIELDS(r, m_SlowStrength, m_SlowLength);
}

void SlowArrow::OnCollide(const RaycastHit& _hit) {
    BurstSearch(_hit.point, m_radius, m_LayerMask, m_Targets);
    for (const BurstHit<ISlowable>& t : m_Targets)
        t.target->OnSlowEffect(m_SlowStrength, m_SlowLength);
    // Set before the base call, which reads it: slowing at least one target spares the player's
    // combo.
    m_hitHitable = !m_Targets.empty();
    Projectile::OnCollide(_hit);
}

}  // namespace Weapons
