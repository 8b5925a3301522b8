#include "Weapons/Blast.h"

#include <vector>

#include "Weapons/BurstSearch.h"
#include "core/IDamageable.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;

namespace Weapons {

namespace {

template <class T>
T* Find(GameObject& object, bool parents) {
    return parents ? object.GetComponentInParent<T>() : object.GetComponent<T>();
}

}  // namespace

void Blast(GameObject& self, const BlastSettings& s) {
    if (!(s.radius > 0)) return;
    // Reused buffers, one per blast in progress, so one set off by another keeps its list.
    BurstScratch scratch;
    std::vector<Collider*>& colliders = scratch.colliders();
    Transform* node = self.transform();
    const Vector3 centre = node->position();
    const int n = Physics::OverlapSphere(centre, s.radius, colliders, Physics::AllLayers,
                                         QueryTriggerInteraction::Collide);
    for (int i = 0; i < n; ++i) {
        Collider* c = colliders[static_cast<size_t>(i)];
        GameObject* object = c->gameObject();
        if (object == &self) continue;
        const float d = math::Distance(c->transform()->position(), centre);
        // An earlier step of a chain may have put this object away: damage and impulses on it
        // do nothing then.
        if (IDamageable* target = Find<IDamageable>(*object, s.searchParents))
            if (target->GetTransform() != node)
                target->OnDamageTaken(math::Clamp01(1 - d / s.radius) * s.damage, node,
                                      DamageType::Explosive, math::Zero);
        if (Rigidbody* body = Find<Rigidbody>(*object, s.searchParents))
            body->AddExplosionForce(s.power, centre, s.radius, 1);
    }
}

}  // namespace Weapons
