// CapsuleCollider: a capsule along one local axis (`direction` 0 = X, 1 = Y, 2 = Z) whose total
// length, caps included, is `height` (metres) and whose radius is `radius`. The world scale of
// that axis sizes the height and the larger of the other two the radius; a height below twice
// the radius makes a sphere. See Collider.h for the rules all colliders share.
#pragma once

#include "platform/data/TypeInfo.h"
#include "platform/physics/Collider.h"

namespace platform {

class CapsuleCollider final : public Collider {
  public:
    static void Reflect(Registrar<CapsuleCollider>& r);
    float radius() const { return m_Radius; }
    void SetRadius(float value);
    float height() const { return m_Height; }
    void SetHeight(float value);
    int direction() const { return m_Direction; }
    void SetDirection(int axis);

    // Data fields "radius", "height" and "direction", after the Collider ones.
    static void DescribeFields(Registrar<CapsuleCollider>& r);

    ShapeState WorldShapeInternal(geometry::WorldShape& out) const override;
    std::string DescribeSizeInternal() const override;

  private:
    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    int m_Direction = 1;
};

}  // namespace platform
