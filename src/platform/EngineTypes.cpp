/*
 * Runs the engine's registration functions in a fixed order, with a static flag that turns
 * repeated calls into no-ops.
 */
#include "platform/EngineTypes.h"

namespace platform {

void RegisterEngineTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterObjectTypes();
    RegisterTweenTypes();
    RegisterPhysicsTypes();
    RegisterNavTypes();
    RegisterAnimTypes();
    RegisterAudioTypes();
    RegisterRenderTypes();
    RegisterXrTypes();
}

}  // namespace platform
