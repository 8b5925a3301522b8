#include "Weapons/Blast.h"

#include <deque>
#include <vector>

#include "core/IDamageable.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;

namespace Weapons {

namespace {

constexpr size_t kBlastColliders = 1024;  // a blast in a crowd reaches hundreds of colliders

// One buffer per nesting level of a chain, reused by every later blast at that level (a deque:
// a deeper level never moves the buffers of the levels still walking theirs).
std::deque<std::vector<Collider*>>& Buffers() {
    static std::deque<std::vector<Collider*>> buffers;
    return buffers;
}
size_t g_Depth = 0;

struct DepthGuard {
    std::vector<Collider*>& buffer;
    explicit DepthGuard(std::deque<std::vector<Collider*>>& all)
        : buffer((all.size() <= g_Depth ? all.emplace_back(kBlastColliders) : all[g_Depth])) {
        ++g_Depth;
    }
    ~DepthGuard() { --g_Depth; }
};

template <class T>
T* Find(GameObject& object, bool parents) {
    return parents ? object.GetComponentInParent<T>() : object.GetComponent<T>();
}

}  // namespace

void Blast(GameObject& self, const BlastSettings& s) {
    if (!(s.radius > 0)) return;
    DepthGuard depth(Buffers());
    std::vector<Collider*>& colliders = depth.buffer;
    Transform* node = self.transform();
    const Vector3 centre = node->position();
    const int n = Physics::OverlapSphereNonAlloc(centre, s.radius, colliders, Physics::AllLayers,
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
