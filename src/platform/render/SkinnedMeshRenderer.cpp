/*
 * Describes the mesh name and the off-screen flag to reflection, on top of Renderer's fields.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/data/Reflect.h"

namespace platform {

void SkinnedMeshRenderer::Reflect(Registrar<SkinnedMeshRenderer>& r) {
    r.Base<Renderer>();
    GATEHOLD_FIELDS(r, sharedMesh, updateWhenOffscreen);
}

}  // namespace platform
