// The object model's own data types: data-bound methods of components and objects.
#include "platform/EngineTypes.h"
#include "platform/data/Reflect.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"

namespace platform {

void Component::Reflect(Registrar<Component>& r) {
    r.Method("SetEnabled", &Component::SetEnabled);
}

void GameObject::Reflect(Registrar<GameObject>& r) {
    r.Method("SetActive", &GameObject::SetActive);
}

void Transform::Reflect(Registrar<Transform>&) {}

void RegisterObjectTypes() {
    RegisterType<Component>();
    RegisterType<GameObject>();
    RegisterType<Transform>();
}

}  // namespace platform
