/*
 * Supplies the sphere's part of the shared collider interface: its one data field, its change
 * notice and its world-space shape. The radius is stored as given and judged only when
 * WorldShapeInternal is asked for a shape, where the result says whether the size or the scaled
 * frame was at fault.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/data/Reflect.h"
#include "platform/physics/Geometry.h"

namespace platform {

// Objects with colliders appear in run snapshots.
void SphereCollider::Reflect(Registrar<SphereCollider>& r) {
    SphereCollider::DescribeFields(r);
    TypeOf<SphereCollider>().SetShownInSnapshots(true);
}

void SphereCollider::DescribeFields(Registrar<SphereCollider>& r) {
    r.Base<Collider>();
    r.Field("radius", &SphereCollider::m_Radius);
}

void SphereCollider::SetRadius(float value) {
    if (m_Radius == value) return;
    m_Radius = value;
    // Reached only for a real change, so setting the same radius again does not report a new
    // shape.
    ShapeChanged();
}

Collider::ShapeState SphereCollider::WorldShapeInternal(geometry::WorldShape& out) const {
    // The unscaled radius is tested first, so a wrong setting is told apart from a frame or scale
    // that collapses the shape. The negated test also catches NaN.
    if (!(m_Radius > 0) || !std::isfinite(m_Radius)) return ShapeState::BadSize;
    Vector3 c, s;
    Quaternion q;
    if (!FrameInternal(c, q, s)) return ShapeState::Degenerate;
    // A sphere stays round under uneven scale: radius 0.5 with scale (1, 3, 2) gives 1.5.
    const float r = m_Radius * std::max({s.x, s.y, s.z});
    if (!(r > 0)) return ShapeState::Degenerate;
    out.kind = geometry::ShapeKind::Swept;
    out.center = c;
    out.rotation = q;
    out.localRotation = Quaternion(1, 0, 0, 0);
    out.half = Vector3(0);
    // A sphere is expressed as a swept shape whose segment has no length, so both ends sit at the
    // centre and only the radius gives it size.
    out.p0 = out.p1 = c;
    out.halfSegment = 0;
    out.radius = r;
    return ShapeState::Ok;
}

std::string SphereCollider::DescribeSizeInternal() const {
    return "SphereCollider radius " + format::General(m_Radius);
}

}  // namespace platform
