#include "platform/nav/NavWalkable.h"

#include "platform/data/Reflect.h"

namespace platform {

GATEHOLD_REFLECT(NavWalkable) {
    r.Field("center", &NavWalkable::center);
    r.Field("size", &NavWalkable::size);
}

}  // namespace platform
