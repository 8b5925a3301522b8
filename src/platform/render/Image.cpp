/*
 * Registers the picture's fields and keeps its fill amount within range.
 */
#include "platform/render/Image.h"

#include "platform/data/Reflect.h"

namespace platform {

void Image::Reflect(Registrar<Image>& r) {
    r.Base<Graphic>();
    GATEHOLD_FIELDS(r, sprite, imageType, fillMethod, fillOrigin, fillClockwise, preserveAspect);
    // Binds the raw member, so loaded data bypasses the setter's clamp; fillAmount() clamps on
    // reading.
    r.Field("fillAmount", &Image::m_FillAmount);
    r.Method("SetFillAmount", &Image::SetFillAmount);
}

void Image::SetFillAmount(float amount) {
    m_FillAmount = amount > 0 ? (amount < 1 ? amount : 1) : 0;
}

}  // namespace platform
