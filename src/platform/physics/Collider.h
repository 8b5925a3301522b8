// Colliders: the shapes of the physics world (see PhysicsWorld.h for the world itself).
//
// A collider is a box, sphere or capsule in its object's local frame, centred at `center`; the
// object's world scale (lossyScale) sizes it. Units are metres. A collider is part of the world
// while it is enabled and its object is active in the hierarchy; it joins or leaves at the next
// query or physics step, so a query always sees the current state (a collider disabled a moment
// ago is already invisible). A collider with a zero or negative size is absent: a warning names
// it and it stays out of the world until its size is valid again.
//
// A collider belongs to the nearest enabled Rigidbody on its object or a parent (its attached
// rigid body) and then moves with that body; otherwise it is static and follows its transform.
// Trigger colliders (isTrigger) never block bodies; they report overlaps through
// OnTriggerEnter/Stay/Exit (rules in PhysicsWorld.h). Setters may be called at any time,
// including inside trigger callbacks.
#pragma once

#include <string>

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/physics/Bounds.h"

namespace platform {

class Rigidbody;
template <class T>
class Registrar;
namespace detail {
struct ColliderRec;
}
namespace geometry {
struct WorldShape;
}

class Collider : public Component {
  public:
    static void Reflect(Registrar<Collider>& r);
    ~Collider() override;

    bool isTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool value);
    Vector3 center() const { return m_Center; }
    void SetCenter(const Vector3& value);

    // The nearest enabled Rigidbody on this object or a parent, or nullptr.
    Rigidbody* attachedRigidbody() const;
    // The world-space box around the collider now; zero-sized at the object when it is absent.
    Bounds bounds() const;
    // The point of the collider nearest to `position` (`position` itself when inside it, or when
    // the collider is absent).
    Vector3 ClosestPoint(const Vector3& position) const;

    void OnEnable() override;
    void OnDisable() override;

    // Data fields "isTrigger" and "center" (registered with the type).
    static void DescribeFields(Registrar<Collider>& r);

    // Engine use.
    enum class ShapeState { Ok, BadSize, Degenerate };
    // The world-space shape now. BadSize: its own size is not positive (warned once); Degenerate:
    // a zero world scale or a non-finite pose (silently absent).
    virtual ShapeState WorldShapeInternal(geometry::WorldShape& out) const = 0;
    // "BoxCollider size (0, 1, 1)" for the bad-size warning.
    virtual std::string DescribeSizeInternal() const = 0;
    detail::ColliderRec* recordInternal() const { return m_Rec; }
    void SetRecordInternal(detail::ColliderRec* rec) { m_Rec = rec; }

  protected:
    void ShapeChanged();
    // The collider's frame: world centre, rotation and absolute world scale; false when the pose
    // is not finite.
    bool FrameInternal(Vector3& center, Quaternion& rotation, Vector3& scale) const;

    bool m_IsTrigger = false;
    Vector3 m_Center{0, 0, 0};

  private:
    detail::ColliderRec* m_Rec = nullptr;
};

}  // namespace platform
