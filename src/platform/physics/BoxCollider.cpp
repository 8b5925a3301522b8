/*
 * Combines a box's local size with the collider's frame into a world shape, and exposes the size
 * as a data field. SetSize stores values unchecked; they are judged when the shape is built, where
 * the returned state tells a bad size from a degenerate frame.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/data/Reflect.h"
#include "platform/physics/Geometry.h"

namespace platform {

// Objects with colliders appear in run snapshots.
void BoxCollider::Reflect(Registrar<BoxCollider>& r) {
    BoxCollider::DescribeFields(r);
    TypeOf<BoxCollider>().SetShownInSnapshots(true);
}

void BoxCollider::DescribeFields(Registrar<BoxCollider>& r) {
    r.Base<Collider>();
    r.Field("size", &BoxCollider::m_Size);
}

void BoxCollider::SetSize(const Vector3& value) {
    if (m_Size == value) return;
    m_Size = value;
    ShapeChanged();
}

// `out` is written only when the result is Ok.
Collider::ShapeState BoxCollider::WorldShapeInternal(geometry::WorldShape& out) const {
    // Written so that NaN fails too.
    if (!(m_Size.x > 0 && m_Size.y > 0 && m_Size.z > 0) || !std::isfinite(m_Size.x) ||
        !std::isfinite(m_Size.y) || !std::isfinite(m_Size.z))
        return ShapeState::BadSize;
    Vector3 c, s;
    Quaternion q;
    if (!FrameInternal(c, q, s)) return ShapeState::Degenerate;
    // Size (2, 4, 6) at scale 0.5 gives half extents (0.5, 1, 1.5). A zero scale gives a zero half
    // extent, which the next check rejects.
    const Vector3 half = m_Size * s * 0.5f;
    if (!(half.x > 0 && half.y > 0 && half.z > 0)) return ShapeState::Degenerate;
    out.kind = geometry::ShapeKind::Box;
    out.center = c;
    out.rotation = q;
    out.localRotation = Quaternion(1, 0, 0, 0);
    out.half = half;
    // A box has no inner segment, so both end points collapse onto the center.
    out.p0 = out.p1 = c;
    out.halfSegment = 0;
    out.radius = 0;
    return ShapeState::Ok;
}

std::string BoxCollider::DescribeSizeInternal() const {
    return "BoxCollider size (" + format::General(m_Size.x) + ", " + format::General(m_Size.y) +
           ", " + format::General(m_Size.z) + ")";
}

}  // namespace platform
