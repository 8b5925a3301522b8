// Singleton<T>: the base of every manager that exists once per scene. `Instance()` finds the first
// active T in the loaded scenes (base scene first, then load order, creation order within a
// scene), caches it, and yields nothing once that manager has been destroyed or the application
// is quitting, until a new T is created.
#pragma once

#include <mutex>

#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/scene/FindObjects.h"

template <class T>
class Singleton : public platform::Component {
  public:
    static T* Instance() {
        if (m_ShuttingDown) return nullptr;
        std::lock_guard<std::mutex> lock(m_Lock);
        if (!m_Instance) m_Instance = platform::FindFirstObjectOfType<T>();
        return m_Instance.Get();
    }

    // Derived managers with a creation step of their own call this one first.
    void Awake() override { m_ShuttingDown = false; }
    void OnDestroy() override { m_ShuttingDown = true; }
    void OnApplicationQuit() override { m_ShuttingDown = true; }

  protected:
    static inline bool m_ShuttingDown = false;
    static inline std::mutex m_Lock;
    static inline platform::Ref<T> m_Instance;
};
