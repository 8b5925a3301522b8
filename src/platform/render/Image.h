// Image: an interface picture (a sprite name) tinted by its colour, optionally shown in part:
// with type Filled, fillAmount (0..1) is the shown fraction along fillMethod (bars, radial
// cool-downs). SetFillAmount clamps, so callers may pass any band position.
#pragma once

#include <string>

#include "platform/data/TypeInfo.h"
#include "platform/render/Graphic.h"

namespace platform {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
  public:
    static void Reflect(Registrar<Image>& r);
    std::string sprite;
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const {
        return m_FillAmount > 0 ? (m_FillAmount < 1 ? m_FillAmount : 1) : 0;
    }
    void SetFillAmount(float amount);  // clamped to [0, 1]; NaN reads as 0

    // Data use.
    float m_FillAmount = 1;
};

}  // namespace platform
