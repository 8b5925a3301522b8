// SphereCollider: a sphere of `radius` (metres) around the collider's centre; the largest axis
// of the world scale sizes it. See Collider.h for the rules all colliders share.
#pragma once

#include "platform/data/TypeInfo.h"
#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider final : public Collider {
  public:
    static void Reflect(Registrar<SphereCollider>& r);
    float radius() const { return m_Radius; }
    void SetRadius(float value);

    // Data fields "radius", after the Collider ones.
    static void DescribeFields(Registrar<SphereCollider>& r);

    ShapeState WorldShapeInternal(geometry::WorldShape& out) const override;
    std::string DescribeSizeInternal() const override;

  private:
    float m_Radius = 0.5f;
};

}  // namespace platform
