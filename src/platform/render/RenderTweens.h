// Tweens of presentation state: material properties, fills, alphas, colours and intensities.
// Each is a tween::To with the default settings (see Tweens.h) whose target is the object the
// value belongs to, so it dies with it and control by target finds it: a material instance's
// renderer (its owner), or the material itself when it is shared; the image, group, graphic or
// light otherwise. The material tweens hold the material by Ref, so a material that goes away
// mid-tween is simply no longer written.
#pragma once

#include <string>

#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

namespace platform {

class CanvasGroup;
class Graphic;
class Image;
class Light;
class Material;

namespace tween {

Tween MaterialFloat(Material& material, std::string property, float end, float duration);
Tween MaterialColor(Material& material, std::string property, const platform::Color& end,
                    float duration);
Tween MaterialVector(Material& material, std::string property, const Vector4& end, float duration);
Tween Fill(Image& image, float end, float duration);
Tween Fade(CanvasGroup& group, float endAlpha, float duration);
Tween Fade(Graphic& graphic, float endAlpha, float duration);
Tween GraphicColor(Graphic& graphic, const platform::Color& end, float duration);
Tween Intensity(Light& light, float end, float duration);

}  // namespace tween
}  // namespace platform
