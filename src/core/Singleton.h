// Singleton<T>: the base of every manager that exists once per scene. `Instance()` finds the first
// active T in the loaded scenes (creation order, from the engine's component registry), caches it,
// and yields nothing once that manager has been destroyed or the application is quitting, until
// a new T is created. The cache and that state live with the engine, so a new engine starts
// without a manager; all game code runs on the main thread, so nothing is locked.
#pragma once

#include "platform/object/Component.h"
#include "platform/object/ComponentRegistry.h"
#include "platform/object/Object.h"
#include "platform/runtime/Engine.h"

template <class T>
class Singleton : public platform::Component {
  public:
    static T* Instance() {
        platform::Engine* engine = platform::Engine::TryCurrent();
        if (!engine) return nullptr;
        platform::ComponentRegistry::TypeList& entry = engine->components().Of<T>();
        if (entry.shutDown) return nullptr;
        // A manager once found stays the answer until it is gone, active or not.
        if (platform::Component* cached = entry.instance.Get()) return static_cast<T*>(cached);
        T* found = engine->components().First<T>();
        entry.instance = found;
        return found;
    }

    // Derived managers with a creation step of their own call this one first.
    void Awake() override { SetShutDown(false); }
    void OnDestroy() override { SetShutDown(true); }
    void OnApplicationQuit() override { SetShutDown(true); }

  private:
    static void SetShutDown(bool value) {
        if (platform::Engine* engine = platform::Engine::TryCurrent())
            engine->components().Of<T>().shutDown = value;
    }
};
