// GameObject: a named node of a scene, holding a Transform and components.
//
// Objects are created with GameObject::Create (into the active scene, or a parent's scene) or by
// loading and Instantiate (see scene/). `SetActive` runs the activation lifecycle synchronously;
// `Destroy` is deferred to the end of the frame. Component lookups walk components in the order
// they were added; GetComponent<T> accepts interfaces the components implement.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Transform.h"

namespace platform {

class Scene;

class GameObject final : public Object {
  public:
    static void Reflect(Registrar<GameObject>& r);
    // Creates an active object with a Transform. `parent` null: a root of the active scene.
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    ~GameObject() override;

    std::string GetName() const override { return name; }
    Transform* transform() const { return m_Transform; }
    Scene* scene() const { return m_Scene; }

    bool activeSelf() const { return m_ActiveSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }

    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponentOfType(TypeOf<T>()));
    }
    Component* AddComponentOfType(const TypeInfo& type);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_Components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : m_Components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested())
                out.push_back(t);
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (Transform* t = m_Transform; t; t = t->parent()) {
            GameObject* go = t->gameObject();
            if (!includeInactive && !go->activeInHierarchy()) continue;
            if (T* c = go->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* c = GetComponent<T>()) return c;
        for (Transform* child : m_Transform->children())
            if (T* c = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        GetComponents(out);
        for (Transform* child : m_Transform->children())
            child->gameObject()->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_Components; }

    // Searches of the loaded world scenes (base scene first, then load order; creation order
    // within a scene). Templates are never found.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    // Marked as static scenery (ground, walls): projectiles do not stick into it. Data key
    // "static".
    bool isStatic = false;

    // Engine use.
    explicit GameObject(std::string n);
    void SetSceneInternal(Scene* scene) { m_Scene = scene; }
    void SetActiveSelfInternal(bool value) { m_ActiveSelf = value; }
    std::vector<std::unique_ptr<Component>>& componentsInternal() { return m_Components; }
    void MarkDestroyRequested() { m_DestroyRequested = true; }

  private:
    bool m_ActiveSelf = true;
    Transform* m_Transform = nullptr;
    Scene* m_Scene = nullptr;
    std::vector<std::unique_ptr<Component>> m_Components;
};

template <class T>
T* Component::GetComponent() const {
    return m_GameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return m_GameObject->GetComponentInParent<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_GameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return m_GameObject->GetComponentsInChildren<T>(includeInactive);
}

// Defers destruction of an object (a GameObject with its children, or one component) to the end
// of the frame. Destroying twice is harmless.
void Destroy(Object* object);
void Destroy(Object* object, float delaySeconds);

template <class T>
T* GetOrAddComponentOf(GameObject& go) {
    if (T* c = go.GetComponent<T>()) return c;
    return go.AddComponent<T>();
}

}  // namespace platform
