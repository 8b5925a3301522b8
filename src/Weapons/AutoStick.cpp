/*
 * Makes sure its object has a StickyObject and, at Start, hands that component the configured
 * target.
 */
#include "Weapons/AutoStick.h"

#include "Weapons/StickyObject.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"

namespace Weapons {

void AutoStick::Reflect(platform::Registrar<AutoStick>& r) {
    GATEHOLD_FIELDS(r, target);
}

void AutoStick::Start() {
    platform::GetOrAddComponentOf<StickyObject>(*gameObject())->OnStick(target.Get());
}

}  // namespace Weapons
