#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/data/Reflect.h"

namespace platform {

GATEHOLD_REFLECT(SkinnedMeshRenderer) {
    r.Base<Renderer>();
    r.Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh);
    r.Field("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen);
}

}  // namespace platform
