// StickyObject: makes its object follow the object it stuck into. The level's StickyManager moves
// every stuck object once per frame; a target that is gone or inactive takes the object out.
#pragma once

#include <functional>

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class Transform;
}

namespace Weapons {

class StickyObject : public platform::Component {
  public:
    static void Reflect(platform::Registrar<StickyObject>& r);
    platform::Vector3 m_impactPosOffset{0, 0, 0};  // world-space, does not turn with the target
    platform::Vector3 m_impactRotOffset{0, 0, 0};  // Euler degrees, component by component
    platform::Ref<platform::Transform> m_objectStuckTo;
    // Runs when the target is gone or inactive, in place of putting this object away (it is put
    // away afterwards if it is still active). Set in code by an object that must not simply
    // vanish with its target.
    std::function<void()> m_OnTargetLost;

    // Sticks to `_target` (a static target, or none, is ignored; so is an object stuck to this
    // one: two objects never stick into each other). Sticking again only moves the stick to the
    // new target: the object is listed once with the manager.
    void OnStick(platform::Transform* _target);
    // Ends any stick: off the manager's list, no target.
    void Unstick();
    bool IsStuck() const { return static_cast<bool>(m_objectStuckTo); }
    void ApplyTRS();

    void OnDisable() override;
};

}  // namespace Weapons
