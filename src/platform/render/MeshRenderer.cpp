#include "platform/render/MeshRenderer.h"

#include "platform/data/Reflect.h"

namespace platform {

GATEHOLD_REFLECT(MeshRenderer) {
    r.Base<Renderer>();
    r.Field("sharedMesh", &MeshRenderer::sharedMesh);
}

}  // namespace platform
