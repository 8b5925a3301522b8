#include "core/DynamicPooledObject.h"

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"

GATEHOLD_REFLECT(DynamicPooledObject) {
    r.Method("SetForReuse", &DynamicPooledObject::SetForReuse);
}

void DynamicPooledObject::SetForReuse() {
    gameObject()->SetActive(false);
}
