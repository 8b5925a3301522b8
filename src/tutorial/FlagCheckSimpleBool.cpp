/*
 * Exposes a switch that events turn on by calling SetTrue by name.
 */
#include "tutorial/FlagCheckSimpleBool.h"

#include "platform/data/Reflect.h"

void FlagCheckSimpleBool::Reflect(platform::Registrar<FlagCheckSimpleBool>& r) {
    r.Base<FlagCheck>();
    GATEHOLD_FIELDS(r, Value);
    r.Method("SetTrue", &FlagCheckSimpleBool::SetTrue);
}
