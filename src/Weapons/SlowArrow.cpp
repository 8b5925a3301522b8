#include "Weapons/SlowArrow.h"

#include "core/ISlowable.h"
#include "platform/data/Reflect.h"

using namespace platform;

namespace Weapons {

GATEHOLD_REFLECT_NAMED(Weapons::SlowArrow, SlowArrow) {
    using S = Weapons::SlowArrow;
    r.Base<Weapons::Projectile>();
    r.Field("m_radius", &S::m_radius, {0, kMaxBurstRadius});
    r.Field("m_SlowStrength", &S::m_SlowStrength);
    r.Field("m_SlowLength", &S::m_SlowLength);
}

void SlowArrow::OnCollide(const RaycastHit& _hit) {
    BurstSearch(_hit.point, m_radius, m_LayerMask, m_Targets);
    for (const BurstHit<ISlowable>& t : m_Targets)
        t.target->OnSlowEffect(m_SlowStrength, m_SlowLength);
    m_hitHitable = !m_Targets.empty();
    Projectile::OnCollide(_hit);
}

}  // namespace Weapons
