/*
 * Splits one shot into pooled pellets at launch. Fire runs the base launch first, which stores the
 * arc ratio the pellets reuse, then totals the groups and calls LaunchPellet for each index not
 * yet spawned. The arrow itself flies on as a normal projectile.
 */
#include "Weapons/ShotGunArrow.h"

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/TrailRenderer.h"
#include "platform/runtime/Random.h"

using namespace platform;

namespace Weapons {

void ShotGunArrow::Reflect(platform::Registrar<ShotGunArrow>& r) {
    r.Base<Weapons::Projectile>();
    GATEHOLD_FIELDS(r, m_ArrowsToSpawn, bigtrail);
}

void ShotGunArrow::Reset() {
    Projectile::Reset();
    if (GameObject* t = bigtrail.Get()) t->SetActive(false);
    m_MaxArrowSpawn = ArrowsToSpawn::TotalCount(m_ArrowsToSpawn);
    m_ArrowSpawned = 0;
}

void ShotGunArrow::Fire(float _pullValue, float _ArcRatio, bool _byPlayer,
                        GameObject* _fromObject) {
    Projectile::Fire(_pullValue, _ArcRatio, _byPlayer, _fromObject);
    if (auto* t = GetComponentInChildren<TrailRenderer>(true)) _TrailColor = t->endColor;
    if (GameObject* t = bigtrail.Get()) t->SetActive(true);
    // Groups may have been added since it was made ready (a combinator adds the arrows shot
    // through it).
    m_MaxArrowSpawn = ArrowsToSpawn::TotalCount(m_ArrowsToSpawn);
    // The counter returns to 0 only in Reset, so firing again without one launches just the
    // pellets added since.
    while (m_ArrowSpawned < m_MaxArrowSpawn) {
        if (const ArrowsToSpawn* g = ArrowsToSpawn::GroupOf(m_ArrowsToSpawn, m_ArrowSpawned))
            LaunchPellet(*g);
        // Advances even when no pellet could be launched, so an empty pool cannot stall the loop.
        ++m_ArrowSpawned;
    }
}

void ShotGunArrow::LaunchPellet(const ArrowsToSpawn& _group) {
    if (!_group.arrowPools.isValid()) return;
    GameObject* pellet = _group.arrowPools.Get();
    if (!pellet) return;
    auto* arrow = pellet->GetComponent<Projectile>();
    if (!arrow) return;
    if (TrailRenderer* t = arrow->trail()) {
        t->startColor = _TrailColor;
        t->endColor = _TrailColor;
    }
    arrow->Reset();
    // Has to follow Reset, which turns the collider back on.
    arrow->SetOwnColliderEnabled(false);
    Transform* self = transform();
    const Vector3 from = self->position();
    pellet->transform()->SetPosition(from);
    const float d = _group.m_dispersion;
    const float r1 = Random::Range(0.0f, d);
    const float r2 = Random::Range(0.0f, d);
    // The aim point lies 15 units ahead. A dispersion of 6 shifts it by up to 3 sideways and up or
    // down, about 11 degrees off the axis on either one.
    pellet->transform()->LookAt(
        from + self->forward() * 15.0f + self->right() * (r1 - d / 2) + self->up() * (r2 - d / 2),
        math::Up);
    // Pellets fly at full pull whatever the draw was, and as they are not marked as the player's,
    // a miss costs no combo.
    arrow->Fire(1, m_ArcRatio, false, nullptr);
}

}  // namespace Weapons
