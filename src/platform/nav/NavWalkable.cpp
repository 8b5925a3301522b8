/*
 * Exposes the walkable box's centre and size through reflection.
 */
#include "platform/nav/NavWalkable.h"

#include "platform/data/Reflect.h"

namespace platform {

void NavWalkable::Reflect(Registrar<NavWalkable>& r) {
    GATEHOLD_FIELDS(r, center, size);
}

}  // namespace platform
