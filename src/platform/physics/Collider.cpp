/*
 * Connects a collider to the physics world and derives its world-space answers. Enabling,
 * disabling, destruction and changed fields are passed to PhysicsWorld, while bounds and
 * ClosestPoint compute directly from the shape the subclass builds through WorldShapeInternal. The
 * record pointer m_Rec tells whether the world has to hear of a change or of the destruction.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Geometry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

namespace {
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

void Collider::Reflect(Registrar<Collider>& r) {
    Collider::DescribeFields(r);
}

void Collider::DescribeFields(Registrar<Collider>& r) {
    r.Field("isTrigger", &Collider::m_IsTrigger);
    r.Field("center", &Collider::m_Center);
}

// Current() may give null, so a collider that outlives the world is destroyed without calling into
// it.
Collider::~Collider() {
    if (m_Rec)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->ColliderDestroyed(*this);
}

void Collider::OnEnable() {
    PhysicsWorld::Get().ColliderEnabled(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->ColliderDisabled(*this);
}

void Collider::SetIsTrigger(bool value) {
    if (m_IsTrigger == value) return;
    m_IsTrigger = value;
    ShapeChanged();
}

void Collider::SetCenter(const Vector3& value) {
    if (m_Center == value) return;
    m_Center = value;
    ShapeChanged();
}

// Without a record there is nothing to update: the new value simply stays in its field until the
// shape is next computed.
void Collider::ShapeChanged() {
    if (m_Rec)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->ColliderChanged(*this);
}

// The search starts at the collider's own object and climbs to the root. A disabled body, or one
// about to be destroyed, is passed over, so a body further up can take its place.
Rigidbody* Collider::attachedRigidbody() const {
    for (Transform* t = transform(); t; t = t->parent())
        for (const auto& c : t->gameObject()->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get());
                rb && rb->enabled() && !rb->IsDestroyRequested())
                return rb;
    return nullptr;
}

// Asks only for the shape, not whether the collider is enabled. The fallback box sits at the
// object's position, without the centre offset.
Bounds Collider::bounds() const {
    geometry::WorldShape s;
    if (WorldShapeInternal(s) != ShapeState::Ok) return Bounds(transform()->position(), Vector3(0));
    const geometry::Aabb a = geometry::BoundsOf(s);
    return Bounds::FromMinMax(a.min, a.max);
}

Vector3 Collider::ClosestPoint(const Vector3& position) const {
    geometry::WorldShape s;
    if (WorldShapeInternal(s) != ShapeState::Ok) return position;
    return geometry::ClosestPoint(s, position);
}

// The absolute value lets a mirrored object, say scale -2, keep a positive size of 2. The outputs
// are written even when the result is false, so callers must test it first.
bool Collider::FrameInternal(Vector3& center, Quaternion& rotation, Vector3& scale) const {
    const Transform* t = transform();
    center = t->TransformPoint(m_Center);
    rotation = t->rotation();
    scale = glm::abs(t->lossyScale());
    return Finite(center) && Finite(scale) && std::isfinite(rotation.x) &&
           std::isfinite(rotation.y) && std::isfinite(rotation.z) && std::isfinite(rotation.w);
}

}  // namespace platform
