// MenuFlattener: on the collider of a flat menu drawn as an overlay, it maps a laser hit to the
// button under it by screen rectangles: the hit is projected through the menu's camera and
// tested against the upper half of each enabled button collider's projected rectangle.
#pragma once

#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class BoxCollider;
class Camera;
class Transform;
}  // namespace platform
class PointerEvents;

class MenuFlattener : public platform::Component {
  public:
    static void Reflect(platform::Registrar<MenuFlattener>& r);
    platform::Ref<platform::Camera> m_UsedCamera;  // its own camera when not set
    platform::Ref<platform::Transform> m_Canvas;
    std::vector<platform::Ref<platform::BoxCollider>> m_Colliders;

    void Awake() override;
    void Start() override;

    // The button found at the hit (hovered), or nullptr.
    PointerEvents* CheckFlatColliders(const platform::Vector3& _raycastImpact) const;
};
