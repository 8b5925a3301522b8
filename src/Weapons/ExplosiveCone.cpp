/*
 * Sets off a downward blast in a single pass: Explode, reached from any damage or from the debug
 * action polled in Update, gathers the colliders around the cone, filters them and damages each
 * target left. It then deactivates the object, and OnEnable turns the collider back on for the
 * next use.
 */
#include "Weapons/ExplosiveCone.h"

#include <vector>

#include "Weapons/BurstSearch.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/xr/XrInput.h"

using namespace platform;

namespace Weapons {

void ExplosiveCone::Reflect(platform::Registrar<ExplosiveCone>& r) {
    GATEHOLD_FIELDS(r, m_damage, m_radius, m_conePrecision, explosionpoolobject);
}

void ExplosiveCone::OnEnable() {
    if (Collider* c = GetComponent<Collider>()) c->SetEnabled(true);
}

Transform* ExplosiveCone::GetTransform() {
    return transform();
}

void ExplosiveCone::Update() {
    if (xr::XrInput::Get().DebugAction(kExplodeAllAction)) Explode();
}

void ExplosiveCone::OnDamageTaken(float, Transform*, DamageType, const Vector3&) {
    Explode();
}

void ExplosiveCone::Explode() {
    if (!gameObject()->activeInHierarchy()) return;
    if (Collider* c = GetComponent<Collider>()) c->SetEnabled(false);
    Transform* node = transform();
    const Vector3 cone = node->position();
    BurstScratch scratch;
    std::vector<Collider*>& colliders = scratch.colliders();
    // Searches all layers and includes trigger colliders, so a damageable whose collider is only a
    // trigger is found too.
    const int n = Physics::OverlapSphere(cone, m_radius, colliders, Physics::AllLayers,
                                         QueryTriggerInteraction::Collide);
    for (int i = 0; i < n; ++i) {
        Collider* c = colliders[static_cast<size_t>(i)];
        GameObject* object = c->gameObject();
        IDamageable* target = object->GetComponent<IDamageable>();
        if (!target || object->GetComponent<ExplosiveCone>()) continue;
        const Vector3 at = c->transform()->position();
        // A target straight below gives -1 and passes; with the default 0.5, one 60 degrees or
        // more off straight down is skipped.
        if (math::Dot(math::Down, math::Normalize(cone - at)) >= -m_conePrecision) continue;
        const float d = math::Distance(at, cone);
        // With the defaults of 10 and 10, a target 4 m away takes 4 and one at 10 m or beyond
        // takes the full 10.
        target->OnDamageTaken(math::Clamp01(d / m_radius) * m_damage, node, DamageType::Basic,
                              math::Zero);
        if (GameObject* fx = explosionpoolobject.Get()) fx->transform()->SetPosition(at);
    }
    gameObject()->SetActive(false);
}

}  // namespace Weapons
