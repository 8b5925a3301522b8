// BoxCollider: a box of `size` (metres, each edge before world scale) around the collider's
// centre, aligned with its object's axes. See Collider.h for the rules all colliders share.
#pragma once

#include "platform/data/TypeInfo.h"
#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider final : public Collider {
  public:
    static void Reflect(Registrar<BoxCollider>& r);
    Vector3 size() const { return m_Size; }
    void SetSize(const Vector3& value);

    // Data fields "size", after the Collider ones.
    static void DescribeFields(Registrar<BoxCollider>& r);

    ShapeState WorldShapeInternal(geometry::WorldShape& out) const override;
    std::string DescribeSizeInternal() const override;

  private:
    Vector3 m_Size{1, 1, 1};
};

}  // namespace platform
