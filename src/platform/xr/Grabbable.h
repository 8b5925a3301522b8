// Grabbable: an object a hand can take (see Grabber). While held it is a child of the grabber's
// object and its Rigidbody, if any, is kinematic; when let go it returns to the parent it had
// (or becomes a root of the scene it came from when that parent is gone), keeping its world
// pose; its body gets the kinematic state chosen for release and, if that is dynamic, the
// velocities of the release.
//
// The kinematic state on release is the body's own state when the grab began, unless the game
// chose one with SetKinematicOnRelease, which then holds for every later release.
//
// Components on the grabbable's object that implement IGrabHandler hear OnGrabBegin and
// OnGrabEnd, in component order, at the moment of the grab or release (usually the input step).
// They may grab, release and enable or disable things, but not destroy the hand or the object
// inside the call.
#pragma once

#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class Rigidbody;
class Scene;
class Transform;
}  // namespace platform

namespace platform::xr {

class Grabber;

class IGrabHandler {
  public:
    virtual ~IGrabHandler() = default;
    virtual void OnGrabBegin(Grabber&) {}
    virtual void OnGrabEnd(Grabber&) {}
};

class Grabbable final : public Component {
  public:
    static void Reflect(Registrar<Grabbable>& r);
    // Another hand may take the object out of the hand that holds it.
    bool allowOffhandGrab = true;
    // Points a hand must come near to take the object; none: the object's own position.
    std::vector<Ref<Transform>> grabPoints;

    bool isGrabbed() const { return grabbedBy() != nullptr; }
    Grabber* grabbedBy() const { return m_GrabbedBy.Get(); }

    // Ends the grab (if any) as a release does, with the given world velocities for a dynamic
    // body. While disabled, or when its object is, a grabbable is never taken; disabling a held
    // one ends the grab quietly (no OnGrabEnd, no move in the hierarchy).
    void GrabEnd(const Vector3& linearVelocity, const Vector3& angularVelocity);

    void SetKinematicOnRelease(bool kinematic) {
        m_KinematicOnRelease = kinematic;
        m_KinematicChosen = true;
    }
    // The kinematic state a release would give the body now.
    bool kinematicOnRelease() const {
        return m_KinematicChosen ? m_KinematicOnRelease : m_KinematicAtGrab;
    }

    // Distance from `point` to the nearest grab point (an active one; infinity when none).
    float DistanceTo(const Vector3& point) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Grabbable() override;

    // Engine use, by Grabber.
    void BeginInternal(Grabber& hand);
    void EndInternal(const Vector3& linearVelocity, const Vector3& angularVelocity, bool detach);

  private:
    Ref<Grabber> m_GrabbedBy;
    Ref<Transform> m_ParentBefore;
    Scene* m_SceneBefore = nullptr;  // compared with the loaded scenes, never followed blindly
    bool m_HadParent = false;
    bool m_KinematicOnRelease = false;
    bool m_KinematicChosen = false;
    bool m_KinematicAtGrab = false;
    bool m_Registered = false;
};

}  // namespace platform::xr
