/*
 * Switches a pooled copy off, from code or through the reflected method name SetForReuse.
 */
#include "core/DynamicPooledObject.h"

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"

void DynamicPooledObject::Reflect(platform::Registrar<DynamicPooledObject>& r) {
    r.Method("SetForReuse", &DynamicPooledObject::SetForReuse);
}

void DynamicPooledObject::SetForReuse() {
    gameObject()->SetActive(false);
}
