// BurstSearch: the area search of the special arrows. An overlap sphere on a layer mask yields
// colliders (in the query's order); each collider's nearest T on its own object or a parent is
// taken once per burst, with the distance from the sphere's centre to the collider's node.
#pragma once

#include <vector>

#include "Weapons/Projectile.h"
#include "platform/math/Math.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace Weapons {

// The widest area search an arrow or crate may make, metres (its radius field's bound).
inline constexpr double kMaxBurstRadius = 100;

template <class T>
struct BurstHit {
    T* target = nullptr;
    platform::Collider* collider = nullptr;
    float distance = 0;
};

// The colliders an area search found, in a buffer kept for reuse: a search allocates only when
// it meets more colliders than any search before it, and there is no bound on how many it finds.
// Buffers stack, one per search in progress, so a blast whose damage sets off another keeps its
// own list. Main thread only; never keep one across a wait of a timed routine.
class BurstScratch {
  public:
    BurstScratch();
    ~BurstScratch();
    BurstScratch(const BurstScratch&) = delete;
    BurstScratch& operator=(const BurstScratch&) = delete;

    std::vector<platform::Collider*>& colliders() { return *m_Colliders; }

  private:
    std::vector<platform::Collider*>* m_Colliders;
};

// Colliders within `_radius` of `_center` on `_mask`, in query order, into `_out`; none for a
// radius <= 0. Answers how many.
inline int BurstColliders(const platform::Vector3& _center, float _radius, int _mask,
                          BurstScratch& _out) {
    _out.colliders().clear();
    if (!(_radius > 0)) return 0;
    return platform::Physics::OverlapSphere(_center, _radius, _out.colliders(), _mask,
                                            Projectile::kTriggers);
}

// A blast's share of its damage at `_distance` from its centre: all of it at the centre, falling
// off linearly to half at mid-radius and half beyond.
inline float BlastFalloff(float _distance, float _radius) {
    return platform::math::Clamp(1 - _distance / _radius, 0.5f, 1.0f);
}

template <class T>
void BurstSearch(const platform::Vector3& _center, float _radius, int _mask,
                 std::vector<BurstHit<T>>& _out) {
    _out.clear();
    BurstScratch scratch;
    const int n = BurstColliders(_center, _radius, _mask, scratch);
    for (int i = 0; i < n; ++i) {
        platform::Collider* c = scratch.colliders()[static_cast<size_t>(i)];
        T* t = c->gameObject()->template GetComponentInParent<T>();
        if (!t) continue;
        bool taken = false;
        for (const BurstHit<T>& h : _out)
            if (h.target == t) taken = true;
        if (taken) continue;
        _out.push_back({t, c, platform::math::Distance(_center, c->transform()->position())});
    }
}

}  // namespace Weapons
