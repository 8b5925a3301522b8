/*
 * Registers the mesh name on top of the base renderer's fields.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/data/Reflect.h"

namespace platform {

void MeshRenderer::Reflect(Registrar<MeshRenderer>& r) {
    r.Base<Renderer>();
    GATEHOLD_FIELDS(r, sharedMesh);
}

}  // namespace platform
