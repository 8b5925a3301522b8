/*
 * Registers the three navigation components, and the names of the avoidance qualities, with the
 * engine's type system in one call.
 */
#include "platform/EngineTypes.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavObstacle.h"
#include "platform/nav/NavWalkable.h"

namespace platform {

void RegisterNavTypes() {
    RegisterType<NavMeshAgent>();
    RegisterType<NavObstacle>();
    RegisterType<NavWalkable>();
    GATEHOLD_ENUM(AvoidanceQuality, None, Low, Medium, Good, High);
}

}  // namespace platform
