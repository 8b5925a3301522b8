/*
 * Registers the canvas fields that data can reach by name.
 */
#include "platform/render/Canvas.h"

#include "platform/data/Reflect.h"

namespace platform {

void Canvas::Reflect(Registrar<Canvas>& r) {
    GATEHOLD_FIELDS(r, renderMode, sortingOrder);
}

}  // namespace platform
