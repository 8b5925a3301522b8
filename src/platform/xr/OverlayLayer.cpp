/*
 * Registers the layer's compositing order with reflection under its field name.
 */
#include "platform/xr/OverlayLayer.h"

#include "platform/data/Reflect.h"

void platform::xr::OverlayLayer::Reflect(Registrar<OverlayLayer>& r) {
    r.Field("compositionDepth", &platform::xr::OverlayLayer::compositionDepth);
}
