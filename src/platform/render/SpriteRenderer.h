// SpriteRenderer: shows a sprite (an icon, a background) in the world, tinted by its colour.
// The sprite is a name.
#pragma once

#include <string>

#include "platform/data/TypeInfo.h"
#include "platform/math/Math.h"
#include "platform/render/Renderer.h"

namespace platform {

class SpriteRenderer : public Renderer {
  public:
    static void Reflect(Registrar<SpriteRenderer>& r);
    std::string sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
};

}  // namespace platform
