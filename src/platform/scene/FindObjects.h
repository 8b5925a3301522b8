// Finding components of a type in the loaded world scenes, in creation order, from the engine's
// registry (ComponentRegistry.h): a component type reads its own list (components of derived
// types included); an interface (a type that is not a component) tests every component.
// Templates are never found, nor objects being destroyed. Without includeInactive only objects
// active in the hierarchy count.
#pragma once

#include <type_traits>
#include <vector>

#include "platform/object/ComponentRegistry.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Engine.h"

namespace platform {

template <class T>
T* FindFirstObjectOfType(bool includeInactive = false) {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) {
        return engine->components().First<T>(includeInactive);
    } else {
        const std::vector<Component*>& all = engine->components().Of<Component>().items;
        for (size_t i = 0, n = all.size(); i < n; ++i)
            if (Component* c = all[i]; c && ComponentRegistry::Usable(*c, includeInactive))
                if (T* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    Engine* engine = Engine::TryCurrent();
    if (!engine) return out;
    if constexpr (std::is_base_of_v<Component, T>) {
        engine->components().Collect(out, includeInactive);
    } else {
        const std::vector<Component*>& all = engine->components().Of<Component>().items;
        for (size_t i = 0, n = all.size(); i < n; ++i)
            if (Component* c = all[i]; c && ComponentRegistry::Usable(*c, includeInactive))
                if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
}

}  // namespace platform
