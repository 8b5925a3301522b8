// Singleton<T>: the base of every manager that exists once per scene. `Instance()` finds the first
// active T in the loaded scenes (base scene first, then load order, creation order within a
// scene), caches it (a miss too, until something new becomes active), and yields nothing once that
// manager has been destroyed or the application is quitting, until a new T is created.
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
        if (!m_Instance) {
            // Asked for every frame by callers that work without the manager: search again
            // only once something new is active.
            const uint64_t stamp = platform::Engine::PopulationStamp();
            if (m_Missed && m_MissStamp == stamp) return nullptr;
            m_Instance = platform::FindFirstObjectOfType<T>();
            m_Missed = !m_Instance;
            m_MissStamp = stamp;
        }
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
    static inline bool m_Missed = false;
    static inline uint64_t m_MissStamp = 0;
};
