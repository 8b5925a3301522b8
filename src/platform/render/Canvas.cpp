#include "platform/render/Canvas.h"

#include "platform/data/Reflect.h"

namespace platform {

GATEHOLD_ENUM(RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace);

GATEHOLD_REFLECT(Canvas) {
    r.Field("renderMode", &Canvas::renderMode);
    r.Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace platform
