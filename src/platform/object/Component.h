// Component: the unit of game behaviour attached to a GameObject.
//
// The engine calls the lifecycle hooks below; all are virtual and empty by default. Hooks a type
// overrides must be public so the type's registration can see which frame phases it takes part
// in: the engine then walks only the components that really have an Update, LateUpdate or
// FixedUpdate, and delivers trigger events only to those that handle one. Timed routines and
// delayed calls started from a component belong to it and stop when its object is deactivated or
// destroyed.
//
// Order rules (see Engine.h): Awake then OnEnable on creation or first activation, parents before
// children; Start at the beginning of the first frame the component is enabled and active;
// components enabled during a phase take part from the next phase pass.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/data/TypeInfo.h"
#include "platform/object/Object.h"
#include "platform/runtime/Coroutine.h"

namespace platform {

class Collider;
class GameObject;
class Transform;

class Component : public Object {
  public:
    static void Reflect(Registrar<Component>& r);
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return m_GameObject; }
    // Cached at attach time: an object's Transform is made with it and never replaced.
    Transform* transform() const { return m_Transform; }
    std::string GetName() const override;
    const TypeInfo& GetType() const { return *m_Type; }

    // Behaviours can be switched off; a disabled component gets no frame hooks.
    bool enabled() const { return m_Enabled; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

    // Timed routines. Starting runs the routine synchronously up to its first wait. A routine
    // cannot start on an inactive object (a warning is logged and it never runs).
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& handle);
    void StopAllCoroutines();

    // Delayed calls in game time, in due order, first-in-first-out among equals.
    void Invoke(float delaySeconds, std::function<void()> fn, std::string name = {});
    void CancelInvoke();
    void CancelInvoke(const std::string& name);
    bool IsInvoking() const;
    bool IsInvoking(const std::string& name) const;

    // Shortcuts to the object's components.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    bool CompareTag(const std::string& tag) const;

    // Engine bookkeeping (not for game code).
    struct EngineState {
        bool awoken = false;
        bool started = false;
        bool startQueued = false;
        bool live = false;  // OnEnable ran and OnDisable has not
        int phaseSlot[3] = {-1, -1, -1};
        bool phasePending[3] = {false, false, false};
        int routines = 0;  // routines and delayed calls this component owns
        int invokes = 0;
        // Its place in the registry's list of each of its types (exact type first).
        static constexpr size_t kRegistryDepth = 6;
        uint32_t registrySlots[kRegistryDepth] = {};
        uint8_t registryDepth = 0;  // 0: not listed
    };
    EngineState& engineState() { return m_State; }
    const EngineState& engineStateView() const { return m_State; }
    void AttachInternal(GameObject* owner, const TypeInfo* type);
    void MarkDestroyRequested() { m_DestroyRequested = true; }
    void SetEnabledSilently(bool value) { m_Enabled = value; }

  private:
    GameObject* m_GameObject = nullptr;
    Transform* m_Transform = nullptr;
    const TypeInfo* m_Type = nullptr;
    bool m_Enabled = true;
    EngineState m_State;
};

namespace detail {
template <class T>
uint32_t PhasesOf() {
    uint32_t p = kPhaseNone;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) p |= kPhaseUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        p |= kPhaseLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        p |= kPhaseFixedUpdate;
    using TriggerHook = void (Component::*)(Collider&);
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHook> ||
                  !std::is_same_v<decltype(&T::OnTriggerStay), TriggerHook> ||
                  !std::is_same_v<decltype(&T::OnTriggerExit), TriggerHook>)
        p |= kPhaseTrigger;
    return p;
}
}  // namespace detail

// The type information of T, created on first use (also for types that never register fields).
template <class T>
TypeInfo& TypeOf() {
    static TypeInfo* info = [] {
        constexpr bool isComponent = std::is_base_of_v<Component, T>;
        auto* t = new TypeInfo(typeid(T), isComponent);
        if constexpr (isComponent) {
            // Until a registration names another base.
            if constexpr (!std::is_same_v<T, Component>) t->SetBase(&TypeOf<Component>());
            t->SetPhases(detail::PhasesOf<T>());
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
                t->SetComponentFactory([] { return std::unique_ptr<Component>(new T()); });
            }
        } else if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            t->SetStructFactory([]() -> void* { return new T(); },
                                [](void* p) { delete static_cast<T*>(p); });
        }
        return t;
    }();
    return *info;
}

}  // namespace platform
