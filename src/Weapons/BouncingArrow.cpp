/*
 * Turns each hit but the last into an area burst, then relaunches the same arrow at the first
 * damageable found, counting hits in bounce. OnCollide drives this: Reset and Fire start the next
 * flight from inside its damage loop, while the remaining colliders are still to be served.
 */
#include "Weapons/BouncingArrow.h"

#include "Weapons/BurstSearch.h"
#include "core/IDamageable.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;

namespace Weapons {

void BouncingArrow::Reflect(platform::Registrar<BouncingArrow>& r) {
    r.Base<Weapons::Projectile>();
    r.Field("m_radius", &BouncingArrow::m_radius, {0, kMaxBurstRadius});
    GATEHOLD_FIELDS(r, m_power, m_BounceMax, bigtrail, m_ArrowMesh);
}

void BouncingArrow::Reset() {
    Projectile::Reset();
    bounce = 0;
    if (GameObject* t = bigtrail.Get()) t->SetActive(false);
    if (GameObject* m = m_ArrowMesh.Get()) m->SetActive(true);
}

void BouncingArrow::Fire(float _pullValue, float _ArcRatio, bool _byPlayer,
                         GameObject* _fromObject) {
    Projectile::Fire(_pullValue, _ArcRatio, _byPlayer, _fromObject);
}

void BouncingArrow::OnCollide(const RaycastHit& _hit) {
    Projectile::OnCollide(_hit);
    // With m_BounceMax 6, hits one to five (bounce 0 to 4) burst, and the sixth ends here without
    // one.
    if (bounce + 1 >= m_BounceMax) {
        // The last hit: back at rest, and out after the usual delay (a reset alone would cancel
        // the return and leave the copy in the scene for good).
        Reset();
        StartCoroutine(DesactiveAfterDelay(m_DispawnDelay));
        return;
    }
    // Copied before the loop, because the lob moves the arrow while later colliders still need the
    // old positions.
    const Vector3 center = m_lastPosition;
    const Vector3 self = transform()->position();
    const Vector3 point = _hit.point;
    BurstScratch colliders;
    const int n = BurstColliders(center, m_radius, m_LayerMask, colliders);
    bool lobbed = false;
    for (int i = 0; i < n; ++i) {
        Collider* c = colliders.colliders()[static_cast<size_t>(i)];
        const Vector3 at = c->transform()->position();
        if (auto* damageable = c->gameObject()->GetComponentInParent<IDamageable>()) {
            const float d = math::Distance(at, self);
            damageable->OnDamageTaken(math::Clamp01(1 - d / m_radius) * m_damage, transform(),
                                      DamageType::Basic, math::Zero);
            if (!lobbed) {
                lobbed = true;
                const int kept = bounce;
                Reset();
                if (GameObject* m = m_ArrowMesh.Get()) m->SetActive(false);
                if (GameObject* t = bigtrail.Get()) t->SetActive(true);
                // Reset has zeroed the count, so it is restored one higher; otherwise the limit
                // would never be reached.
                bounce = kept + 1;
                SetOwnColliderEnabled(false);
                transform()->SetPosition(point);
                // Aiming 10 units above the target sends the arrow up in an arc.
                transform()->LookAt(at + math::Up * 10.0f, math::Up);
                Fire(0.1f, 1, false, nullptr);
            }
        }
        if (Rigidbody* rb = c->attachedRigidbody())
            rb->AddExplosionForce(m_power, center, m_radius, 0);
    }
}

}  // namespace Weapons
