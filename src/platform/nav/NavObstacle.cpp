/*
 * Exposes the carving box's centre and size through reflection.
 */
#include "platform/nav/NavObstacle.h"

#include "platform/data/Reflect.h"

namespace platform {

void NavObstacle::Reflect(Registrar<NavObstacle>& r) {
    GATEHOLD_FIELDS(r, center, size);
}

}  // namespace platform
