// NavObstacle: a box that carves its footprint out of the navigation mesh.
//
// The box (centre and size in the object's local metres; world position, rotation and scale
// apply) removes every walkable floor inside its outline, from a step below its bottom up to its
// top, and agents keep their radius away from it. Like NavWalkable it is read when the mesh is
// built (NavigationWorld::Build / Rebuild), not afterwards. No hooks run; nothing to avoid.
#pragma once

#include "platform/math/Math.h"
#include "platform/object/Component.h"

namespace platform {

class NavObstacle final : public Component {
  public:
    static void Reflect(Registrar<NavObstacle>& r);
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};  // every component must be positive
};

}  // namespace platform
