// Light: a light source's state (kind, colour, intensity, range). Nothing is lit headless; the
// viewer and tests read the values, and tweens change intensity and colour through tween::To.
#pragma once

#include "platform/math/Math.h"
#include "platform/object/Component.h"

namespace platform {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
  public:
    static void Reflect(Registrar<Light>& r);
    LightType type = LightType::Point;
    Color color = Color::White();
    float intensity = 1;
    float range = 10;      // metres, point and spot lights
    float spotAngle = 30;  // degrees, spot lights
};

}  // namespace platform
