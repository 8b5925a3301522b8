/*
 * Launches a set of pooled child projectiles from the point of impact. Reset totals the configured
 * groups and clears the spawn counter, Fire shows the big trail, and OnCollide stops the arrow and
 * then walks the counter up to the total. LaunchChild takes one projectile from the group's pool,
 * aims it at the moving multi-arrow and fires it.
 */
#include "Weapons/MultiArrow.h"

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/runtime/Random.h"

using namespace platform;

namespace Weapons {

void MultiArrow::Reflect(platform::Registrar<MultiArrow>& r) {
    r.Base<Weapons::Projectile>();
    GATEHOLD_FIELDS(r, m_ArrowsToSpawn, bigtrail);
}

void MultiArrow::Reset() {
    Projectile::Reset();
    if (GameObject* t = bigtrail.Get()) t->SetActive(false);
    m_MaxArrowSpawn = ArrowsToSpawn::TotalCount(m_ArrowsToSpawn);
    m_ArrowSpawned = 0;
}

void MultiArrow::Fire(float _pullValue, float _ArcRatio, bool _byPlayer, GameObject* _fromObject) {
    Projectile::Fire(_pullValue, _ArcRatio, _byPlayer, _fromObject);
    if (GameObject* t = bigtrail.Get()) t->SetActive(true);
}

void MultiArrow::OnCollide(const RaycastHit& _hit) {
    Projectile::OnCollide(_hit);
    const Vector3 point = _hit.point;
    while (m_ArrowSpawned < m_MaxArrowSpawn) {
        if (const ArrowsToSpawn* g = ArrowsToSpawn::GroupOf(m_ArrowsToSpawn, m_ArrowSpawned))
            LaunchChild(*g, point);
        // Counts the attempt even if nothing was launched; otherwise an empty pool would keep this
        // loop running forever.
        ++m_ArrowSpawned;
    }
}

void MultiArrow::LaunchChild(const ArrowsToSpawn& _group, const Vector3& _point) {
    if (!_group.arrowPools.isValid()) return;
    GameObject* child = _group.arrowPools.Get();
    if (!child) return;
    auto* arrow = child->GetComponent<Projectile>();
    if (!arrow) return;
    arrow->Reset();
    // Has to follow Reset, which turns the collider back on.
    arrow->SetOwnColliderEnabled(false);
    child->transform()->SetPosition(_point);
    // The multi-arrow itself is the aim point and keeps rising: each child aims higher.
    const float d = _group.m_dispersion;
    const float r1 = Random::Range(0.0f, d);
    const float r2 = Random::Range(0.0f, d);
    // With a dispersion of 4 the aim point shifts by -2 to 2 on x and z. The shifts add up, so the
    // third child aims 30 above the starting height.
    transform()->SetPosition(transform()->position() + Vector3(r1 - d / 2, 10, r2 - d / 2));
    // The child must be turned before Fire, which pushes it along its forward axis.
    child->transform()->LookAt(transform()->position(), math::Up);
    arrow->Fire(Random::Range(_group.m_UpforceMin, _group.m_UpforceMax), 1, false, nullptr);
}

}  // namespace Weapons
