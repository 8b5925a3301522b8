// SkinnedMeshRenderer: shows a mesh deformed by a skeleton (enemy bodies). The mesh is a name,
// so a body can be swapped for one of its halves by naming another mesh; the pose comes from
// the animator and is not simulated here.
#pragma once

#include <string>

#include "platform/data/TypeInfo.h"
#include "platform/render/Renderer.h"

namespace platform {

class SkinnedMeshRenderer : public Renderer {
  public:
    static void Reflect(Registrar<SkinnedMeshRenderer>& r);
    std::string sharedMesh;
    // Keep animating while off screen; kept for the viewer.
    bool updateWhenOffscreen = false;
};

}  // namespace platform
