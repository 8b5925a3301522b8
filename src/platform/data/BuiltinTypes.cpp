// Data names and data-bound methods of the engine's own types.
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"

namespace platform {

GATEHOLD_REFLECT(Component) {
    r.Method("SetEnabled", &Component::SetEnabled);
}

GATEHOLD_REFLECT(GameObject) {
    r.Method("SetActive", &GameObject::SetActive);
}

GATEHOLD_REFLECT(Transform) {}

}  // namespace platform
