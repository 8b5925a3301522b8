/*
 * Registers the animation component, the controller's data records and their enums with the
 * reflection system.
 */
#include "platform/EngineTypes.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"

namespace platform {

void RegisterAnimTypes() {
    RegisterType<Animator>();
    RegisterType<AnimatorCondition>();
    // The explicit name replaces the class name here, so data refers to "AnimationEvent";
    // AnimatorLayer below works the same way.
    RegisterType<AnimatorStateEvent>("AnimationEvent");
    RegisterType<AnimatorState>();
    RegisterType<AnimatorTransition>();
    RegisterType<AnimatorControllerLayer>("AnimatorLayer");
    RegisterType<AnimatorController>();
    GATEHOLD_ENUM(AnimatorUpdateMode, Normal, UnscaledTime);
    GATEHOLD_ENUM(AnimatorControllerParameterType, Float, Int, Bool, Trigger);
    GATEHOLD_ENUM(AnimatorConditionMode, If, IfNot, Greater, Less, Equals, NotEqual);
}

}  // namespace platform
