/*
 * Turns a hit into a knock-back and, for an arc ratio above 1, a delayed area blast. OnCollide
 * lets the base class stop the arrow, pushes the struck NavMeshAgent, then fills m_Targets by a
 * burst search and starts one DelayedDamage coroutine per target found. That coroutine deals the
 * damage after a wait that grows with distance.
 */
#include "Weapons/ImpactArrow.h"

#include "core/IDamageable.h"
#include "platform/data/Reflect.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"

using namespace platform;

namespace Weapons {

void ImpactArrow::Reflect(platform::Registrar<ImpactArrow>& r) {
    r.Base<Weapons::Projectile>();
    GATEHOLD_FIELDS(r, m_power, m_MaxRadius, m_ChargeHitFX);
}

void ImpactArrow::OnCollide(const RaycastHit& _hit) {
    // The combo is judged on the direct hit alone.
    Projectile::OnCollide(_hit);
    const float strength = m_ArcRatio;

    if (_hit.collider) {
        if (auto* agent = _hit.collider->GetComponentInParent<NavMeshAgent>()) {
            Vector3 flat = transform()->forward();
            // Without the vertical part the push stays horizontal, however steeply the arrow came
            // in.
            flat.y = 0;
            agent->SetVelocity(math::Normalize(flat) * (m_power * strength));
        }
    }

    // At exactly 1 the radius would be 0 and the falloff below would divide by it; a lower ratio
    // would make it negative.
    if (!(strength > 1)) return;
    const float radius = m_MaxRadius * (strength - 1);
    if (m_ChargeHitFX.isValid()) {
        if (GameObject* fx = m_ChargeHitFX.Get()) {
            fx->transform()->SetPosition(_hit.point);
            fx->transform()->SetLocalScale(Vector3(radius, radius, radius));
        }
    }
    BurstSearch(_hit.point, radius, m_LayerMask, m_Targets);
    for (const BurstHit<IDamageable>& t : m_Targets) {
        // With ratio 1.5 and m_MaxRadius 6 the radius is 3; a target at distance 1.5 gets falloff
        // 0.5, so it waits half of m_ExplosionDuration and takes 0.75 times m_damage.
        const float falloff = math::Clamp(1 - t.distance / radius, 0.3f, 1.0f);
        MarkHit(t.target);
        StartCoroutine(DelayedDamage(dynamic_cast<Component*>(t.target),
                                     (1 - falloff) * m_ExplosionDuration,
                                     strength * m_damage * falloff));
    }
    m_hitHitable = !m_Targets.empty();
}

Routine ImpactArrow::DelayedDamage(Ref<Component> _target, float _delay, float _damage) {
    co_await WaitForSeconds(_delay);
    // The target may be gone after the wait; a null here passes through the cast and ends the
    // coroutine.
    Component* c = _target.Get();
    auto* damageable = dynamic_cast<IDamageable*>(c);
    if (!damageable) co_return;
    Transform* node = damageable->GetTransform();
    if (!node || !node->gameObject()->activeInHierarchy()) co_return;
    damageable->OnDamageTaken(_damage, transform(), DamageType::Explosive, math::Zero);
}

}  // namespace Weapons
