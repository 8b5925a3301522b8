/*
 * A static flag lets only the first call through, so the game's types and the two demo types
 * register once.
 */
#include "app/AppTypes.h"

#include "GameTypes.h"
#include "app/PoolDemo.h"
#include "app/SpineDemo.h"
#include "platform/data/Reflect.h"

namespace app {

void RegisterAppTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterGameTypes();
    platform::RegisterType<PoolDemo>();
    platform::RegisterType<SpineDemo>();
}

}  // namespace app
