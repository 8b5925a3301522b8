#include "platform/render/Image.h"

#include "platform/data/Reflect.h"

namespace platform {

GATEHOLD_ENUM(ImageType, Simple, Sliced, Tiled, Filled);
GATEHOLD_ENUM(FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360);

GATEHOLD_REFLECT(Image) {
    r.Base<Graphic>();
    r.Field("sprite", &Image::sprite);
    r.Field("imageType", &Image::imageType);
    r.Field("fillMethod", &Image::fillMethod);
    r.Field("fillOrigin", &Image::fillOrigin);
    r.Field("fillClockwise", &Image::fillClockwise);
    r.Field("preserveAspect", &Image::preserveAspect);
    r.Field("fillAmount", &Image::m_FillAmount);
    r.Method("SetFillAmount", &Image::SetFillAmount);
}

void Image::SetFillAmount(float amount) {
    m_FillAmount = amount > 0 ? (amount < 1 ? amount : 1) : 0;
}

}  // namespace platform
