/*
 * Takes a pooled crate through one drop: OnSpawn puts it above the target and tweens it down,
 * landing hides the chute, and any damage, in the air or on the ground, leads to Explode. That
 * hurts what lies in the cone and gives the crate back to its pool. Explode sets m_Exploded;
 * OnSpawn and OnEnable clear it, so a reused crate can go off again.
 */
#include "Weapons/ExplosiveAirdrop.h"

#include "Weapons/BurstSearch.h"
#include "core/DynamicPooledObject.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweens.h"

using namespace platform;

namespace Weapons {

void ExplosiveAirdrop::Reflect(platform::Registrar<ExplosiveAirdrop>& r) {
    r.Field("m_DamageRadius", &ExplosiveAirdrop::m_DamageRadius, {0, kMaxBurstRadius});
    GATEHOLD_FIELDS(r, m_SpawnHeight, m_DropTime, m_MaxDamage, m_Mask, m_FX, m_conePrecision,
                    m_Chute);
}

void ExplosiveAirdrop::OnEnable() {
    m_Exploded = false;
}

Transform* ExplosiveAirdrop::GetTransform() {
    return transform();
}

void ExplosiveAirdrop::OnSpawn(const Vector3& _target) {
    m_Exploded = false;
    // Explode switched the collider off and the landing hid the chute, so a reused crate needs
    // both back.
    if (Collider* c = GetComponent<Collider>()) c->SetEnabled(true);
    if (MeshRenderer* chute = m_Chute.Get()) chute->SetEnabled(true);
    transform()->SetPosition(_target + math::Up * m_SpawnHeight);
    m_tween = tween::Move(*transform(), _target + math::Up * 0.5f, m_DropTime).OnComplete([this] {
        OnTravelEnd();
    });
}

void ExplosiveAirdrop::OnTravelEnd() {
    if (MeshRenderer* chute = m_Chute.Get()) chute->SetEnabled(false);
}

void ExplosiveAirdrop::OnDamageTaken(float, Transform*, DamageType, const Vector3&) {
    Explode();
}

void ExplosiveAirdrop::Explode() {
    // Only a crate in the world explodes, and only once (its own blast may reach other crates
    // that damage it back).
    if (m_Exploded || !gameObject()->activeInHierarchy()) return;
    m_Exploded = true;
    // Ends a fall still in progress, or the tween would go on moving a spent crate.
    m_tween.Kill();
    const Vector3 at = transform()->position();
    if (m_FX.isValid()) {
        if (GameObject* fx = m_FX.Get()) {
            fx->transform()->SetPosition(at);
            fx->transform()->SetRotation(math::FromToRotation(math::Up, math::Down));
        }
    }
    if (Collider* c = GetComponent<Collider>()) c->SetEnabled(false);

    BurstScratch colliders;
    const int n = BurstColliders(at, m_DamageRadius, m_Mask, colliders);
    for (int i = 0; i < n; ++i) {
        Collider* c = colliders.colliders()[static_cast<size_t>(i)];
        if (c->transform() == transform()) continue;
        const Vector3 p = c->transform()->position();
        // The vector runs from target to crate: straight below gives -1, level with the crate 0.
        // With m_conePrecision 0.5, only targets less than 60 degrees from straight down are hit.
        if (math::Dot(math::Down, math::Normalize(at - p)) >= -m_conePrecision) continue;
        auto* damageable = c->gameObject()->GetComponent<IDamageable>();
        if (!damageable) continue;
        // The distance is to the collider's node, which can lie outside the radius, hence the
        // clamp. With radius 8 and m_MaxDamage 40, a target 2 away takes 10.
        damageable->OnDamageTaken(
            m_MaxDamage * math::Clamp01(math::Distance(at, p) / m_DamageRadius), transform(),
            DamageType::Basic, math::Zero);
    }

    if (!_poolRef) _poolRef = GetComponent<DynamicPooledObject>();
    if (DynamicPooledObject* pool = _poolRef.Get())
        pool->SetForReuse();
    else
        gameObject()->SetActive(false);
}

}  // namespace Weapons
