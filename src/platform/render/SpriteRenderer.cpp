/*
 * Describes the sprite name, tint and flips to reflection, on top of Renderer's fields.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/data/Reflect.h"

namespace platform {

void SpriteRenderer::Reflect(Registrar<SpriteRenderer>& r) {
    r.Base<Renderer>();
    GATEHOLD_FIELDS(r, sprite, color, flipX, flipY);
}

}  // namespace platform
