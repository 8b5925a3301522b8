// NavMeshSnap: a place the free teleport point snaps to. Snappers register when they are created,
// in creation order, and a destroyed snapper leaves the list (only itself: the snappers of the
// next scene may already be there).
#pragma once

#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class Transform;
}

class NavMeshSnap : public platform::Component {
  public:
    static void Reflect(platform::Registrar<NavMeshSnap>& r);
    static inline std::vector<platform::Ref<NavMeshSnap>> m_Snappers;
    // As a new engine starts it.
    static void ResetStatics();

    float m_snapRange = 1.5f;
    platform::Ref<platform::Transform> m_SnapLocation;

    void Awake() override;
    void OnDestroy() override;

    // The snap location of the first snapper within its range of `_basePos`, else `_basePos`.
    static platform::Vector3 GetSnappedPosition(const platform::Vector3& _basePos);
    // Where this snapper puts the point: its snap location, or itself without one.
    platform::Vector3 SnapLocation() const;
};
