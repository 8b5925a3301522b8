/*
 * Repeats an area blast at the impact point. OnCollide stops the arrow through the base class and
 * starts the Pulses coroutine, which calls Pulse for the effect and the Explode damage, then
 * waits.
 */
#include "Weapons/PhasicArrow.h"

#include "core/IDamageable.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/render/ParticleSystem.h"

using namespace platform;

namespace Weapons {

void PhasicArrow::Reflect(platform::Registrar<PhasicArrow>& r) {
    r.Base<Weapons::Projectile>();
    r.Field("m_radius", &PhasicArrow::m_radius, {0, kMaxBurstRadius});
    GATEHOLD_FIELDS(r, m_PulseAmount, m_PulseDelay, m_PhasicPulseFX);
}

void PhasicArrow::OnCollide(const RaycastHit& _hit) {
    Projectile::OnCollide(_hit);
    StartCoroutine(Pulses(_hit.point));
}

// The point is taken by value because the coroutine outlives the hit it came from. With 3 pulses
// and a delay of 1 the blasts come at 0, 1 and 2 seconds; Reset or OnDisable ends any that remain.
Routine PhasicArrow::Pulses(Vector3 _point) {
    for (int i = 0; i < m_PulseAmount; ++i) {
        Pulse(_point);
        co_await WaitForSeconds(m_PulseDelay);
    }
}

void PhasicArrow::Pulse(const Vector3& _point) {
    if (m_PhasicPulseFX.isValid()) {
        if (GameObject* fx = m_PhasicPulseFX.Get()) {
            fx->transform()->SetPosition(_point);
            if (auto* ps = fx->GetComponent<ParticleSystem>()) ps->Play(true);
        }
    }
    Explode(_point, m_radius, m_LayerMask, m_Targets);
}

}  // namespace Weapons
