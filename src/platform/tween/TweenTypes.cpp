/*
 * Hands the Ease enumerators to the engine's enum macro; it holds no state, and a curve added to
 * Ease has to be added to this list by hand to be registered.
 */
#include "platform/EngineTypes.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "platform/tween/Ease.h"

namespace platform {

void RegisterTweenTypes() {
    GATEHOLD_ENUM(Ease, Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic,
                  OutCubic, InOutCubic, InQuart, OutQuart, InOutQuart, InQuint, OutQuint,
                  InOutQuint, InExpo, OutExpo, InOutExpo, InCirc, OutCirc, InOutCirc, InElastic,
                  OutElastic, InOutElastic, InBack, OutBack, InOutBack, InBounce, OutBounce,
                  InOutBounce);
}

}  // namespace platform
