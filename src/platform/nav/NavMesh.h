// NavMesh: queries on the world's navigation mesh (see NavigationWorld.h for how it is built).
//
// Positions and distances are world metres. The queries read the mesh as it is at the moment of
// the call; with no mesh (nothing walkable loaded) every query fails. There is one walkable area
// (bit 0 of an area mask); AllAreas accepts it. Queries never run game code, so they may be
// called from anywhere, including other systems' callbacks.
#pragma once

#include <vector>

#include "platform/math/Math.h"

namespace platform {

struct NavMeshHit {
    Vector3 position{0, 0, 0};  // nearest walkable point (the query point on a miss)
    float distance = 0;         // metres from the query point; infinity on a miss
    int mask = 0;               // area mask of the polygon found
    bool hit = false;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

struct NavMeshPath {
    std::vector<Vector3> corners;  // straight-line path, source first, target (or nearest) last
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
};

namespace NavMesh {

inline constexpr int AllAreas = -1;
inline constexpr int WalkableArea = 0;  // the only area the builder produces

// The nearest walkable point within maxDistance of `point` (a straight-line distance).
bool SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance,
                    int areaMask = AllAreas);

// A path between the walkable points nearest to source and target (NavigationWorld's query
// extents). True for a complete or partial path; the path's corners are replaced.
bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path);

}  // namespace NavMesh

}  // namespace platform
