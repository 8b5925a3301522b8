// NavWalkable: marks an object's box as walkable geometry for the navigation mesh.
//
// The box (centre and size in the object's local metres, so the object's world position,
// rotation and scale apply) is solid ground: its faces flatter than the build slope become
// walkable floor, the rest blocks. The mesh is built from the walkable boxes of active objects
// when a scene finishes loading (NavigationWorld::Build) and does not follow later changes;
// call NavigationWorld::Rebuild after moving geometry. No hooks run; nothing to avoid.
#pragma once

#include "platform/math/Math.h"
#include "platform/object/Component.h"

namespace platform {

class NavWalkable final : public Component {
  public:
    static void Reflect(Registrar<NavWalkable>& r);
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};  // x and z must be positive, y may be 0 (a floor plate)
};

}  // namespace platform
