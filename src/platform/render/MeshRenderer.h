// MeshRenderer: shows a static mesh, named as the content names it (its sharedMesh). Meshes are
// names only: nothing is loaded, and two renderers naming one mesh share it.
#pragma once

#include <string>

#include "platform/data/TypeInfo.h"
#include "platform/render/Renderer.h"

namespace platform {

class MeshRenderer : public Renderer {
  public:
    static void Reflect(Registrar<MeshRenderer>& r);
    std::string sharedMesh;
};

}  // namespace platform
