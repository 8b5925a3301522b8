#include "platform/render/SpriteRenderer.h"

#include "platform/data/Reflect.h"

namespace platform {

GATEHOLD_REFLECT(SpriteRenderer) {
    r.Base<Renderer>();
    r.Field("sprite", &SpriteRenderer::sprite);
    r.Field("color", &SpriteRenderer::color);
    r.Field("flipX", &SpriteRenderer::flipX);
    r.Field("flipY", &SpriteRenderer::flipY);
}

}  // namespace platform
