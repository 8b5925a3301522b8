#include "platform/nav/NavObstacle.h"

#include "platform/data/Reflect.h"

namespace platform {

GATEHOLD_REFLECT(NavObstacle) {
    r.Field("center", &NavObstacle::center);
    r.Field("size", &NavObstacle::size);
}

}  // namespace platform
