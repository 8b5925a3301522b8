#include "Weapons/AutoStick.h"

#include "Weapons/StickyObject.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"

namespace Weapons {

GATEHOLD_REFLECT_NAMED(Weapons::AutoStick, AutoStick) {
    r.Field("target", &Weapons::AutoStick::target);
}

void AutoStick::Start() {
    platform::GetOrAddComponentOf<StickyObject>(*gameObject())->OnStick(target.Get());
}

}  // namespace Weapons
