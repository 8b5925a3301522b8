/*
 * Keeps the line's points in a vector whose size is the point count, so the count must be set
 * before points are written by index.
 */
#include "platform/render/LineRenderer.h"

#include "platform/data/Reflect.h"

namespace platform {

void LineRenderer::Reflect(Registrar<LineRenderer>& r) {
    r.Base<Renderer>();
    GATEHOLD_FIELDS(r, positions, useWorldSpace, loop, startWidth, endWidth, startColor, endColor);
}

void LineRenderer::SetPositionCount(int count) {
    // Shrinking drops points from the end and keeps the rest; a negative count empties the line.
    positions.resize(count > 0 ? static_cast<size_t>(count) : 0, Vector3(0));
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index >= 0 && static_cast<size_t>(index) < positions.size())
        positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= positions.size()) return Vector3(0);
    return positions[static_cast<size_t>(index)];
}

}  // namespace platform
