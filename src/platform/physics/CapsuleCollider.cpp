/*
 * Turns a radius, a height and an axis number into a world-space segment with a radius. The
 * setters store a value that differs and then call ShapeChanged. WorldShapeInternal checks the
 * stored sizes, takes the pose and scale from FrameInternal, and fills the shape that bounds and
 * ClosestPoint in the base class also work from.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/data/Reflect.h"
#include "platform/physics/Geometry.h"

namespace platform {

namespace {

// Turns the shape frame's Y axis onto the capsule's axis.
Quaternion AxisFrame(int direction) {
    // A quarter turn about Z by the negative angle takes +Y to +X; one about X by the positive
    // angle takes +Y to +Z. Y itself needs no turn.
    switch (direction) {
        case 0:
            return glm::angleAxis(-math::kPi / 2, Vector3(0, 0, 1));
        case 2:
            return glm::angleAxis(math::kPi / 2, Vector3(1, 0, 0));
        default:
            return Quaternion(1, 0, 0, 0);
    }
}
}  // namespace

// Objects with colliders appear in run snapshots.
void CapsuleCollider::Reflect(Registrar<CapsuleCollider>& r) {
    CapsuleCollider::DescribeFields(r);
    TypeOf<CapsuleCollider>().SetShownInSnapshots(true);
}

void CapsuleCollider::DescribeFields(Registrar<CapsuleCollider>& r) {
    r.Base<Collider>();
    r.Field("radius", &CapsuleCollider::m_Radius);
    r.Field("height", &CapsuleCollider::m_Height);
    r.Field("direction", &CapsuleCollider::m_Direction);
}

void CapsuleCollider::SetRadius(float value) {
    if (m_Radius == value) return;
    m_Radius = value;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    if (m_Height == value) return;
    m_Height = value;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    if (m_Direction == axis) return;
    m_Direction = axis;
    ShapeChanged();
}

Collider::ShapeState CapsuleCollider::WorldShapeInternal(geometry::WorldShape& out) const {
    // SetDirection stores any number, so the range is checked here, before it indexes the scale.
    // The negated comparisons also reject NaN.
    if (!(m_Radius > 0) || !(m_Height > 0) || !std::isfinite(m_Radius) ||
        !std::isfinite(m_Height) || m_Direction < 0 || m_Direction > 2)
        return ShapeState::BadSize;
    Vector3 c, s;
    Quaternion q;
    if (!FrameInternal(c, q, s)) return ShapeState::Degenerate;
    const int d = m_Direction;
    const float axial = s[d];
    // With direction 1, scale (2, 3, 1), radius 0.5 and height 2: axial is 3, radial 2, r 1 and
    // halfSegment 3 - 1 = 2, so the whole length is 2 * (2 + 1) = 6.
    const float radial = std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
    const float r = m_Radius * radial;
    if (!(r > 0) || !(axial > 0)) return ShapeState::Degenerate;
    const float halfSegment = std::max(0.5f * m_Height * axial - r, 0.0f);
    const Quaternion frame = AxisFrame(d);
    out.kind = geometry::ShapeKind::Swept;
    out.center = c;
    // The right-hand factor acts first: Y goes onto the capsule's axis, then the object's rotation
    // applies.
    out.rotation = glm::normalize(q * frame);
    out.localRotation = frame;
    out.half = Vector3(0);
    const Vector3 axis = out.rotation * Vector3(0, 1, 0);
    out.p0 = c - axis * halfSegment;
    out.p1 = c + axis * halfSegment;
    out.halfSegment = halfSegment;
    out.radius = r;
    return ShapeState::Ok;
}

std::string CapsuleCollider::DescribeSizeInternal() const {
    return "CapsuleCollider radius " + format::General(m_Radius) + ", height " +
           format::General(m_Height) + ", direction " + std::to_string(m_Direction);
}

}  // namespace platform
