#include "platform/xr/OverlayLayer.h"

#include "platform/data/Reflect.h"

GATEHOLD_REFLECT_NAMED(platform::xr::OverlayLayer, OverlayLayer) {
    r.Field("compositionDepth", &platform::xr::OverlayLayer::compositionDepth);
}
