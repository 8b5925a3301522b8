/*
 * Forwards each query to the current NavigationWorld, or reports a miss when there is none.
 */
#include "platform/nav/NavMesh.h"

#include <limits>

#include "platform/nav/NavigationWorld.h"

namespace platform::NavMesh {

bool SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance, int areaMask) {
    if (NavigationWorld* world = CurrentService<NavigationWorld>())
        return world->SamplePosition(point, hit, maxDistance, areaMask);
    // A reused hit would otherwise keep its old mask and hit flag.
    hit = NavMeshHit{};
    hit.position = point;
    hit.distance = std::numeric_limits<float>::infinity();
    return false;
}

bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path) {
    if (NavigationWorld* world = CurrentService<NavigationWorld>())
        return world->CalculatePath(source, target, areaMask, path);
    // Also resets status to PathInvalid, so a reused path doesn't look complete.
    path.ClearCorners();
    return false;
}

}  // namespace platform::NavMesh
