/*
 * Builds GameObjects and their components, reports them to the engine and searches the loaded
 * scenes. A scene owns its objects and an object owns its components through unique_ptr, so the
 * raw pointers returned here are borrowed. Creation settles scene and parent first and notifies
 * the engine last; activation and destruction are only forwarded to the current Engine.
 */
#include "platform/object/GameObject.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/scene/Scene.h"

namespace platform {

// The Transform does not go through AddComponentOfType, so this path raises no OnComponentAdded
// for it.
GameObject::GameObject(std::string n) : name(std::move(n)) {
    auto t = std::make_unique<Transform>();
    m_Transform = t.get();  // first, so the Transform finds itself
    t->AttachInternal(this, &TypeOf<Transform>());
    m_Components.push_back(std::move(t));
}

// Popping one by one fixes the order, which the vector's own destructor leaves open.
GameObject::~GameObject() {
    // Components go newest first; the Transform (first) goes last.
    while (!m_Components.empty())
        m_Components.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Engine& e = Engine::Current();
    Scene* scene = parent ? parent->gameObject()->scene() : e.ActiveScene();
    if (!scene) scene = &e.CreateScene("Untitled");
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    go->SetSceneInternal(scene);
    scene->AdoptInternal(std::move(owned));
    // With keepWorld false the new object keeps its identity local pose and so sits exactly on the
    // parent.
    if (parent) go->transform()->SetParent(parent, false);
    e.OnObjectCreated(*go);
    return go;
}

// One inactive ancestor is enough to make the object inactive, whatever its own flag says.
bool GameObject::activeInHierarchy() const {
    if (!m_Scene || m_Scene->isLibrary() || !m_Scene->isLoaded()) return false;
    for (const Transform* t = m_Transform; t; t = t->parent())
        if (!t->gameObject()->m_ActiveSelf) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    Engine::Current().SetActive(*this, value);
}

Component* GameObject::AddComponentOfType(const TypeInfo& type) {
    if (!type.IsComponent()) return nullptr;
    std::unique_ptr<Component> c = type.CreateComponent();
    if (!c) {
        Debug::LogError("Cannot add a component of type " + type.Name(), this);
        return nullptr;
    }
    // Attached and listed before the engine hears of it, so OnComponentAdded gets a component that
    // GetComponent can already find.
    c->AttachInternal(this, &type);
    Component* raw = c.get();
    m_Components.push_back(std::move(c));
    Engine::Current().OnComponentAdded(*raw);
    return raw;
}

namespace {
// Objects awaiting deletion stay in their scene until the end of the frame, hence the explicit
// check.
template <class Fn>
GameObject* FindFirst(Fn&& pred) {
    for (Scene* s : Engine::Current().LoadedScenes())
        for (auto& o : s->objects())
            if (!o->IsDestroyRequested() && o->activeInHierarchy() && pred(*o)) return o.get();
    return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view n) {
    return FindFirst([&](const GameObject& o) { return o.name == n; });
}

GameObject* GameObject::FindWithTag(std::string_view t) {
    return FindFirst([&](const GameObject& o) { return o.tag == t; });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    std::vector<GameObject*> out;
    for (Scene* s : Engine::Current().LoadedScenes())
        for (auto& o : s->objects())
            if (!o->IsDestroyRequested() && o->activeInHierarchy() && o->tag == t)
                out.push_back(o.get());
    return out;
}

void Destroy(Object* object) {
    if (object) Engine::Current().RequestDestroy(*object);
}

void Destroy(Object* object, float delaySeconds) {
    if (object) Engine::Current().RequestDestroy(*object, delaySeconds);
}

}  // namespace platform
