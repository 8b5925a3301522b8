// LineRenderer: a polyline through authored or computed points (laser sights, tower beams).
// Points are in world space, or in the object's local space when useWorldSpace is false.
// Setting a position past positionCount does nothing, as the count is set first.
#pragma once

#include <vector>

#include "platform/data/TypeInfo.h"
#include "platform/math/Math.h"
#include "platform/render/Renderer.h"

namespace platform {

class LineRenderer : public Renderer {
  public:
    static void Reflect(Registrar<LineRenderer>& r);
    std::vector<Vector3> positions;
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 1;
    float endWidth = 1;
    Color startColor = Color::White();
    Color endColor = Color::White();

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count);  // new points are zero
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;  // zero out of range
    void SetPositions(const std::vector<Vector3>& points) { positions = points; }
    void SetWidth(float start, float end) {
        startWidth = start;
        endWidth = end;
    }
    void SetColors(const Color& start, const Color& end) {
        startColor = start;
        endColor = end;
    }
};

}  // namespace platform
